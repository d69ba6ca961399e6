/*
 * Records which resources and colour families the pages of a design use, and merges the pages'
 * records on request. The methods that add or set something go through GetPageRecord, which picks
 * the record to write to, so the same code serves a root and a page record. Queries over a whole
 * design go through anyRecord or collect, which look either at the record itself or at the root's
 * pages in ascending id. Merged results are copies of the containers, while the resource objects
 * in them stay shared.
 */
#include "imaging/Design/UsedDesignResources.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/RasterImage/RasterImage.h"

#include <algorithm>
#include <iterator>

namespace ZRN {

namespace {

// Files the object under its own global identifier. A null is refused because the key has to be
// read from the object.
template <class Map, class T>
void addByIdentifier(Map& map, const std::shared_ptr<T>& object) {
    if (!object)
        VYT_THROW("Null resource to add");
    map[object->GetGlobalResourceID()] = object;
}

} // namespace

UsedDesignResources::UsedDesignResources() : m_hasPages(1) {}

UsedDesignResources::UsedDesignResources(int32_t hasPages) : m_hasPages(hasPages) {}

UsedDesignResources::UsedDesignResources(const UsedDesignResources& other)
    : m_hasPages(other.m_hasPages),
      m_colorSpaces(other.m_colorSpaces),
      m_shadings(other.m_shadings),
      m_patterns(other.m_patterns),
      m_images(other.m_images),
      m_fonts(other.m_fonts),
      m_softMasks(other.m_softMasks),
      m_forms(other.m_forms),
      m_usesGray(other.m_usesGray),
      m_usesRGB(other.m_usesRGB),
      m_usesCMYK(other.m_usesCMYK),
      m_usesCIE(other.m_usesCIE),
      m_empty(other.m_empty),
      m_usesTransparency(other.m_usesTransparency) {
    // The records sit behind unique pointers, which can't be copied, so each is built anew by this
    // same constructor. GetPageRecord gives a page record no pages of its own, so the recursion
    // ends one level down.
    for (const auto& page : other.m_pages)
        m_pages.emplace(page.first, std::make_unique<UsedDesignResources>(*page.second));
}

// The temporary is an rvalue, so the inner assignment is the defaulted move and not a call back
// into this operator. The old page records are destroyed with it, so references taken earlier from
// GetPageRecord are no longer valid.
UsedDesignResources& UsedDesignResources::operator=(const UsedDesignResources& other) {
    // Copied first, so that a failing copy leaves this record as it was.
    if (this != &other)
        *this = UsedDesignResources(other);
    return *this;
}

// On a root, asking for page 7 for the first time adds a record made with 0. That record then
// returns itself whatever id it is asked for. A record stays at its address while other pages are
// added, so the reference can be kept meanwhile.
UsedDesignResources& UsedDesignResources::GetPageRecord(int32_t pageId) {
    VYT_TRY {
        if (!m_hasPages)
            return *this;
        std::unique_ptr<UsedDesignResources>& record = m_pages[pageId];
        if (!record)
            record = std::make_unique<UsedDesignResources>(0);
        return *record;
    }
    VYT_CATCH
}

// The page's record is fetched before addByIdentifier looks at the object, so on a root a refused
// null still leaves a new, empty record for the page. The other methods that use addByIdentifier
// behave the same way.
void UsedDesignResources::AddColorSpace(const std::shared_ptr<ColorSpace>& colorSpace, int32_t pageId) {
    VYT_TRY {
        addByIdentifier(GetPageRecord(pageId).m_colorSpaces, colorSpace);
    }
    VYT_CATCH
}

void UsedDesignResources::AddShading(const std::shared_ptr<Shading>& shading, int32_t pageId) {
    VYT_TRY {
        addByIdentifier(GetPageRecord(pageId).m_shadings, shading);
    }
    VYT_CATCH
}

void UsedDesignResources::AddPattern(const std::shared_ptr<Pattern>& pattern, int32_t pageId) {
    VYT_TRY {
        addByIdentifier(GetPageRecord(pageId).m_patterns, pattern);
    }
    VYT_CATCH
}

void UsedDesignResources::AddImage(const std::shared_ptr<RasterImage>& image, int32_t pageId) {
    VYT_TRY {
        addByIdentifier(GetPageRecord(pageId).m_images, image);
    }
    VYT_CATCH
}

void UsedDesignResources::AddFont(const std::shared_ptr<Font>& font, int32_t pageId) {
    VYT_TRY {
        addByIdentifier(GetPageRecord(pageId).m_fonts, font);
    }
    VYT_CATCH
}

// The caller chooses the key, so one group may be stored under several keys of a page;
// GetSoftMaskKey then reports the first in byte order.
void UsedDesignResources::AddSoftMask(const std::shared_ptr<DesignSoftMaskGroup>& softMask, const std::string& key,
                                      int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_softMasks[key] = softMask;
    }
    VYT_CATCH
}

void UsedDesignResources::AddForm(const std::shared_ptr<DesignGroup>& form, int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_forms.push_back(form);
    }
    VYT_CATCH
}

// The value overwrites the flag, so a later false takes back an earlier true. On a root the flag
// lands in the page's record, and so has to be read from there, through GetPage, and not from the
// root's own UsesGray. The setters below follow the same pattern.
void UsedDesignResources::SetUsesGray(bool value, int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_usesGray = value;
    }
    VYT_CATCH
}

void UsedDesignResources::SetUsesRGB(bool value, int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_usesRGB = value;
    }
    VYT_CATCH
}

void UsedDesignResources::SetUsesCMYK(bool value, int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_usesCMYK = value;
    }
    VYT_CATCH
}

void UsedDesignResources::SetUsesCIE(bool value, int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_usesCIE = value;
    }
    VYT_CATCH
}

void UsedDesignResources::SetUsesTransparency(bool value, int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_usesTransparency = value;
    }
    VYT_CATCH
}

void UsedDesignResources::SetEmpty(bool value, int32_t pageId) {
    VYT_TRY {
        GetPageRecord(pageId).m_empty = value;
    }
    VYT_CATCH
}

// Can add a record, so it is not const. A record added this way is empty and changes neither
// IsEmpty nor the merged containers.
UsedDesignResources& UsedDesignResources::GetPage(int32_t pageId) {
    VYT_TRY {
        return GetPageRecord(pageId);
    }
    VYT_CATCH
}

template <class Test>
bool UsedDesignResources::anyRecord(Test test) const {
    if (!m_hasPages)
        return test(*this);
    for (const auto& page : m_pages) {
        if (test(*page.second))
            return true;
    }
    // Also reached by a root without pages: IsEmpty then gives true and HasFonts false.
    return false;
}

// Looks for a record that is not empty and negates the answer, so the walk ends at the first page
// that draws something.
bool UsedDesignResources::IsEmpty() const {
    VYT_TRY {
        return !anyRecord([](const UsedDesignResources& record) { return !record.m_empty; });
    }
    VYT_CATCH
}

bool UsedDesignResources::HasFonts() const {
    VYT_TRY {
        return anyRecord([](const UsedDesignResources& record) { return !record.m_fonts.empty(); });
    }
    VYT_CATCH
}

// The pointer to member picks the container, so one body serves the maps and the form list. Map
// appears only in the return type and can't be deduced, so callers name it.
template <class Map, class Member>
Map UsedDesignResources::collect(Member member) const {
    if (!m_hasPages)
        return this->*member;
    Map all;
    // Pages in ascending id. A map keeps the first entry of a key, a list
    // appends every entry.
    for (const auto& page : m_pages) {
        const Map& own = (*page.second).*member;
        // If page 1 holds A with object x, and page 2 holds A with y and B with z, the result is A
        // with x and B with z. This is the reverse of adding within one page, where the later
        // object replaces the earlier.
        std::copy(own.begin(), own.end(), std::inserter(all, all.end()));
    }
    return all;
}

UsedDesignResources::ColorSpaceMap UsedDesignResources::GetAllColorSpaces() const {
    VYT_TRY {
        return collect<ColorSpaceMap>(&UsedDesignResources::m_colorSpaces);
    }
    VYT_CATCH
}

UsedDesignResources::ShadingMap UsedDesignResources::GetAllShadings() const {
    VYT_TRY {
        return collect<ShadingMap>(&UsedDesignResources::m_shadings);
    }
    VYT_CATCH
}

UsedDesignResources::PatternMap UsedDesignResources::GetAllPatterns() const {
    VYT_TRY {
        return collect<PatternMap>(&UsedDesignResources::m_patterns);
    }
    VYT_CATCH
}

UsedDesignResources::ImageMap UsedDesignResources::GetImages() const {
    VYT_TRY {
        return collect<ImageMap>(&UsedDesignResources::m_images);
    }
    VYT_CATCH
}

UsedDesignResources::FontMap UsedDesignResources::GetAllFonts() const {
    VYT_TRY {
        return collect<FontMap>(&UsedDesignResources::m_fonts);
    }
    VYT_CATCH
}

UsedDesignResources::SoftMaskMap UsedDesignResources::GetAllSoftMasks() const {
    VYT_TRY {
        return collect<SoftMaskMap>(&UsedDesignResources::m_softMasks);
    }
    VYT_CATCH
}

UsedDesignResources::FormList UsedDesignResources::GetAllForms() const {
    VYT_TRY {
        return collect<FormList>(&UsedDesignResources::m_forms);
    }
    VYT_CATCH
}

// The key leaves through the captured variable; the test's result only ends the walk. Groups are
// compared by address, so an equal copy is not found. An empty key counts as not found, and the
// search goes on to the next page.
std::string UsedDesignResources::GetSoftMaskKey(const DesignSoftMaskGroup* softMask) const {
    VYT_TRY {
        std::string key;
        anyRecord([&](const UsedDesignResources& record) {
            for (const auto& entry : record.m_softMasks) {
                if (entry.second.get() == softMask) {
                    key = entry.first;
                    break;
                }
            }
            return !key.empty();
        });
        return key;
    }
    VYT_CATCH
}

} // namespace ZRN
