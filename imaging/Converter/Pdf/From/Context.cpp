/*
 * Keeps what the processors share while content streams are interpreted: the graphics state and
 * its saved copies, the chain of open groups, the marked content entered, the current text and
 * path, and converted fonts, functions and images kept by their PDF object. PushGraphicsState and
 * PopGraphicsState move the saved states and the group chain in step, and the matrix of a new
 * group is derived from that chain. TakeContentState and RestoreContentState set the per-stream
 * part aside for other content, while the converted objects and the placement count carry on.
 */
#include "imaging/Converter/Pdf/From/Context.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/PDFFont.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/Text.h"
#include "pdf/BaseTypes/DetachedCopy.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/SoftMask.h"

#include <utility>

namespace ZRN {
namespace ConverterFromPDF {

// The in-text flag is derived here from the pointer, so the two agree as long as the text is
// changed through this method; null ends the text.
void Context::SetCurrentText(const std::shared_ptr<Text>& text) {
    m_currentText = text;
    m_inText = text != nullptr;
}

// Needs a resource provider; TakeContentState clears it, so content interpreted after that call
// has to be given one before any lookup.
std::shared_ptr<PDF::Object> Context::GetResource(const std::string& name, const std::string& category) const {
    VYT_TRY {
        if (name.empty())
            VYT_THROW("Null or empty resource name");
        if (!m_resourceProvider)
            VYT_THROW("Null resource provider");
        return m_resourceProvider->GetResource(name, category);
    }
    VYT_CATCH
}

// A null font is not stored, so after a failed import FindOrImportFont tries the same dictionary
// again.
void Context::RegisterFont(const std::shared_ptr<PDF::Object>& fontDictionary, const std::shared_ptr<Font>& font) {
    if (font)
        m_fonts[fontDictionary] = font;
}

std::shared_ptr<Font> Context::GetFont(const std::shared_ptr<PDF::Object>& fontDictionary) const {
    auto found = m_fonts.find(fontDictionary);
    return found == m_fonts.end() ? nullptr : found->second;
}

// The font is built on a detached copy but registered under the source dictionary, the key later
// lookups use. When the manager does not take the font, the one it holds under the same global ID
// is registered and returned instead.
std::shared_ptr<Font> Context::ImportFont(const std::shared_ptr<PDF::Dictionary>& fontDictionary, FontManager& fonts,
                                          const std::shared_ptr<PDF::DetachedCopy>& copies) {
    VYT_TRY {
        std::shared_ptr<PDFFont> font =
            PDFFont::Create(PDF::ObjectCast<PDF::Dictionary>(copies->CopyObject(fontDictionary)));
        if (!font)
            return nullptr;
        font->KeepSourceObjects(copies);
        std::shared_ptr<Font> registered = font;
        if (!fonts.AddFont(font))
            registered = fonts.GetFontByID(font->GetGlobalResourceID());
        RegisterFont(fontDictionary, registered);
        return registered;
    }
    VYT_CATCH
}

// Uses a copier for this one font and releases its sources afterwards; callers of ImportFont bring
// their own copier and decide that themselves. Null without a dictionary, a design or a font
// manager.
std::shared_ptr<Font> Context::FindOrImportFont(const std::shared_ptr<PDF::Dictionary>& fontDictionary) {
    VYT_TRY {
        if (std::shared_ptr<Font> font = GetFont(fontDictionary))
            return font;
        if (!fontDictionary || !m_design || !m_design->GetFontManager())
            return nullptr;
        std::shared_ptr<PDF::DetachedCopy> copies = PDF::DetachedCopy::Create();
        std::shared_ptr<Font> font = ImportFont(fontDictionary, *m_design->GetFontManager(), copies);
        copies->ReleaseSources();
        return font;
    }
    VYT_CATCH
}

void Context::RegisterFunction(const std::shared_ptr<PDF::Object>& function,
                               const std::shared_ptr<Function>& converted) {
    if (function && converted)
        m_functions[function] = converted;
}

std::shared_ptr<Function> Context::GetFunction(const std::shared_ptr<PDF::Object>& function) const {
    auto found = m_functions.find(function);
    return found == m_functions.end() ? nullptr : found->second;
}

void Context::RegisterImage(const std::shared_ptr<PDF::Object>& image, const std::shared_ptr<RasterImage>& converted) {
    if (image && converted)
        m_images[image] = converted;
}

std::shared_ptr<RasterImage> Context::GetImage(const std::shared_ptr<PDF::Object>& image) const {
    auto found = m_images.find(image);
    return found == m_images.end() ? nullptr : found->second;
}

// Saves the state alone and opens no group; PushGraphicsState does both.
void Context::SaveGraphicsState() {
    m_graphicsStates.push_back(m_graphicsState);
}

void Context::RestoreGraphicsState() {
    VYT_TRY {
        if (m_graphicsStates.empty())
            VYT_THROW("Restore empty graphics stack");
        m_graphicsState = m_graphicsStates.back();
        m_graphicsStates.pop_back();
    }
    VYT_CATCH
}

// The group's matrix is the current one times the inverse of the chain: with a chain scaling by 2
// and a current scale of 6 the group gets 3, and the chain including it is 6 again. The state is
// saved before the target changes, so the saved copy still names the outer group, to which
// restoring returns.
void Context::PushGraphicsState() {
    VYT_TRY {
        std::shared_ptr<DesignGroup> target = m_graphicsState.GetTargetGroup();
        if (!target)
            VYT_THROW("Null current group");
        // Inside a group whose matrix collapses the plane nothing can be
        // seen, whatever the nested group's matrix; identity keeps the
        // import going where an inverse does not exist.
        Matrix matrix;
        Matrix chain = GetGroupsMatrix();
        if (chain.IsInvertible())
            matrix = m_graphicsState.GetMatrix().Multiply(chain.Invert());
        std::shared_ptr<DesignGroup> group = DesignGroup::Create(0);
        group->SetSharedPathStyle(m_sharedStyles.Share(m_graphicsState.GetPathStyle()));
        group->SetMatrix(matrix);

        CountPlacement();
        SaveGraphicsState();
        target->AddObject(group);
        m_graphicsState.SetTargetGroup(group);
        PushGroup(group);
    }
    VYT_CATCH
}

// The state goes first: with nothing saved it throws before the group chain is touched. The closed
// group remains a child of the outer target.
void Context::PopGraphicsState() {
    VYT_TRY {
        RestoreGraphicsState();
        PopGroup();
    }
    VYT_CATCH
}

void Context::PushGroup(const std::shared_ptr<DesignGroup>& group) {
    m_groups.push_back(group);
}

void Context::PopGroup() {
    if (!m_groups.empty())
        m_groups.pop_back();
}

// Runs from the outermost group to the innermost, so the innermost matrix applies first: for A
// holding B the result is B times A. An empty chain gives identity.
Matrix Context::GetGroupsMatrix() const {
    Matrix result;
    for (const std::shared_ptr<DesignGroup>& group : m_groups)
        if (group)
            result.PreMultiply(group->GetMatrix());
    return result;
}

void Context::PushMarkedContent(const MarkedContent& record) {
    m_markedContents.push_back(record);
}

// Returns the innermost record itself, so changes such as a raised taggedGroupCount stay with it
// until it is popped. Throws when none is entered.
MarkedContent& Context::GetMarkedContent() {
    VYT_TRY {
        if (m_markedContents.empty())
            VYT_THROW("There are no marked contents entered");
        return m_markedContents.back();
    }
    VYT_CATCH
}

void Context::PopMarkedContent() {
    if (!m_markedContents.empty())
        m_markedContents.pop_back();
}

// Leaves the chain empty, so GetGroupsMatrix gives identity until SetGroupChain puts one back. The
// groups are shared, so changes made to them through the list reach the placed groups.
std::list<std::shared_ptr<DesignGroup>> Context::TakeGroupChain() {
    std::list<std::shared_ptr<DesignGroup>> chain;
    chain.swap(m_groups);
    return chain;
}

void Context::SetGroupChain(std::list<std::shared_ptr<DesignGroup>> chain) {
    m_groups = std::move(chain);
}

// Leaves a fresh state with empty stacks, no path, text or provider. The placement count is not
// part of it, so objects placed meanwhile still add to the same total.
Context::ContentState Context::TakeContentState() {
    ContentState state;
    state.graphicsState = m_graphicsState;
    state.graphicsStates.swap(m_graphicsStates);
    state.markedContents.swap(m_markedContents);
    state.groups.swap(m_groups);
    state.currentPath = m_currentPath;
    state.currentText = m_currentText;
    state.resourceProvider = m_resourceProvider;
    m_graphicsState = GraphicsState();
    m_currentPath.reset();
    SetCurrentText(nullptr);
    m_resourceProvider = nullptr;
    return state;
}

// Replaces whatever the content in between left behind. The text goes through its setter so that
// the in-text flag follows it.
void Context::RestoreContentState(ContentState state) {
    m_graphicsState = state.graphicsState;
    m_graphicsStates = std::move(state.graphicsStates);
    m_markedContents = std::move(state.markedContents);
    m_groups = std::move(state.groups);
    m_currentPath = state.currentPath;
    SetCurrentText(state.currentText);
    m_resourceProvider = state.resourceProvider;
}

// Returns the running count for the caller to keep; the owner given is named in the error when the
// limit is passed.
Context::Placements Context::BeginPlacements(const std::string& owner) {
    Placements previous = m_placements;
    m_placements = Placements();
    m_placements.owner = owner;
    return previous;
}

// Exactly MaxPlacedObjects is accepted: one below the limit, adding 1 passes and adding 2 throws.
// The sum is stored before the check, so it stays over the limit after a throw.
void Context::CountPlacements(size_t count) {
    VYT_TRY {
        m_placements.count += count;
        if (m_placements.count <= MaxPlacedObjects)
            return;
        if (m_placements.owner.empty())
            VYT_THROW("Content places more than %zu objects", MaxPlacedObjects);
        VYT_THROW("Content of %s places more than %zu objects", m_placements.owner.c_str(), MaxPlacedObjects);
    }
    VYT_CATCH
}

// Does not return null: a null mask, an empty id, no design or an id the design does not know all
// throw. The mask's group must therefore be in the design before an ExtGState refers to it.
std::shared_ptr<DesignSoftMaskGroup> Context::GetSoftMask(const std::shared_ptr<PDF::SoftMask>& mask) {
    VYT_TRY {
        std::shared_ptr<DesignSoftMaskGroup> group;
        if (mask && m_design && !mask->GetId().empty())
            group = m_design->GetSoftMask(mask->GetId());
        if (!group)
            VYT_THROW("Can't find soft mask by id for ExtGS");
        return group;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
