#include "imaging/FontManagement/HarfBuzzFontWrapper.h"

#include "common/Exception.h"
#include "imaging/FontManagement/SystemFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb.h>

namespace ZRN {

namespace {

// HarfBuzz asks for each table once per face and keeps what it gets, so the
// bytes are copied: the face never points into a font that may go away.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData) {
    try {
        const auto* font = static_cast<const std::weak_ptr<SystemFont>*>(userData);
        std::shared_ptr<SystemFont> alive = font->lock();
        if (!alive || tag == 0)
            return nullptr;
        const std::vector<uint8_t>* bytes = alive->GetFontTable(tag);
        if (!bytes || bytes->empty())
            return nullptr;
        return hb_blob_create(reinterpret_cast<const char*>(bytes->data()), static_cast<unsigned>(bytes->size()),
                              HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    } catch (...) {
        // HarfBuzz is C: nothing may unwind through it. A table that cannot
        // be read is a missing table.
        return nullptr;
    }
}

void forgetFont(void* userData) {
    delete static_cast<std::weak_ptr<SystemFont>*>(userData);
}

} // namespace

std::shared_ptr<HarfBuzzFontWrapper> HarfBuzzFontWrapper::Create(const std::shared_ptr<SystemFont>& font) {
    VYT_TRY {
        if (!font)
            VYT_THROW("Null font for layout");
        font->LoadFace();
        std::shared_ptr<HarfBuzzFontWrapper> wrapper(new HarfBuzzFontWrapper());
        wrapper->m_font = font;
        wrapper->m_unitsPerEm = font->GetFace()->units_per_EM;
        wrapper->m_hasKerningTables =
            font->GetFontTable(HB_TAG('G', 'P', 'O', 'S')) || font->GetFontTable(HB_TAG('k', 'e', 'r', 'n'));
        wrapper->m_face =
            hb_face_create_for_tables(referenceTable, new std::weak_ptr<SystemFont>(font), forgetFont);
        hb_face_set_upem(wrapper->m_face, static_cast<unsigned>(wrapper->m_unitsPerEm));
        return wrapper;
    }
    VYT_CATCH
}

HarfBuzzFontWrapper::~HarfBuzzFontWrapper() {
    if (m_face)
        hb_face_destroy(m_face);
}

bool HarfBuzzFontWrapper::Wraps(const std::shared_ptr<SystemFont>& font) const {
    // Ownership, not address: a weak reference keeps its control block, so a
    // font made later at a freed font's address compares unequal.
    return font && !m_font.owner_before(font) && !font.owner_before(m_font);
}

} // namespace ZRN
