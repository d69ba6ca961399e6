/*
 * Turns an image file into a design item, choosing the route by file extension. PDF and EPS files
 * go to their importers, which receive the current design as a shared pointer and are asked for
 * page 0. Other files are read as raster images, wrapped in a DesignObject and scaled to their
 * size in points. The item is returned to the caller and is not placed in a group here.
 */
#include "imaging/Design/ImageLoader.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/Converter/Eps/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/PdfFileReader.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"
#include "pdf/Document/Document.h"

namespace ZRN {

// Keeps a plain pointer, so the design must outlive the loader.
ImageLoader::ImageLoader(Design* design) : m_design(design) {}

// Finds the shared owner behind the plain pointer. This works only for a design already held by a
// shared_ptr: for one on the stack or still in its constructor the lock gives null and the call
// throws, as it does without a design.
std::shared_ptr<Design> ImageLoader::sharedDesign() const {
    std::shared_ptr<BaseObject> owner = m_design ? m_design->weak_from_this().lock() : nullptr;
    if (!owner)
        VYT_THROW("Null current design");
    return std::static_pointer_cast<Design>(owner);
}

// The extension is folded first, so "PDF" and "pdf" take the same route. The file's content is not
// looked at here: an unknown or missing extension leads to the raster reader.
std::shared_ptr<BaseDesignObject> ImageLoader::Load(const std::string& path) {
    VYT_TRY {
        if (path.empty())
            VYT_THROW("Null or empty file name");
        const std::string extension = CommonUtils::String::FoldAsciiCase(CommonUtils::File::GetExtension(path));
        if (extension == "pdf")
            return loadPDFImage(path);
        if (extension == "eps" || extension == "ps")
            return loadEPSImage(path);
        return loadRasterImage(path);
    }
    VYT_CATCH
}

// The file is read before the design is checked, so an unreadable file is reported first.
std::shared_ptr<BaseDesignObject> ImageLoader::loadPDFImage(const std::string& path) {
    VYT_TRY {
        std::shared_ptr<PDF::Document> document =
            ConverterFromPDF::PdfFileReader::Read(path, "Can't parse PDF file: " + path);
        ConverterFromPDF::DesignConverter importer;
        return importer.ImportPage(sharedDesign(), document, 0);
    }
    VYT_CATCH
}

// Here the importer gets the path and does the reading itself, after the design has been checked.
std::shared_ptr<BaseDesignObject> ImageLoader::loadEPSImage(const std::string& path) {
    VYT_TRY {
        ConverterFromEPS::DesignConverter converter;
        return converter.ImportPage(sharedDesign(), path, 0);
    }
    VYT_CATCH
}

// Needs the design only for its colour manager, so unlike the other two routes it does not require
// a shared owner. For an image of 200 by 100 points the matrix is (200, 0, 0, -100, 0, 100): the
// unit square's corner (0, 0) lands at (0, 100) and (1, 1) at (200, 0). The negative height flips
// the rows and the last term moves the result back above zero.
std::shared_ptr<BaseDesignObject> ImageLoader::loadRasterImage(const std::string& path) {
    VYT_TRY {
        if (!m_design)
            VYT_THROW("Null current design");
        std::shared_ptr<RasterImage> image = RasterImageReader::ReadFile(path, m_design->GetColorManager(), 0, false);
        if (!image)
            VYT_THROW("Can't read the image");
        std::shared_ptr<DesignObject> object = DesignObject::Create(image);
        const RasterImageDescriptor& descriptor = image->GetDescriptor();
        const float width = descriptor.GetWidthInPoints();
        const float height = descriptor.GetHeightInPoints();
        LOG_TRACE("Loaded size [%f x %f] (%i, %i) (%i, %i)", width, height, descriptor.xResolution,
                  descriptor.yResolution, descriptor.width, descriptor.height);
        // The unit square scaled to the size, first row at the top.
        object->SetMatrix(Matrix(width, 0.0f, 0.0f, -height, 0.0f, height));
        return object;
    }
    VYT_CATCH
}

} // namespace ZRN
