#pragma once

#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Processor/BaseDesignObjectsProcessor.h"

#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class PathStyle;

// Finds the rectangles and crop marks drawn on a page as vector paths, in
// page coordinates, and the crop boxes that a grid of crop marks forms.
// Rectangles are outlines (stroked, not filled), thin filled frames and
// rectangular clipping paths with both sides at least 36; crop marks are
// thin axis-parallel strokes or fills 6 to 72 long. The design object
// holding a path that became a rectangle or clip box gets the box's id as
// its tag. Only visible content is looked at; a path of anything but
// straight lines at right angles, starting with a move, gives nothing.
class BoundingBoxAnalyser : public BaseDesignObjectsProcessor {
public:
    // A straight axis-parallel stretch of a path, or a crop mark.
    struct CropMark {
        int id = -1;
        // 0 a point, 1 horizontal, 2 vertical.
        int direction = 0;
        float x = 0;
        float y = 0;
        // Signed: negative runs toward smaller x (or y).
        float length = 0;

        // Starts at the lower end, with a positive length.
        void Normalize();
    };

    struct BoundingBox {
        // 0 rectangle, 1 clipping rectangle, 2 crop box.
        int type = 0;
        int pageId = 0;
        std::string id;
        Rect rect;
    };

    explicit BoundingBoxAnalyser(const std::shared_ptr<Design>& design);
    ~BoundingBoxAnalyser() override;

    using BaseDesignObjectsProcessor::Enter;
    using BaseDesignObjectsProcessor::Leave;
    using BaseDesignObjectsProcessor::Process;

    void Process(Path& object) override;
    bool Enter(DesignPage& object) override;
    void Leave(DesignPage& object) override;

    // Boxes accumulate over pages; crop marks restart at each page.
    std::vector<BoundingBox> boxes;
    std::vector<CropMark> cropMarks;

    // Exposed for unit tables; the walk uses them in this order.
    // False for a path that is not made of right-angled straight lines.
    bool analysePathAndBuildSegments(const Path& path, std::vector<CropMark>& segments) const;
    // Takes a rectangle's four sides from the front, or gives an empty one
    // and leaves the sides there.
    static Rect extractRect(std::vector<CropMark>& segments);
    static Rect extractBoundingBox(const PathStyle& style, std::vector<CropMark>& segments);
    // A mark, or a record without direction.
    static CropMark extractCropMark(const PathStyle& style, std::vector<CropMark>& segments);

private:
    void addBoundingBox(int type, const Rect& rect);
    void processCropMarks();

    std::shared_ptr<DesignPage> m_currentPage;
    int m_boxCounter = 0;
};

} // namespace ZRN
