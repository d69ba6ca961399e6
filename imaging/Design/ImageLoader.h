#pragma once

#include <memory>
#include <string>

namespace ZRN {

class BaseDesignObject;
class Design;

// Loads an image file as content of a design: the file's first page for PDF
// (a group of form content bounded by its MediaBox), the same through
// Ghostscript for EPS and PostScript, else the first frame of a raster image
// (a design object whose matrix maps the unit square to the image's size in
// points, first row at the top, y = 0). The kind is chosen by the trimmed
// extension, ASCII letters compared without regard to case. Resources go
// into the design's managers. Made on the stack for each load.
class ImageLoader {
public:
    // The design is not owned and must be held by a shared pointer.
    explicit ImageLoader(Design* design);

    // The loaded content, never empty. "Null or empty file name"; "Can't
    // open input file for reading", "Can't parse PDF file: %s", "Encrypted
    // PDF file: %s"; Ghostscript's and the raster reader's failures.
    std::shared_ptr<BaseDesignObject> Load(const std::string& path);

private:
    std::shared_ptr<BaseDesignObject> loadPDFImage(const std::string& path);
    std::shared_ptr<BaseDesignObject> loadEPSImage(const std::string& path);
    std::shared_ptr<BaseDesignObject> loadRasterImage(const std::string& path);
    std::shared_ptr<Design> sharedDesign() const;

    Design* m_design;
};

} // namespace ZRN
