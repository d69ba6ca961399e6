/*
 * Draws crop marks as short straight lines outside a rectangle. The rectangle's corners are first
 * put in order, then each side with a positive length hands two lines to a small painter, which
 * drops the unflagged ones, styles the rest and appends them to the group. A side supplies a
 * mark's offset and length, while the edge that the mark continues supplies its flag.
 */
#include "imaging/Design/PrintMark.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Design/CommonShape.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Path.h"

#include <algorithm>

namespace ZRN {

namespace {

enum Side { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// Holds references only, so the colour and the group must outlive it; in CreateRectCropMarks both
// do.
class MarkPainter {
public:
    MarkPainter(const ColorInstance& color, DesignGroup& group) : m_color(color), m_group(group) {}

    void Add(int flag, float x1, float y1, float x2, float y2) {
        if (flag == 0)
            return;
        std::shared_ptr<Path> path = CommonShape::CreateLine(x1, y1, x2, y2);
        PathStyle& style = path->GetPathStyle();
        style.strokeColor = m_color;
        style.lineWidth = 0.25f;
        // A value above 1 gives dashes; a negative one is not 0 either and gives a solid line.
        if (flag > 1) {
            style.dashArray = {3.0f};
            style.dashPhase = 0;
        }
        m_group.AddObject(DesignObject::Create(path));
    }

private:
    const ColorInstance& m_color;
    DesignGroup& m_group;
};

} // namespace

void PrintMark::CreateRectCropMarks(ColorManager& colorManager, const Rect& rect, const std::array<float, 4>& offsets,
                                    const std::array<float, 4>& lengths, const std::array<int, 4>& flags,
                                    DesignGroup& group) {
    VYT_TRY {
        const float x0 = std::min(rect.x0, rect.x1);
        const float x1 = std::max(rect.x0, rect.x1);
        const float y0 = std::min(rect.y0, rect.y1);
        const float y1 = std::max(rect.y0, rect.y1);
        const ColorInstance color = colorManager.CreateRegistrationColor();
        MarkPainter marks(color, group);

        if (lengths[Left] > 0) {
            const float o = offsets[Left], l = lengths[Left];
            // With x0 = 100, o = 10 and l = 20 the mark runs from x = 70 to x = 90, level with the
            // top edge, leaving a gap of 10 before the corner.
            marks.Add(flags[Top], x0 - o - l, y1, x0 - o, y1);
            marks.Add(flags[Bottom], x0 - o - l, y0, x0 - o, y0);
        }
        if (lengths[Right] > 0) {
            const float o = offsets[Right], l = lengths[Right];
            marks.Add(flags[Top], x1 + o, y1, x1 + o + l, y1);
            marks.Add(flags[Bottom], x1 + o, y0, x1 + o + l, y0);
        }
        if (lengths[Top] > 0) {
            const float o = offsets[Top], l = lengths[Top];
            // The larger y is the top, so these marks run upwards from y1, and the bottom ones
            // downwards from y0.
            marks.Add(flags[Left], x0, y1 + o, x0, y1 + o + l);
            marks.Add(flags[Right], x1, y1 + o, x1, y1 + o + l);
        }
        if (lengths[Bottom] > 0) {
            const float o = offsets[Bottom], l = lengths[Bottom];
            marks.Add(flags[Left], x0, y0 - o, x0, y0 - o - l);
            marks.Add(flags[Right], x1, y0 - o, x1, y0 - o - l);
        }
    }
    VYT_CATCH
}

} // namespace ZRN
