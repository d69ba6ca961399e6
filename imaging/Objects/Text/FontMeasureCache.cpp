/*
 * Keeps font measurements per thread, so lookups need no lock. For finds or makes the store of a
 * font and size; its getters answer from memory and turn to the font on a miss, after prepareFont
 * has put the font back to the store's size. The stores hold a bare font pointer and watch its
 * life through a weak_ptr, so they do not keep a font alive.
 */
#include "imaging/Objects/Text/FontMeasureCache.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace ZRN {

namespace {

struct FontStores {
    std::weak_ptr<Font> owner;
    std::map<float, std::unique_ptr<FontMeasureCache>> sizes;
};

using StoreMap = std::unordered_map<const Font*, FontStores>;

StoreMap& stores() {
    thread_local StoreMap map;
    return map;
}

// True when both pointers share one control block and the font still lives. The address alone is
// not enough: a new font may be allocated where a dead one was, and would then get the old widths.
bool ownedBy(const std::weak_ptr<Font>& owner, const std::shared_ptr<Font>& font) {
    return !owner.expired() && !owner.owner_before(font) && !font.owner_before(owner);
}

} // namespace

FontMeasureCache::FontMeasureCache(Font* font, float size) : m_font(font), m_size(size) {
    m_latinWidths.fill(std::numeric_limits<float>::quiet_NaN());
}

FontMeasureCache& FontMeasureCache::For(const std::shared_ptr<Font>& font, float size) {
    VYT_TRY {
        StoreMap& map = stores();
        auto found = map.find(font.get());
        if (found == map.end() || !ownedBy(found->second.owner, font)) {
            // A new font: forget the stores of fonts that are gone.
            for (auto it = map.begin(); it != map.end();)
                it = it->second.owner.expired() ? map.erase(it) : std::next(it);
            // The loop above may have erased entries, so the slot is taken afresh. Clearing
            // matters when the address is still listed under another, living owner.
            FontStores& entry = map[font.get()];
            entry.owner = font;
            entry.sizes.clear();
            found = map.find(font.get());
        }
        std::unique_ptr<FontMeasureCache>& store = found->second.sizes[size];
        if (!store)
            store = std::make_unique<FontMeasureCache>(font.get(), size);
        return *store;
    }
    VYT_CATCH
}

void FontMeasureCache::prepareFont() {
    if (m_font->GetSize() != m_size)
        m_font->SetSize(m_size);
}

float FontMeasureCache::GetCharWidth(char16_t ch) {
    VYT_TRY {
        if (ch < 256) {
            // NaN marks an unread slot, so a true width of 0 is kept and not asked for again.
            float& width = m_latinWidths[ch];
            if (std::isnan(width)) {
                prepareFont();
                width = m_font->GetCharWidth(ch);
            }
            return width;
        }
        auto found = m_widths.find(ch);
        if (found != m_widths.end())
            return found->second;
        prepareFont();
        float width = m_font->GetCharWidth(ch);
        m_widths.emplace(ch, width);
        return width;
    }
    VYT_CATCH
}

// The key holds the first unit in its upper 16 bits, so order counts: 0x41 then 0x56 gives
// 0x00410056, the reverse 0x00560041.
float FontMeasureCache::GetPairKerning(char16_t first, char16_t second) {
    VYT_TRY {
        uint32_t key = (static_cast<uint32_t>(first) << 16) | second;
        auto found = m_pairs.find(key);
        if (found != m_pairs.end())
            return found->second;
        prepareFont();
        float kerning = m_font->GetPairKerning(first, second);
        m_pairs.emplace(key, kerning);
        return kerning;
    }
    VYT_CATCH
}

void FontMeasureCache::GetCharExtent(char16_t ch, float& ascent, float& depth) {
    VYT_TRY {
        auto found = m_extents.find(ch);
        if (found == m_extents.end()) {
            prepareFont();
            float glyphAscent = 0, glyphDescent = 0;
            m_font->GetCharAscentDescent(ch, glyphAscent, glyphDescent);
            found = m_extents.emplace(ch, std::make_pair(glyphAscent, std::fabs(glyphDescent))).first;
        }
        ascent = found->second.first;
        depth = found->second.second;
    }
    VYT_CATCH
}

} // namespace ZRN
