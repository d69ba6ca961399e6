/*
 * Gathers what a template defines and answers look-ups on it by key, index or style. Records are
 * stored by the adding methods and are mostly read back as copies. Look-ups of colours and
 * profiles start in this object and climb the chain of parents, while those of fonts, shadings,
 * patterns and files stay here. A missing colour or font throws, but the look-ups that return
 * strings answer with an empty one. If a font manager is to help choose fonts by style, it has to
 * be set before they are asked for.
 */
#include "imaging/Converter/Tsvg/From/TsvgResources.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"

#include <strings.h>

#include <cstring>
#include <functional>
#include <utility>

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// Family names match without regard to case, whereas PostScript names and colour names are
// compared exactly.
bool sameFamily(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

// The parent is a raw pointer that is not owned here, so it has to outlive this object.
TsvgResources::TsvgResources(const TsvgResources* parent) : m_parent(parent) {}

void TsvgResources::AddColorResource(const ColorResource& color) {
    m_colors.push_back(color);
}

// An own colour hides a parent's colour of the same index: if both have index 3, the own one is
// returned. The pointer leads into m_colors and can dangle after the next AddColorResource on that
// object, so it must be used or copied at once, as the public getter does.
const TsvgResources::ColorResource* TsvgResources::findColorByIndex(int index) const {
    for (const TsvgResources* resources = this; resources; resources = resources->m_parent)
        for (const ColorResource& color : resources->m_colors)
            if (color.index == index)
                return &color;
    return nullptr;
}

const TsvgResources::ColorResource* TsvgResources::findColorByName(const std::string& name) const {
    for (const TsvgResources* resources = this; resources; resources = resources->m_parent)
        for (const ColorResource& color : resources->m_colors)
            if (color.name == name)
                return &color;
    return nullptr;
}

TsvgResources::ColorResource TsvgResources::GetColorResourceByIndex(int index) const {
    VYT_TRY {
        // An unknown index is an error: standing in another library colour
        // would put the content on another ink's plate.
        const ColorResource* color = findColorByIndex(index);
        if (!color)
            VYT_THROW("Can't find resource color by index %i", index);
        return *color;
    }
    VYT_CATCH
}

TsvgResources::ColorResource TsvgResources::GetColorResourceByName(const std::string& name) const {
    VYT_TRY {
        const ColorResource* color = findColorByName(name);
        if (!color)
            VYT_THROW("Can't find resource color by name [%s]", name.c_str());
        return *color;
    }
    VYT_CATCH
}

void TsvgResources::AddProfileResource(const std::string& profileId, const std::string& resourceId) {
    m_profiles[profileId] = resourceId;
}

// The nearest object that has the id decides, even when the value stored there is empty. An empty
// result therefore does not prove that the id is unknown.
std::string TsvgResources::GetProfileResource(const std::string& profileId) const {
    for (const TsvgResources* resources = this; resources; resources = resources->m_parent) {
        auto found = resources->m_profiles.find(profileId);
        if (found != resources->m_profiles.end())
            return found->second;
    }
    return std::string();
}

// The id alone decides whether a font is known. Callers should go on with the returned record, not
// their argument: if the id was first added with bold unset, adding it again with bold set still
// returns the first record.
TsvgResources::FontResource TsvgResources::AddFontResourceW(const FontResource& font) {
    VYT_TRY {
        for (const FontResource& known : m_fonts)
            if (known.id == font.id)
                return known;
        LOG_MESSAGE("add font [%s] [%s,%i,%i] id=%s", font.psName.c_str(), font.family.c_str(), font.bold ? 1 : 0,
                    font.italic ? 1 : 0, font.id.c_str());
        m_fonts.push_back(font);
        return font;
    }
    VYT_CATCH
}

TsvgResources::FontResource TsvgResources::GetFontResourceByPSName(const std::string& name) const {
    VYT_TRY {
        for (const FontResource& font : m_fonts)
            if (font.psName == name)
                return font;
        LOG_ERROR("Can't find resource font by psname [%s]", name.c_str());
        VYT_THROW("Can't find resource font by psname");
    }
    VYT_CATCH
}

// Tries the exact family and style first, then the font manager, and last the own fonts with the
// permitted styles ignored. Note that the manager takes bold before italic, the reverse of this
// method's order.
TsvgResources::FontResource TsvgResources::GetFontResource(const std::string& family, bool italic, bool bold,
                                                           bool mayIgnoreItalic, bool mayIgnoreBold) const {
    VYT_TRY {
        for (const FontResource& font : m_fonts)
            if (sameFamily(font.family, family) && font.bold == bold && font.italic == italic)
                return font;
        if (m_fontManager) {
            std::shared_ptr<Font> found;
            // A failure in the manager counts as "not found", so that the looser searches below
            // still get their turn.
            try {
                found = m_fontManager->GetFontByStyles(family, bold, italic, mayIgnoreBold, mayIgnoreItalic, false);
            } catch (...) {
                found.reset();
            }
            // The manager only supplies a name. A record with that psName has to be in m_fonts,
            // otherwise this call throws and the looser searches are not reached.
            if (found)
                return GetFontResourceByPSName(found->GetName());
        }
        if (mayIgnoreItalic) {
            // Italic is given up before bold, so a request for bold italic prefers a font with the
            // right weight.
            for (const FontResource& font : m_fonts)
                if (sameFamily(font.family, family) && font.bold == bold)
                    return font;
            // With both styles given up, the first font of the family wins. If regular and then
            // italic were added, a request for bold italic returns the regular one.
            if (mayIgnoreBold)
                for (const FontResource& font : m_fonts)
                    if (sameFamily(font.family, family))
                        return font;
        } else if (mayIgnoreBold) {
            // Here italic still has to match; only the weight may differ.
            for (const FontResource& font : m_fonts)
                if (sameFamily(font.family, family) && font.italic == italic)
                    return font;
        }
        VYT_THROW("Can't find resource font by family name and styles");
    }
    VYT_CATCH
}

void TsvgResources::AddShadingResource(const std::string& shadingId, const std::string& resourceId) {
    m_shadings[shadingId] = resourceId;
}

// Unlike profiles, shadings are not looked up in the parent.
std::string TsvgResources::GetShadingResource(const std::string& shadingId) const {
    auto found = m_shadings.find(shadingId);
    return found == m_shadings.end() ? std::string() : found->second;
}

void TsvgResources::AddPatternResource(const std::string& key, const std::string& resourceId) {
    m_patterns[key] = resourceId;
}

std::string TsvgResources::GetPatternResource(const std::string& key) const {
    auto found = m_patterns.find(key);
    return found == m_patterns.end() ? std::string() : found->second;
}

icu::UnicodeString TsvgResources::GetVariable(const icu::UnicodeString& name) const {
    auto found = m_variables.find(name);
    return found == m_variables.end() ? icu::UnicodeString() : found->second;
}

// The path plays no part in the comparison: a second record with the same hash and flag but
// another path is dropped when `unique` is set, and the first path stays.
void TsvgResources::AddImageFile(const ImageFile& file, bool unique) {
    if (unique)
        for (const ImageFile& known : m_imageFiles)
            if (known.hash == file.hash && known.flag == file.flag)
                return;
    m_imageFiles.push_back(file);
}

std::u16string TsvgResources::GetWrittenFile(const std::string& key) const {
    auto found = m_writtenFiles.find(key);
    return found == m_writtenFiles.end() ? std::u16string() : found->second;
}

void TsvgResources::AddEmbeddedHash(bool compressed, std::u16string text, const std::string& hash) {
    if (FindEmbeddedHash(compressed, text))
        return;
    // The key has to be computed before the text is moved into the entry. It uses the same view
    // hasher as FindEmbeddedHash, which can then search without copying a long text.
    const size_t key = std::hash<std::u16string_view>()(text);
    m_embeddedHashes.emplace(key, EmbeddedHash{compressed, std::move(text), hash});
}

// Different texts can share a hash, and so can one text stored as compressed and as plain, hence
// the full comparison of each candidate. Sizes are compared first, which keeps memcmp within both
// buffers. The returned pointer survives later additions, because an unordered_multimap does not
// move its elements when it rehashes.
const std::string* TsvgResources::FindEmbeddedHash(bool compressed, std::u16string_view text) const {
    auto range = m_embeddedHashes.equal_range(std::hash<std::u16string_view>()(text));
    for (auto entry = range.first; entry != range.second; ++entry) {
        const EmbeddedHash& known = entry->second;
        if (known.compressed == compressed && known.text.size() == text.size() &&
            std::memcmp(known.text.data(), text.data(), text.size() * sizeof(char16_t)) == 0)
            return &known.hash;
    }
    return nullptr;
}

std::shared_ptr<RasterImage> TsvgResources::GetRaster(const std::string& path) const {
    auto found = m_rasters.find(path);
    return found == m_rasters.end() ? nullptr : found->second;
}

} // namespace ConverterFromTSVG
} // namespace ZRN
