#pragma once

#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZRN {

class FontManager;
class RasterImage;

namespace ConverterFromTSVG {

// What a template's metadata defined, for the readers of its content: library
// colours, profiles, fonts and shadings, and the image files the import
// extracted. The resources of a template placed into another one have the
// placing template's resources as parent; colours missing here are looked
// up there. Records go in and out by value; nothing is ever removed.
class TsvgResources {
public:
    struct ColorResource {
        int model = 0; // 1 CMYK, 2 RGB or grey, 0 unset
        int kind = 0;
        std::vector<float> rgb;
        std::vector<float> cmyk;
        std::string name;
        int index = -1;
        int id = -1;
        bool hasCmyk = false;
        bool hasRgb = false;
        // Of the colour space made for the colour.
        std::string resourceId;
    };

    struct FontResource {
        std::string id; // 32 hexadecimal digits of the MD5 of the font data
        std::string psName;
        std::string family;
        bool italic = false;
        bool bold = false;
        std::vector<std::u16string> files;
    };

    struct ImageFile {
        std::string hash;
        std::u16string path;
        bool flag = false;
    };

    explicit TsvgResources(const TsvgResources* parent = nullptr);

    void SetFontManager(const std::shared_ptr<FontManager>& manager) { m_fontManager = manager; }

    // Duplicates are kept; look-ups find the first.
    void AddColorResource(const ColorResource& color);
    // The first own colour of that index, else the parent's; an index that
    // neither has fails with "Can't find resource color by index %i".
    ColorResource GetColorResourceByIndex(int index) const;
    // Exact name, own colours then the parent's; "Can't find resource color
    // by name [%s]".
    ColorResource GetColorResourceByName(const std::string& name) const;

    // The colour space made for a library profile, by the profile's id; empty
    // when the id is unknown here and in the parent.
    void AddProfileResource(const std::string& profileId, const std::string& resourceId);
    std::string GetProfileResource(const std::string& profileId) const;

    // A font of a known id is kept as it was.
    FontResource AddFontResourceW(const FontResource& font);
    // "Can't find resource font by psname" (logged with the name).
    FontResource GetFontResourceByPSName(const std::string& name) const;
    // "Can't find resource font by family name and styles".
    FontResource GetFontResource(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                                 bool mayIgnoreBold) const;

    // A later entry for the id replaces the earlier one.
    void AddShadingResource(const std::string& shadingId, const std::string& resourceId);
    // Empty for an unknown id.
    std::string GetShadingResource(const std::string& shadingId) const;

    // Pattern colours' key ("PAT_" and the template's pattern id) to the
    // registered pattern's resource identifier; a later entry replaces the
    // earlier one. Empty for an unknown key.
    void AddPatternResource(const std::string& key, const std::string& resourceId);
    std::string GetPatternResource(const std::string& key) const;

    // Empty when absent.
    icu::UnicodeString GetVariable(const icu::UnicodeString& name) const;

    // With `unique`, a record of the same hash and flag is not added again.
    void AddImageFile(const ImageFile& file, bool unique);
    const std::vector<ImageFile>& GetImageFiles() const { return m_imageFiles; }

    // Pictures the import wrote or read, so that the same bytes placed many
    // times are written and read once. Files written from the template's
    // content, by content hash and extension; empty when none was.
    void AddWrittenFile(const std::string& key, const std::u16string& path) { m_writtenFiles[key] = path; }
    std::u16string GetWrittenFile(const std::string& key) const;
    // Content hashes of embedded files by their Base64 text, apart for
    // compressed and plain data: the same text placed again is not decoded
    // and hashed again. Null when the text is new.
    void AddEmbeddedHash(bool compressed, std::u16string text, const std::string& hash);
    const std::string* FindEmbeddedHash(bool compressed, std::u16string_view text) const;
    // Raster images read from files, by UTF-8 path; null when none was.
    void AddRaster(const std::string& path, const std::shared_ptr<RasterImage>& image) { m_rasters[path] = image; }
    std::shared_ptr<RasterImage> GetRaster(const std::string& path) const;

private:
    const ColorResource* findColorByIndex(int index) const;
    const ColorResource* findColorByName(const std::string& name) const;

    std::shared_ptr<FontManager> m_fontManager;
    std::map<icu::UnicodeString, icu::UnicodeString> m_variables;
    std::map<std::string, std::string> m_shadings;
    std::map<std::string, std::string> m_patterns;
    std::map<std::string, std::string> m_profiles;
    std::vector<ColorResource> m_colors;
    std::vector<FontResource> m_fonts;
    std::vector<ImageFile> m_imageFiles;
    std::map<std::string, std::u16string> m_writtenFiles;
    struct EmbeddedHash {
        bool compressed = false;
        std::u16string text;
        std::string hash;
    };
    // By the text's std::hash; equal keys are told apart by their text.
    std::unordered_multimap<size_t, EmbeddedHash> m_embeddedHashes;
    std::map<std::string, std::shared_ptr<RasterImage>> m_rasters;
    const TsvgResources* m_parent;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
