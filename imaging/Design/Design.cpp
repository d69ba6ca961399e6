/*
 * Holds a document in memory and walks, copies and searches it. The add methods keep null pointers
 * out of the output intents, pages and soft masks, so the loops over these use their entries
 * unchecked. The two managers may be missing and are tested before use, and the layer list can be
 * edited directly by callers, so the layer search tests its entries too. Searches are linear
 * except for soft masks, which a map finds by key.
 */
#include "imaging/Design/Design.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/Design/DesignLayer.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<Design> Design::Create() {
    VYT_TRY {
        return std::make_shared<Design>();
    }
    VYT_CATCH
}

// The processor sees the design itself first and then decides in Enter whether the walk goes down.
// When Enter answers false, the contents are skipped and Leave is not called, so Leave pairs only
// with a successful Enter.
void Design::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        if (m_colorManager)
            m_colorManager->Apply(processor);
        if (m_fontManager)
            m_fontManager->Apply(processor);
        for (const std::shared_ptr<OutputIntent>& intent : m_outputIntents)
            intent->Apply(processor);
        for (const auto& entry : m_softMasks)
            entry.second->Apply(processor);
        for (const std::shared_ptr<DesignPage>& page : m_pages)
            page->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> Design::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<Design> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A manager the source lacks is not cleared here: the target keeps its own. The lists, in
// contrast, are replaced. Pages are cloned with this design passed in, not the source's, which is
// why they do not go through CloneFunctor like the intents and layers.
void Design::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const Design* other = dynamic_cast<const Design*>(source);
        if (!other)
            return;
        if (other->m_colorManager)
            m_colorManager = CloneAs<ColorManager>(*other->m_colorManager, share);
        if (other->m_fontManager)
            m_fontManager = CloneAs<FontManager>(*other->m_fontManager, share);
        m_outputIntents.resize(other->m_outputIntents.size());
        std::transform(other->m_outputIntents.begin(), other->m_outputIntents.end(), m_outputIntents.begin(),
                       CloneFunctor(share));
        m_pages.clear();
        for (const std::shared_ptr<DesignPage>& page : other->m_pages)
            m_pages.push_back(page->Clone(this, share));
        m_softMasks.clear();
        for (const auto& entry : other->m_softMasks)
            m_softMasks[entry.first] = CloneAs<DesignSoftMaskGroup>(*entry.second, share);
        m_layers.resize(other->m_layers.size());
        std::transform(other->m_layers.begin(), other->m_layers.end(), m_layers.begin(), CloneFunctor(share));
        m_info = other->m_info;
    }
    VYT_CATCH
}

void Design::AddOutputIntent(const std::shared_ptr<OutputIntent>& intent) {
    VYT_TRY {
        if (intent)
            m_outputIntents.push_back(intent);
    }
    VYT_CATCH
}

void Design::AddPage(const std::shared_ptr<DesignPage>& page) {
    VYT_TRY {
        if (page)
            m_pages.push_back(page);
    }
    VYT_CATCH
}

std::shared_ptr<DesignPage> Design::GetPageById(int id) const {
    VYT_TRY {
        for (const std::shared_ptr<DesignPage>& page : m_pages)
            if (page->GetId() == id)
                return page;
        return std::shared_ptr<DesignPage>();
    }
    VYT_CATCH
}

// Sorts a copy of the list, so the design's own page order stays. Pages A, B, C with numbers 2, 0,
// 0 come back as B, C, A.
std::vector<std::shared_ptr<DesignPage>> Design::GetPagesByOrder(int kind) const {
    VYT_TRY {
        std::vector<std::shared_ptr<DesignPage>> pages = m_pages;
        std::stable_sort(pages.begin(), pages.end(),
                         [kind](const std::shared_ptr<DesignPage>& left, const std::shared_ptr<DesignPage>& right) {
                             return left->GetOrder(kind) < right->GetOrder(kind);
                         });
        return pages;
    }
    VYT_CATCH
}

// The key is taken from the group once, at this moment. emplace does not replace an existing
// entry, so the group registered first under an identifier stays.
bool Design::AddSoftMask(const std::shared_ptr<DesignSoftMaskGroup>& softMask) {
    VYT_TRY {
        if (!softMask)
            VYT_THROW("Null soft mask to add");
        return m_softMasks.emplace(softMask->GetId(), softMask).second;
    }
    VYT_CATCH
}

std::shared_ptr<DesignSoftMaskGroup> Design::GetSoftMask(const std::string& id) const {
    VYT_TRY {
        auto found = m_softMasks.find(id);
        return found == m_softMasks.end() ? std::shared_ptr<DesignSoftMaskGroup>() : found->second;
    }
    VYT_CATCH
}

// Compares addresses, not identifiers: a clone of a registered group is not found, even with the
// same identifier. A null argument matches nothing and gives "".
std::string Design::GetSoftMaskId(const DesignSoftMaskGroup* softMask) const {
    VYT_TRY {
        for (const auto& entry : m_softMasks)
            if (softMask && entry.second.get() == softMask)
                return entry.first;
        return std::string();
    }
    VYT_CATCH
}

std::shared_ptr<DesignLayer> Design::GetLayer(int id) const {
    VYT_TRY {
        for (const std::shared_ptr<DesignLayer>& layer : m_layers)
            if (layer && layer->GetId() == id)
                return layer;
        return std::shared_ptr<DesignLayer>();
    }
    VYT_CATCH
}

// Stops at the first page that draws something; soft masks and layers do not count.
bool Design::IsEmpty() const {
    VYT_TRY {
        for (const std::shared_ptr<DesignPage>& page : m_pages)
            if (!page->IsEmpty())
                return false;
        return true;
    }
    VYT_CATCH
}

} // namespace ZRN
