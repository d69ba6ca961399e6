/*
 * Answers box requests from five stored rectangles, with fallbacks for empty ones, and draws the
 * page's content group directly. It builds and caches nothing of its own, so the prepare,
 * configure and reset steps are empty and no call order is needed.
 */
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"

#include "common/Exception.h"

namespace ZRN {

DefaultDesignPageLayout::DefaultDesignPageLayout(DesignPage* page) : DesignPageLayout(page) {}

std::shared_ptr<DefaultDesignPageLayout> DefaultDesignPageLayout::Create(DesignPage* page) {
    VYT_TRY {
        return std::make_shared<DefaultDesignPageLayout>(page);
    }
    VYT_CATCH
}

std::shared_ptr<DesignPageLayout> DefaultDesignPageLayout::Clone(DesignPage* page, bool share) const {
    VYT_TRY {
        std::shared_ptr<DefaultDesignPageLayout> copy = Create(page);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void DefaultDesignPageLayout::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        DesignPageLayout::copyContentFrom(source, share);
        const DefaultDesignPageLayout* other = dynamic_cast<const DefaultDesignPageLayout*>(source);
        if (!other)
            return;
        m_mediaBox = other->m_mediaBox;
        m_bleedBox = other->m_bleedBox;
        m_trimBox = other->m_trimBox;
        m_artBox = other->m_artBox;
        m_cropBox = other->m_cropBox;
    }
    VYT_CATCH
}

Rect DefaultDesignPageLayout::GetMediaBox() {
    return m_mediaBox;
}

Rect DefaultDesignPageLayout::GetBleedBox() {
    VYT_TRY {
        return m_bleedBox.IsEmpty() ? GetMediaBox() : m_bleedBox;
    }
    VYT_CATCH
}

Rect DefaultDesignPageLayout::GetTrimBox() {
    VYT_TRY {
        return m_trimBox.IsEmpty() ? GetBleedBox() : m_trimBox;
    }
    VYT_CATCH
}

// A stored box that counts as empty comes back as a default Rect, not with its stored coordinates,
// and no other box stands in for it.
Rect DefaultDesignPageLayout::GetCropBox() {
    VYT_TRY {
        return m_cropBox.IsEmpty() ? Rect() : m_cropBox;
    }
    VYT_CATCH
}

// The fallbacks chain through the getters: with only the media box set, art asks trim, trim asks
// bleed, and bleed returns the media box.
Rect DefaultDesignPageLayout::GetArtBox() {
    VYT_TRY {
        return m_artBox.IsEmpty() ? GetTrimBox() : m_artBox;
    }
    VYT_CATCH
}

void DefaultDesignPageLayout::PrepareLayout(Design*) {}

// The group is fetched anew on each call, so a replaced page group needs no reset here.
std::shared_ptr<DesignGroup> DefaultDesignPageLayout::GetOrCreateLayout() {
    VYT_TRY {
        return getPageGroup();
    }
    VYT_CATCH
}

void DefaultDesignPageLayout::ConfigureLayout(int) {}

void DefaultDesignPageLayout::OnGroupReset() {}

} // namespace ZRN
