#include "imaging/FontManagement/FontSerializationProperties.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"

namespace ZRN {

bool FontSerializationProperties::CanEmbed(Font& font) const {
    VYT_TRY {
        return font.CanBeEmbedded();
    }
    VYT_CATCH
}

bool FontSerializationProperties::CanOutline(Font& font) const {
    VYT_TRY {
        return font.HasFace();
    }
    VYT_CATCH
}

} // namespace ZRN
