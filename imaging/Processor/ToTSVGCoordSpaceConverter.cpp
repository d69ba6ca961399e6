/*
 * Walks a page through the base class, flips the matrices of its image placeholders and afterwards
 * notes the page's height.
 */
#include "imaging/Processor/ToTSVGCoordSpaceConverter.h"

#include "common/Exception.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/Design/ImagePlaceholder.h"

#include <cmath>

namespace ZRN {

// The height is stored after the walk, and its absolute value allows for a media box with swapped
// corners.
void ToTSVGCoordSpaceConverter::Process(DesignPage& page) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(page);
        if (const std::shared_ptr<DesignPageLayout>& layout = page.GetLayout()) {
            const Rect media = layout->GetMediaBox();
            m_pageHeight = std::fabs(media.y0 - media.y1);
        }
    }
    VYT_CATCH
}

bool ToTSVGCoordSpaceConverter::Enter(DesignObject& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Enter(object);
        return false;
    }
    VYT_CATCH
}

// The mirror maps y to height - y: in a box 100 high, 30 becomes 70. A second run would undo it.
bool ToTSVGCoordSpaceConverter::Enter(ImagePlaceholder& placeholder) {
    VYT_TRY {
        if (!BaseDesignObjectsProcessor::Enter(placeholder))
            return false;
        Matrix mirrored(1, 0, 0, -1, 0, placeholder.GetHeight());
        placeholder.SetMatrix(mirrored.Multiply(placeholder.GetMatrix()));
        return false;
    }
    VYT_CATCH
}

} // namespace ZRN
