/*
 * Answers the readers' questions about the running import: which managers to use, which group is
 * open, and what a colour, font or variable name leads to. Names and indexes are resolved through
 * the resources, and for colours the identifier found there is then looked up in the colour
 * manager, so both must have been filled by the library conversion first. Managers set on the
 * context take precedence over the design's.
 */
#include "imaging/Converter/Tsvg/From/Context.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "common/System/SystemService.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/FontManagement/FontManager.h"

namespace ZRN {
namespace ConverterFromTSVG {

Context::Context() = default;

// A null parent gives the same depth of 0 as the default constructor. A template placed inside a
// placed template gets 2.
Context::Context(const Context* parent)
    : m_resources(parent ? &parent->m_resources : nullptr), m_nestingDepth(parent ? parent->m_nestingDepth + 1 : 0) {}

Context::~Context() = default;

bool Context::IsPrintable() {
    return m_print && !m_displayOnly;
}

bool Context::ResolveVariables() {
    return m_resolveVariables;
}

icu::UnicodeString Context::GetVariableValue(const icu::UnicodeString& name) {
    VYT_TRY {
        icu::UnicodeString value = m_resources.GetVariable(name);
        if (value.isEmpty())
            return icu::UnicodeString(u"variable");
        return value;
    }
    VYT_CATCH
}

std::string Context::GetFontName(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                                 bool mayIgnoreBold) {
    VYT_TRY {
        return m_resources.GetFontResource(family, italic, bold, mayIgnoreItalic, mayIgnoreBold).id;
    }
    VYT_CATCH
}

std::shared_ptr<ColorManager> Context::GetColorManager() {
    if (m_colorManager)
        return m_colorManager;
    return m_design ? m_design->GetColorManager() : std::shared_ptr<ColorManager>();
}

std::shared_ptr<FontManager> Context::GetFontManager() {
    if (m_fontManager)
        return m_fontManager;
    return m_design ? m_design->GetFontManager() : std::shared_ptr<FontManager>();
}

// The tint vector is sized by the space itself, so a space of one component gets {1} and one of
// four gets {1, 1, 1, 1}. A missing manager and an unknown identifier both end in the caller's
// message.
ColorInstance Context::fullTintOf(const TsvgResources::ColorResource& color, const char* nullSpaceMessage) {
    std::shared_ptr<ColorManager> manager = GetColorManager();
    std::shared_ptr<ColorSpace> space = manager ? manager->GetColorSpace(color.resourceId) : nullptr;
    if (!space)
        VYT_THROW("%s", nullSpaceMessage);
    ColorInstance result(space);
    result.SetComponents(std::vector<float>(static_cast<size_t>(space->GetComponentsNumber()), 1.0f));
    return result;
}

ColorInstance Context::GetColorByIndex(int index) {
    VYT_TRY {
        return fullTintOf(m_resources.GetColorResourceByIndex(index), "Can't create color by index (null colorspace)");
    }
    VYT_CATCH
}

ColorInstance Context::GetColorByName(const std::string& name) {
    VYT_TRY {
        if (name.empty())
            VYT_THROW("Can't create color by name (empty name)");
        return fullTintOf(m_resources.GetColorResourceByName(name), "Can't create color by name (null colorspace)");
    }
    VYT_CATCH
}

// The current group mirrors the top of the stack, so the two must change together.
void Context::PushGroup(const std::shared_ptr<DesignGroup>& group) {
    m_groups.push_back(group);
    m_currentGroup = group;
}

// With A and B open, the first call makes A current and the second leaves no current group; a
// third throws.
void Context::PopGroup() {
    VYT_TRY {
        if (m_groups.empty())
            VYT_THROW("Empty groups stack");
        m_groups.pop_back();
        m_currentGroup = m_groups.empty() ? std::shared_ptr<DesignGroup>() : m_groups.back();
    }
    VYT_CATCH
}

void Context::SetPageSize(float width, float height) {
    m_pageWidth = width;
    m_pageHeight = height;
}

std::u16string Context::GetImageDirectory() const {
    if (!m_imageDirectory.empty())
        return m_imageDirectory;
    return CommonUtils::String::UTF8ToUTF16(CommonUtils::SystemService::GetTempDirectory());
}

std::u16string Context::GetFontDirectory() const {
    if (!m_fontDirectory.empty())
        return m_fontDirectory;
    return CommonUtils::String::UTF8ToUTF16(CommonUtils::SystemService::GetTempDirectory());
}

// The resources need the same manager, because GetFontName asks them and not this field.
void Context::SetFontManager(const std::shared_ptr<FontManager>& manager) {
    m_fontManager = manager;
    m_resources.SetFontManager(manager);
}

// The names come from a set, so they appear once each and in sorted order. Clearing it lets the
// next document start afresh.
void Context::LogSkipped() {
    if (m_skipped.empty())
        return;
    std::string names;
    for (const std::string& name : m_skipped)
        names += (names.empty() ? "" : ", ") + name;
    LOG_WARNING("TSVG elements not read yet, skipped: %s", names.c_str());
    m_skipped.clear();
}

} // namespace ConverterFromTSVG
} // namespace ZRN
