/*
 * Measures the kerning of two characters by shaping them with HarfBuzz and comparing where the
 * second glyph lands with the first one's plain width. A caller names the font with SetFont, then
 * asks GetPairKerning, which has resetLayoutEngine build the shaping font when needed and keeps
 * each result by pair. Results hold for one font, one set of flags and one size, and are cleared
 * when any of these changes. Nothing here locks, so threads must not use the instance at the same
 * time.
 */
#include "imaging/FontManagement/LayoutManager.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/FontManagement/HarfBuzzFontWrapper.h"
#include "imaging/FontManagement/SystemFont.h"

#include <hb.h>

namespace ZRN {

LayoutManager* LayoutManager::s_instance = nullptr;

LayoutManager* LayoutManager::GetInstance() {
    VYT_TRY {
        if (!s_instance)
            s_instance = new LayoutManager();
        return s_instance;
    }
    VYT_CATCH
}

// Pointers got from GetInstance earlier are dead after this. Calling it with no instance does
// nothing.
void LayoutManager::ReleaseInstance() {
    delete s_instance;
    s_instance = nullptr;
}

LayoutManager::LayoutManager() : m_buffer(hb_buffer_create()) {}

LayoutManager::~LayoutManager() {
    dropEngine();
    hb_buffer_destroy(m_buffer);
}

// The kept kerning goes with the engine, as it was measured with that engine's font and flags.
void LayoutManager::dropEngine() {
    if (m_layoutEngine)
        hb_font_destroy(m_layoutEngine);
    m_layoutEngine = nullptr;
    m_kerning.clear();
}

// The new wrapper is made before the old engine is dropped, so when Create throws, the former font
// stays in use. The engine itself is made at the next request.
void LayoutManager::SetFont(const std::shared_ptr<SystemFont>& font) {
    VYT_TRY {
        if (m_fontWrapper && m_fontWrapper->Wraps(font))
            return;
        std::shared_ptr<HarfBuzzFontWrapper> wrapper = HarfBuzzFontWrapper::Create(font);
        dropEngine();
        m_fontWrapper = wrapper;
    }
    VYT_CATCH
}

// Other bits are masked off and cause no rebuild. The buffer is cleared at each call, since added
// text would otherwise follow the last pair.
void LayoutManager::resetLayoutEngine(int32_t flags) {
    VYT_TRY {
        int32_t typoFlags = flags & (KerningFlag | LigaturesFlag);
        if (!m_layoutEngine || typoFlags != m_typoFlags) {
            // Leaves the engine null, so after the throw below the next call tries again.
            dropEngine();
            m_typoFlags = typoFlags;
            if (m_fontWrapper) {
                if (hb_face_get_glyph_count(m_fontWrapper->GetFace()) == 0) {
                    std::shared_ptr<SystemFont> font = m_fontWrapper->GetFont();
                    VYT_THROW("Can't create layout engine for font [%s]", font ? font->GetName().c_str() : "");
                }
                int unitsPerEm = m_fontWrapper->GetUnitsPerEm();
                m_layoutEngine = hb_font_create(m_fontWrapper->GetFace());
                // Positions come out in font units.
                hb_font_set_scale(m_layoutEngine, unitsPerEm, unitsPerEm);
            }
        }
        hb_buffer_reset(m_buffer);
    }
    VYT_CATCH
}

// Needs a font set by SetFont and still alive, else it throws. The key holds both units: "A" and
// "V" give 0x00410056.
float LayoutManager::GetPairKerning(char16_t first, char16_t second) {
    VYT_TRY {
        resetLayoutEngine(KerningFlag);
        std::shared_ptr<SystemFont> font = m_fontWrapper ? m_fontWrapper->GetFont() : nullptr;
        if (!m_layoutEngine || !font)
            VYT_THROW("Null Layout engine or font");
        if (!m_fontWrapper->HasKerningTables())
            return 0;

        const float size = font->GetSize();
        if (size != m_kerningSize) {
            // Kept values are in points, so they do not outlive a change of size.
            m_kerning.clear();
            m_kerningSize = size;
        }
        const uint32_t pair = (static_cast<uint32_t>(first) << 16) | second;
        auto known = m_kerning.find(pair);
        if (known == m_kerning.end()) {
            const hb_feature_t features[] = {
                {HB_TAG('k', 'e', 'r', 'n'), (m_typoFlags & KerningFlag) ? 1u : 0u, HB_FEATURE_GLOBAL_START,
                 HB_FEATURE_GLOBAL_END},
                {HB_TAG('l', 'i', 'g', 'a'), (m_typoFlags & LigaturesFlag) ? 1u : 0u, HB_FEATURE_GLOBAL_START,
                 HB_FEATURE_GLOBAL_END}};
            const uint16_t text[2] = {first, second};
            hb_buffer_add_utf16(m_buffer, text, 2, 0, 2);
            // Shaping needs a direction and nothing here guesses one, so pairs are shaped as
            // left-to-right Latin.
            hb_buffer_set_direction(m_buffer, HB_DIRECTION_LTR);
            hb_buffer_set_script(m_buffer, HB_SCRIPT_LATIN);
            hb_shape(m_layoutEngine, m_buffer, features, 2);
            if (!hb_buffer_allocation_successful(m_buffer)) {
                LOG_ERROR("Can't obtain kerning value. Layout fault.");
                // Not kept, so the next request for the pair shapes it again.
                return 0;
            }
            unsigned count = 0;
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
            // Two units may shape into one glyph, which leaves no second position to measure.
            if (!positions || count < 2) {
                LOG_ERROR("Can't obtain kerning value. Get positions fault.");
                return 0;
            }
            // With 1000 units per em, size 10, an advance of 650 and no offset, the second glyph
            // starts at 6.5; a plain width of 7 then gives a kerning of -0.5.
            float secondX = static_cast<float>(positions[0].x_advance + positions[1].x_offset) * size /
                            static_cast<float>(m_fontWrapper->GetUnitsPerEm());
            known = m_kerning.emplace(pair, secondX - font->GetCharWidth(first)).first;
        }
        return known->second;
    }
    VYT_CATCH
}

} // namespace ZRN
