#include "imaging/FontManagement/FontSerializationProperties.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/PDFFont.h"

namespace ZRN {

bool FontSerializationProperties::CanEmbed(Font& font) const {
    VYT_TRY {
        // A font taken from a PDF is written by copying its dictionary, with
        // or without a program, so nothing keeps it out of the output.
        if (dynamic_cast<PDFFont*>(&font))
            return true;
        return font.CanBeEmbedded();
    }
    VYT_CATCH
}

bool FontSerializationProperties::CanOutline(Font& font) const {
    VYT_TRY {
        // A composite PDF font's codes name glyphs whose indices are not
        // known here: its text is shown with the copied font instead.
        if (dynamic_cast<PDFFont*>(&font) && font.IsComposite())
            return false;
        return font.HasFace();
    }
    VYT_CATCH
}

} // namespace ZRN
