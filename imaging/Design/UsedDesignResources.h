#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class ColorSpace;
class DesignGroup;
class DesignSoftMaskGroup;
class Font;
class Pattern;
class RasterImage;
class Shading;

// The resources that the pages of a design use, page by page, so that export
// writes each resource once and knows which pages draw anything.
//
// One class serves as the root registry of a conversion and as the record
// of one page. Every operation that names a page goes to that page's record;
// a root creates records on demand, a page record answers for itself. The
// root's own maps and flags stay unused. Resources are shared, not copied.
class UsedDesignResources {
public:
    // Keys are resource identifiers (soft masks: the caller's key), in
    // byte order.
    using ColorSpaceMap = std::map<std::string, std::shared_ptr<ColorSpace>>;
    using ShadingMap = std::map<std::string, std::shared_ptr<Shading>>;
    using PatternMap = std::map<std::string, std::shared_ptr<Pattern>>;
    using ImageMap = std::map<std::string, std::shared_ptr<RasterImage>>;
    using FontMap = std::map<std::string, std::shared_ptr<Font>>;
    using SoftMaskMap = std::map<std::string, std::shared_ptr<DesignSoftMaskGroup>>;
    using FormList = std::vector<std::shared_ptr<DesignGroup>>;

    // A root registry.
    UsedDesignResources();
    // 0 makes a page record: nothing used, empty.
    explicit UsedDesignResources(int32_t hasPages);
    // Page records are copied, the resources shared.
    UsedDesignResources(const UsedDesignResources& other);
    UsedDesignResources& operator=(const UsedDesignResources& other);
    UsedDesignResources(UsedDesignResources&& other) = default;
    UsedDesignResources& operator=(UsedDesignResources&& other) = default;

    // A page record answers itself; a root its record of the page, made
    // empty when there is none yet.
    UsedDesignResources& GetPageRecord(int32_t pageId);

    // Each replaces an entry with the same key. The objects must not be empty.
    void AddColorSpace(const std::shared_ptr<ColorSpace>& colorSpace, int32_t pageId);
    void AddShading(const std::shared_ptr<Shading>& shading, int32_t pageId);
    void AddPattern(const std::shared_ptr<Pattern>& pattern, int32_t pageId);
    void AddImage(const std::shared_ptr<RasterImage>& image, int32_t pageId);
    void AddFont(const std::shared_ptr<Font>& font, int32_t pageId);
    void AddSoftMask(const std::shared_ptr<DesignSoftMaskGroup>& softMask, const std::string& key, int32_t pageId);
    // Appended; the same form twice is listed twice.
    void AddForm(const std::shared_ptr<DesignGroup>& form, int32_t pageId);

    void SetUsesGray(bool value, int32_t pageId);
    void SetUsesRGB(bool value, int32_t pageId);
    void SetUsesCMYK(bool value, int32_t pageId);
    void SetUsesCIE(bool value, int32_t pageId);
    void SetUsesTransparency(bool value, int32_t pageId);
    // Adding resources leaves a page empty: only the collector's SetEmpty
    // (false) for something drawable marks it as drawing.
    void SetEmpty(bool value, int32_t pageId);

    // The page's record, as GetPageRecord: a page on which nothing was
    // recorded gets an empty record rather than an error, so that a blank
    // page is simply skipped by export.
    UsedDesignResources& GetPage(int32_t pageId);
    // A root: true when no page record draws anything, or there is none.
    bool IsEmpty() const;
    bool HasFonts() const;
    // A root gives the union over its page records in ascending page id;
    // for a key used on several pages the lowest page's object wins.
    ColorSpaceMap GetAllColorSpaces() const;
    ShadingMap GetAllShadings() const;
    PatternMap GetAllPatterns() const;
    ImageMap GetImages() const;
    FontMap GetAllFonts() const;
    SoftMaskMap GetAllSoftMasks() const;
    // A root gives the pages' lists one after the other, repeats kept.
    FormList GetAllForms() const;
    // The key under which this very group is recorded, else "". A root asks
    // its pages in ascending page id.
    std::string GetSoftMaskKey(const DesignSoftMaskGroup* softMask) const;

    // A page record's colour families and transparency.
    bool UsesGray() const { return m_usesGray; }
    bool UsesRGB() const { return m_usesRGB; }
    bool UsesCMYK() const { return m_usesCMYK; }
    bool UsesCIE() const { return m_usesCIE; }
    bool UsesTransparency() const { return m_usesTransparency; }

private:
    template <class Map, class Member>
    Map collect(Member member) const;
    // Whether the test holds for a record: a root's page records in
    // ascending page id, stopping at the first that passes; a page record
    // itself.
    template <class Test>
    bool anyRecord(Test test) const;

    int32_t m_hasPages;
    ColorSpaceMap m_colorSpaces;
    ShadingMap m_shadings;
    PatternMap m_patterns;
    ImageMap m_images;
    FontMap m_fonts;
    SoftMaskMap m_softMasks;
    FormList m_forms;
    bool m_usesGray = false;
    bool m_usesRGB = false;
    bool m_usesCMYK = false;
    bool m_usesCIE = false;
    bool m_empty = true;
    bool m_usesTransparency = false;
    // Only in a root.
    std::map<int32_t, std::unique_ptr<UsedDesignResources>> m_pages;
};

} // namespace ZRN
