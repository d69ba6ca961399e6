/*
 * Holds the state shared by the converters of one export. Two stacks follow the writing: one for
 * the graphics state a content stream is in, one for the page, form or pattern that receives
 * operators. Beside them, lookup tables map design objects, identifiers or styles to the PDF
 * objects written for them, and a lookup that finds nothing returns an empty pointer. The document
 * has to be set before colour spaces are added.
 */
#include "imaging/Converter/Pdf/ToNew/Context.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/GroupBase.h"

namespace ZRN {
namespace ConverterToPDFNew {

Context::Context(int outputType) : outputType(outputType) {}

// The matrix is left at the identity even when the styles are inherited, since it counts from the
// start of the innermost group.
void Context::PushGraphicsState(bool reset) {
    VYT_TRY {
        GraphicsState state;
        if (!reset && !m_stateStack.empty()) {
            state.pathStyle = m_stateStack.back().pathStyle;
            state.textStyle = m_stateStack.back().textStyle;
            state.textStateKnown = m_stateStack.back().textStateKnown;
        }
        m_stateStack.push_back(std::move(state));
    }
    VYT_CATCH
}

void Context::PopGraphicsState() {
    VYT_TRY {
        if (m_stateStack.empty())
            VYT_THROW("Empty graphics state stack");
        m_stateStack.pop_back();
    }
    VYT_CATCH
}

// The reference stays valid while further states are pushed and popped above it, because a deque
// does not move its other elements when its end changes. It dies when its own state is popped.
Context::GraphicsState& Context::GetGraphicsState() {
    VYT_TRY {
        if (m_stateStack.empty())
            VYT_THROW("Empty graphics state stack");
        return m_stateStack.back();
    }
    VYT_CATCH
}

// The copy passes the uncoloured flag inward: a form written while an uncoloured cell is the
// target selects no colours either. Fields the caller does not overwrite still refer to the outer
// target.
Context::Target& Context::PushTarget() {
    VYT_TRY {
        Target target = m_targetStack.empty() ? Target() : m_targetStack.back();
        m_targetStack.push_back(std::move(target));
        return m_targetStack.back();
    }
    VYT_CATCH
}

void Context::PopTarget() {
    VYT_TRY {
        if (m_targetStack.empty())
            VYT_THROW("Empty target stack");
        m_targetStack.pop_back();
    }
    VYT_CATCH
}

// The getters go through this check, so writing outside a target throws instead of giving an empty
// pointer.
const Context::Target& Context::topTarget() const {
    VYT_TRY {
        if (m_targetStack.empty())
            VYT_THROW("Empty target stack");
        return m_targetStack.back();
    }
    VYT_CATCH
}

bool Context::IsUncolouredTarget() const {
    VYT_TRY {
        return topTarget().uncoloured;
    }
    VYT_CATCH
}

// Marks the top target alone. Targets pushed later copy the flag, and popping this one brings back
// the value of the target below.
void Context::SetUncolouredTarget() {
    VYT_TRY {
        if (m_targetStack.empty())
            VYT_THROW("Empty target stack");
        m_targetStack.back().uncoloured = true;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::GroupBase> Context::GetCurrentTarget() const {
    VYT_TRY {
        return topTarget().group;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Content> Context::GetCurrentContent() const {
    VYT_TRY {
        return topTarget().content;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::IResourceProvider> Context::GetCurrentResourceProvider() const {
    VYT_TRY {
        return topTarget().resourceProvider;
    }
    VYT_CATCH
}

// Appends without looking for an equal style, so callers ask GetExtGS first. Different styles with
// one hash share a list.
void Context::AddExtGS(const PathStyle& style, size_t hash, const std::shared_ptr<PDF::Reference>& reference) {
    VYT_TRY {
        m_extGStates[hash].push_back(WrittenExtGS{style, reference});
    }
    VYT_CATCH
}

// The hash picks the list and the predicate decides within it, so a collision costs extra
// comparisons but does not return the wrong state.
std::shared_ptr<PDF::Reference> Context::GetExtGS(const PathStyle& style, size_t hash,
                                                  const ExtGSPredicate& equal) const {
    VYT_TRY {
        auto found = m_extGStates.find(hash);
        if (found == m_extGStates.end())
            return nullptr;
        for (const WrittenExtGS& entry : found->second) {
            // The order of the arguments matters, as the predicate need not be symmetric: the
            // written style comes first, the requested one second.
            if (equal(entry.style, style))
                return entry.reference;
        }
        return nullptr;
    }
    VYT_CATCH
}

// On a repeated identifier emplace keeps the earlier entry, while the document's list still gets
// the new one.
void Context::AddColorSpace(const std::shared_ptr<PDF::ColorSpace>& colorSpace) {
    VYT_TRY {
        document->AddColorSpace(colorSpace);
        m_colorSpaces.emplace(colorSpace->GetId(), colorSpace);
    }
    VYT_CATCH
}

std::shared_ptr<PDF::ColorSpace> Context::GetColorSpace(const std::string& resourceId) const {
    VYT_TRY {
        auto found = m_colorSpaces.find(resourceId);
        return found == m_colorSpaces.end() ? std::shared_ptr<PDF::ColorSpace>() : found->second;
    }
    VYT_CATCH
}

// The counter says how many entries of the document's list are indexed, null ones included. With 3
// indexed and 5 in the list, the loop visits entries 3 and 4 only.
std::shared_ptr<PDF::Font> Context::GetWrittenFont(const std::string& resourceId) {
    VYT_TRY {
        if (!document)
            return nullptr;
        // Fonts are only ever appended: index what arrived since the last
        // look, the first font of a name winning as in the document's own
        // search.
        const std::vector<std::shared_ptr<PDF::Font>>& fonts = document->GetFonts();
        if (m_indexedFonts > fonts.size()) {
            // A list shorter than the counter is not the one that was indexed, so the index is
            // rebuilt from its start.
            m_writtenFonts.clear();
            m_indexedFonts = 0;
        }
        for (; m_indexedFonts < fonts.size(); ++m_indexedFonts)
            if (fonts[m_indexedFonts])
                m_writtenFonts.emplace(fonts[m_indexedFonts]->GetName(), fonts[m_indexedFonts]);
        auto found = m_writtenFonts.find(resourceId);
        return found == m_writtenFonts.end() ? std::shared_ptr<PDF::Font>() : found->second;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> Context::GetRegisteredRasterImage(const std::string& resourceId) const {
    VYT_TRY {
        auto found = m_rasterImages.find(resourceId);
        return found == m_rasterImages.end() ? std::shared_ptr<PDF::Object>() : found->second;
    }
    VYT_CATCH
}

// Unlike a colour space, a later image with the same identifier replaces the earlier one.
void Context::AddRasterImage(const std::string& resourceId, const std::shared_ptr<PDF::Object>& image) {
    VYT_TRY {
        m_rasterImages[resourceId] = image;
    }
    VYT_CATCH
}

// Looks up by address, not by content: two equal groups are two keys here.
std::shared_ptr<PDF::Reference> Context::GetGroup(const DesignGroup* group) const {
    VYT_TRY {
        auto found = m_groupForms.find(group);
        return found == m_groupForms.end() ? std::shared_ptr<PDF::Reference>() : found->second;
    }
    VYT_CATCH
}

void Context::AddGroup(const DesignGroup* group, const std::shared_ptr<PDF::Reference>& form) {
    VYT_TRY {
        m_groupForms[group] = form;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Reference> Context::GetLayer(int layer) const {
    VYT_TRY {
        auto found = m_layerGroups.find(layer);
        return found == m_layerGroups.end() ? std::shared_ptr<PDF::Reference>() : found->second;
    }
    VYT_CATCH
}

void Context::AddLayer(int layer, const std::shared_ptr<PDF::Reference>& reference) {
    VYT_TRY {
        m_layerGroups[layer] = reference;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Reference> Context::GetCopiedObject(const PDF::Object* source) const {
    VYT_TRY {
        auto found = m_copiedObjects.find(source);
        return found == m_copiedObjects.end() ? std::shared_ptr<PDF::Reference>() : found->second.copy;
    }
    VYT_CATCH
}

// The map's key is a plain address. Holding the source beside the copy keeps that address from
// being reused by another object, which would then be taken for this one.
void Context::AddCopiedObject(const std::shared_ptr<PDF::Object>& source, const std::shared_ptr<PDF::Reference>& copy) {
    VYT_TRY {
        m_copiedObjects[source.get()] = CopiedObject{source, copy};
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
