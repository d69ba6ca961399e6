/*
 * Turns an image element into one placed object: a raster, an imported vector page, a reference
 * around either, or a placeholder for a variable. Convert resets the members, opens a clip group
 * when the element has clip paths, has the picture read from a referenced file or from the
 * element's own data, and multiplies the placement in last. The readers leave the picture's size,
 * scale factors, dpi and clip matrix in members, so GetTransform must run after them. Embedded
 * files and resolved variables first become files in the image directory and are then read like a
 * reference.
 */
#include "imaging/Converter/Tsvg/From/ImageConverter.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "common/String/String.h"
#include "common/Xml/XML.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Converter/Eps/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/PdfFileReader.h"
#include "imaging/Converter/Tsvg/From/ColorConverter.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/DesignConverter.h"
#include "imaging/Converter/Tsvg/From/GroupConverter.h"
#include "imaging/Converter/Tsvg/From/PathConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"
#include "imaging/Objects/RasterImage/RasterImageWriter.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Document/Document.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <boost/filesystem.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <string_view>
#include <utility>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// Longest Base64 text of an embedded file whose hash is kept by its text.
constexpr size_t RememberedTextLimit = 1 << 20;

std::string utf8(const std::u16string& text) {
    return CommonUtils::String::UTF16ToUTF8(text);
}

// Folded so that "PDF" and "pdf" choose the same reader in ConvertImageReference.
std::string lowerExtension(const std::u16string& path) {
    return CommonUtils::String::FoldAsciiCase(CommonUtils::File::GetExtension(utf8(path)));
}

// Both slashes count on every platform, so belowBasePath splits "a\..\b" just as it splits
// "a/../b".
bool isSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// The picture's content, y-up within the box, mirrored into the box top
// down: its top edge at y = 0, its left edge at x = 0.
Matrix mirroredInto(const Rect& box) {
    // For a box from (10, 20) to (110, 70) the top left corner (10, 70) goes to (0, 0) and the
    // bottom right corner (110, 20) to (100, 50).
    return Matrix(1, 0, 0, -1, -box.x0, box.y1);
}

// Closes the clip group however the picture reading ends.
class ClipGroupGuard {
public:
    explicit ClipGroupGuard(Context* context) : m_context(context) {}
    // An exception or a null picture leaves Convert before its own Pop. The siblings read
    // afterwards would then be added to this clip group if it stayed on the stack.
    ~ClipGroupGuard() {
        if (m_pushed)
            m_context->PopGroup();
    }
    void Push(const std::shared_ptr<DesignGroup>& group) {
        m_context->PushGroup(group);
        // Set after PushGroup has returned, so a push that throws is not answered with a pop.
        m_pushed = true;
    }
    void Pop() {
        if (m_pushed)
            m_context->PopGroup();
        // Cleared so that the destructor does not pop a second time, which would take the parent's
        // group off the stack.
        m_pushed = false;
    }

private:
    Context* m_context;
    bool m_pushed = false;
};

} // namespace

ImageConverter::ImageConverter(Context* context) : m_context(context) {}

ImageConverter::~ImageConverter() = default;

// The members are reset on entry, so one converter can read several elements in turn; a size,
// factor or clip left from the last picture would otherwise place the next one wrongly. A null
// result means that there was nothing to draw, and the caller adds nothing.
std::shared_ptr<BaseDesignObject> ImageConverter::Convert(const DOMElement* element) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null image element");
        m_element = element;
        m_clipObjects.clear();
        m_clipMatrix = Matrix();
        m_imageColor = ColorInstance();
        m_imageWidth = m_imageHeight = 0;
        m_horizontalFactor = m_verticalFactor = 1;
        m_xDpi = m_yDpi = 72;
        m_placeholder = false;

        ClipGroupGuard guard(m_context);
        std::shared_ptr<DesignGroup> clipGroup;
        if (!Utils::Bool(element, TsvgName::ImageIsGroup) && Utils::FirstBelow(element, TsvgName::Path)) {
            // Paths below an image that is itself a group are part of its drawing, so they count
            // as clips only for other images. The group is pushed before the paths are read
            // because convertImageClipPath adds to the current group. The clips therefore come
            // ahead of the picture, which is added after it has been read.
            clipGroup = DesignGroup::Create(0);
            guard.Push(clipGroup);
            convertImageClipPath();
        }

        std::shared_ptr<BaseDesignObject> picture;
        if (Utils::Has(element, TsvgName::XlinkHref)) {
            // Stays empty for a plain reference, which tells wrapInReference to compute it from
            // the file.
            std::string hash;
            const std::u16string href = Utils::WideText(element, TsvgName::XlinkHref);
            // Relative references stand beside the template.
            const bool absolute = !href.empty() && isSeparator(href[0]);
            // The two strings are joined as they stand: for "pics/a.png" no separator is put
            // between the base path and the reference here.
            picture = ConvertImageReference(absolute ? href : m_context->GetBasePath() + href, hash);
        } else {
            picture = ConvertImageData();
        }
        if (!picture)
            return nullptr;

        std::shared_ptr<BaseDesignObject> result = picture;
        if (clipGroup) {
            // The clip paths are drawn in the picture's box, like the picture.
            if (!Utils::Has(element, TsvgName::FromEps))
                m_clipMatrix = Matrix();
            // This waits until the picture has been read because the reader may set the clip
            // matrix. It is the identity unless the element has FromEps and the PDF reader left a
            // dpi scale in it.
            for (const std::shared_ptr<DesignObject>& clip : m_clipObjects)
                clip->SetMatrix(m_clipMatrix);
            clipGroup->AddObject(picture);
            guard.Pop();
            // With a clip group the placement below goes onto the group, so the clips and the
            // picture move together; without one it goes onto the picture itself. The group was
            // popped first, so the caller adds it to the parent and not to itself.
            result = clipGroup;
        }
        result->GetMatrix().Multiply(GetTransform());
        return result;
    }
    VYT_CATCH
}

void ImageConverter::convertImageClipPath() {
    VYT_TRY {
        std::vector<DOMElement*> paths;
        Utils::AllBelow(m_element, TsvgName::Path, paths);
        for (const DOMElement* path : paths) {
            // A path that yields nothing is passed over here, unlike in GroupContentConverter,
            // where it fails the whole clip.
            std::shared_ptr<DesignObject> clip = PathConverter(m_context).Convert(path, true);
            if (!clip)
                continue;
            const std::shared_ptr<DesignGroup>& group = m_context->GetCurrentGroup();
            if (!group)
                VYT_THROW("Null current group");
            group->AddObject(clip);
            // Remembered besides being in the group, so that Convert can set their matrix once the
            // picture's reader has settled it.
            m_clipObjects.push_back(clip);
        }
    }
    VYT_CATCH
}

// The first mark that is found wins, so the order matters: an element with a descriptor is read by
// it even when it also names a variable. The old format has no mark of its own and is what
// remains; its reader checks the length of the content before using it.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertImageData() {
    VYT_TRY {
        if (Utils::FirstBelow(m_element, TsvgName::ImageDescr))
            return ConvertRasterWithNewDescriptor();
        if (Utils::Bool(m_element, TsvgName::ImageIsGroup))
            return ConvertVectorGroup();
        if (Utils::Bool(m_element, TsvgName::ImageIsEmbeddingFile))
            return ConvertEmbeddedImage();
        if (Utils::Bool(m_element, TsvgName::IsOrgImg))
            return ConvertOriginalImageData();
        if (Utils::Has(m_element, TsvgName::ImageVariable))
            return ConvertImageVariable();
        return ConvertRasterWithOldDescriptor();
    }
    VYT_CATCH
}

// The extension alone picks the reader and the content is not looked at; an unknown extension, or
// none, goes to the raster reader. References, copies of variable files and written embedded data
// all pass through here, so they behave alike once they are files.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertImageReference(const std::u16string& path, std::string& hash) {
    VYT_TRY {
        const std::string extension = lowerExtension(path);
        if (extension == "tsvg" || extension == "dxml")
            return ConvertTSVGImageReference(path, hash);
        if (extension == "pdf")
            return ConvertPDFImageReference(path, hash);
        if (extension == "eps")
            return ConvertEPSImageReference(path, hash);
        return ConvertRasterImageReference(path, hash);
    }
    VYT_CATCH
}

// The nesting depth is tested before the file is opened, so a template that places itself runs
// into MaxNesting instead of recursing without end. The placed template gets its own folder as
// base path, so its relative references stand beside it and not beside the outer template. Its
// first page is imported into the same design, with the outer colour and font managers.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertTSVGImageReference(const std::u16string& path,
                                                                            std::string& hash) {
    VYT_TRY {
        if (m_context->GetNestingDepth() >= MaxNesting)
            VYT_THROW("TSVG references nested too deep");
        // Entities expand within a limit; external DTDs and entities are
        // never read.
        CommonUtils::XML::DocumentPtr document = CommonUtils::XML::ParseFile(utf8(path));
        if (!document)
            VYT_THROW("Can't parse the document");
        const DOMElement* root = document->getDocumentElement();
        if (!root)
            VYT_THROW("There is no root element");
        const std::u16string basePath = CommonUtils::String::UTF8ToUTF16(CommonUtils::File::GetDirectory(utf8(path)));

        const int mode = tsvgGrayscaleMode();
        std::map<int, int> colorIndexMap;
        if (mode == 3) {
            // Filled just for mode 3, which tsvgGrayscaleMode gives for the attribute value 4; in
            // the other modes the map is handed over empty. When two colours share a ColLocIndex,
            // emplace keeps the first.
            for (DOMElement* child = Utils::FirstChild(m_element); child; child = Utils::NextSibling(child))
                if (IsNamed(child, TsvgName::Color))
                    colorIndexMap.emplace(Utils::Int(child, TsvgName::ColLocIndex),
                                          Utils::Int(child, TsvgName::ColIndex));
        }

        DesignConverter placed(*m_context);
        placed.SetColorManager(m_context->GetColorManager());
        placed.SetFontManager(m_context->GetFontManager());
        placed.SetImportFlag(m_context->GetImportFlag());
        placed.SetColorIndexMap(colorIndexMap);
        placed.SetPlacedDesign(true);

        m_imageColor = GetColor();
        std::shared_ptr<DesignGroup> group = placed.ImportPage(m_context->GetDesign(), root, basePath, 0);
        return finishVectorReference(group, path, hash, mode);
    }
    VYT_CATCH
}

// The dpi values serve two ends. GetTransform turns crop offsets into points with them: a CropX of
// 150 at 150 dpi is 150 * 72 / 150 = 72 points. The clip paths are scaled by the same ratio: at
// 144 dpi a coordinate of 200 becomes 100. They are needed only after this method has returned, so
// reading them last does no harm.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertPDFImageReference(const std::u16string& path,
                                                                           std::string& hash) {
    VYT_TRY {
        const std::string file = utf8(path);
        std::shared_ptr<PDF::Document> document =
            ConverterFromPDF::PdfFileReader::Read(file, "Can't parse PDF file: " + file);
        m_imageColor = GetColor();
        ConverterFromPDF::DesignConverter importer;
        std::shared_ptr<DesignGroup> group = importer.ImportPage(m_context->GetDesign(), document, 0);
        std::shared_ptr<BaseDesignObject> result = finishVectorReference(group, path, hash, grayscaleMode());
        // A dpi of 0 or less would divide by zero; it counts as none.
        const float xDpi = Utils::Has(m_element, TsvgName::XDpi) ? Utils::Float(m_element, TsvgName::XDpi) : 72;
        const float yDpi = Utils::Has(m_element, TsvgName::YDpi) ? Utils::Float(m_element, TsvgName::YDpi) : 72;
        m_xDpi = xDpi > 0 ? xDpi : 72;
        m_yDpi = yDpi > 0 ? yDpi : 72;
        if (!m_clipObjects.empty())
            m_clipMatrix = Matrix(72 / m_xDpi, 0, 0, 72 / m_yDpi, 0, 0);
        return result;
    }
    VYT_CATCH
}

// No dpi is read for this kind, so both stay at 72 and GetTransform takes the crop offsets as
// points.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertEPSImageReference(const std::u16string& path,
                                                                           std::string& hash) {
    VYT_TRY {
        m_imageColor = GetColor();
        ConverterFromEPS::DesignConverter converter;
        std::shared_ptr<DesignGroup> group = converter.ImportPage(m_context->GetDesign(), utf8(path), 0);
        std::shared_ptr<BaseDesignObject> result = finishVectorReference(group, path, hash, grayscaleMode());
        if (!m_clipObjects.empty())
            m_clipMatrix = Matrix();
        return result;
    }
    VYT_CATCH
}

// The stored bounding box is preferred and the computed one is used when it is empty. The box goes
// through the group's own matrix first because the mirror is multiplied in after that matrix and
// so works on its results: with a scale of 2, a box of 100 by 50 at the origin becomes 200 by 100,
// and the mirror must use 100 as its top. The size has to be stored before wrapInReference, which
// hands it to the reference.
std::shared_ptr<BaseDesignObject> ImageConverter::finishVectorReference(const std::shared_ptr<DesignGroup>& group,
                                                                        const std::u16string& path, std::string& hash,
                                                                        int mode) {
    VYT_TRY {
        if (!group)
            VYT_THROW("Null imported page");
        group->GetPathStyle().fillColor = m_imageColor;
        Rect box = group->GetBoundingBox();
        if (box.IsEmpty())
            box = group->CalcBoundingBox();
        group->GetMatrix().TransformRect(box);
        group->GetMatrix().Multiply(mirroredInto(box));
        m_imageWidth = box.Width();
        m_imageHeight = box.Height();
        if (!m_context->IsLoadImageFiles())
            return group;
        return wrapInReference(group, path, hash, mode);
    }
    VYT_CATCH
}

// Needs the size and colour members to be set by the reader, since both go into the reference. The
// content stays inside it, so the picture can still be drawn from what was read.
std::shared_ptr<BaseDesignObject> ImageConverter::wrapInReference(const std::shared_ptr<BaseDesignObject>& content,
                                                                  const std::u16string& path, std::string& hash,
                                                                  int mode) {
    VYT_TRY {
        const std::string file = utf8(path);
        if (hash.empty()) {
            // Skipped when the caller brings a hash: ProcessFile has already computed one from the
            // bytes it wrote, and the file need not be read again.
            CommonUtils::MD5 md5;
            if (!CommonUtils::File::CalcFileHash(file, &md5))
                VYT_THROW("Can't read file [%s]", file.c_str());
            // Goes back to the caller through the parameter; ConvertImageVariable registers its
            // copied file under this hash.
            hash = md5.getHash();
        }
        std::shared_ptr<ImageReference> reference =
            ImageReference::Create(hash, file, m_imageWidth, m_imageHeight, mode);
        reference->GetPathStyle().fillColor = m_imageColor;
        reference->SetContent(content);
        return DesignObject::Create(reference);
    }
    VYT_CATCH
}

// A size above 0 set by ConvertImageVariable stands, and otherwise the file's own size in points
// is taken. The test is written as not greater than 0, so a NaN counts as no size too. A missing
// or zero resolution is read as 72, which makes the scale 1 and one pixel one point.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertRasterImageReference(const std::u16string& path,
                                                                              std::string& hash) {
    VYT_TRY {
        m_imageColor = GetColor();
        std::shared_ptr<Design> design = m_context->GetDesign();
        if (!design)
            VYT_THROW("Null current design");
        // A file placed again is read once; each placement has its own image
        // object over the same samples.
        const std::string file = utf8(path);
        std::shared_ptr<RasterImage> image;
        if (std::shared_ptr<RasterImage> read = m_context->GetResources().GetRaster(file)) {
            image = std::static_pointer_cast<RasterImage>(read->Clone(true));
        } else {
            image = RasterImageReader::ReadFile(file, design->GetColorManager(), 0, false);
            // The store gets a clone because this placement goes on using the image itself.
            m_context->GetResources().AddRaster(file, std::static_pointer_cast<RasterImage>(image->Clone(true)));
        }
        const RasterImageDescriptor& descriptor = image->GetDescriptor();
        const float xScale = static_cast<float>(descriptor.xResolution > 0 ? descriptor.xResolution : 72) / 72;
        const float yScale = static_cast<float>(descriptor.yResolution > 0 ? descriptor.yResolution : 72) / 72;
        if (!(m_imageWidth > 0))
            m_imageWidth = descriptor.GetWidthInPoints();
        if (!(m_imageHeight > 0))
            m_imageHeight = descriptor.GetHeightInPoints();
        std::shared_ptr<DesignObject> object = DesignObject::Create(image);

        if (m_context->IsLoadImageFiles() || !m_context->IsPlacedDesign()) {
            // A transform is written for the image's pixels.
            m_horizontalFactor = xScale;
            // An image of 600 pixels at 300 dpi is 144 points wide and its factor is 300 / 72,
            // about 4.17. GetTransform scales the box by it ahead of the element's transform, so
            // that transform sees 600 units. Without a transform the factor is not used and the
            // picture stays 144 points wide.
            m_verticalFactor = yScale;
        } else {
            // A placed template measures its pictures in pixels.
            m_imageWidth *= xScale;
            // Here the size itself becomes the pixel count and the factors stay 1, so the scale is
            // not applied twice. The matrix set next maps the unit square into that box top down:
            // (0, 0) goes to (0, height) and (1, 1) to (width, 0).
            m_imageHeight *= yScale;
        }
        object->SetMatrix(Matrix(m_imageWidth, 0, 0, -m_imageHeight, 0, m_imageHeight));
        if (m_context->IsLoadImageFiles())
            return wrapInReference(object, path, hash, grayscaleMode());
        LOG_TRACE("resx=%f resy=%f", static_cast<double>(descriptor.xResolution),
                 static_cast<double>(descriptor.yResolution));
        return object;
    }
    VYT_CATCH
}

// When the context resolves variables, the value is the path of a file, which is copied and read
// as a reference; otherwise the element becomes a placeholder that keeps the variable's name. The
// declared size is read first for both ways: a raster keeps it if it is above 0, a vector page
// replaces it with its own box.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertImageVariable() {
    VYT_TRY {
        const int g = Utils::Int(m_element, TsvgName::GrayscaleImage);
        const std::u16string name = Utils::WideText(m_element, TsvgName::ImageVariable);
        m_imageWidth = Utils::Float(m_element, TsvgName::OriginalImageWidth);
        m_imageHeight = Utils::Float(m_element, TsvgName::OriginalImageHeight);

        if (m_context->ResolveVariables()) {
            // This UnicodeString constructor refers to the characters without copying them, so
            // name has to outlive it. The false says that the text need not end in a null, and the
            // length is given instead.
            const std::string value =
                CommonUtils::String::UTF16ToUTF8(m_context->GetVariableValue(icu::UnicodeString(
                    false, reinterpret_cast<const UChar*>(name.data()), static_cast<int32_t>(name.size()))));
            // The copy keeps the extension of the value because ConvertImageReference chooses the
            // reader by it.
            const std::string copy =
                CommonUtils::File::MakeTempFileName(utf8(m_context->GetImageDirectory()),
                                                    CommonUtils::File::GetExtension(value));
            // Fails when the file is missing or the copy's name is taken.
            boost::filesystem::copy_file(value, copy);
            std::string hash;
            const std::u16string copyPath = CommonUtils::String::UTF8ToUTF16(copy);
            std::shared_ptr<BaseDesignObject> result = ConvertImageReference(copyPath, hash);
            // The hash is complete only now: wrapInReference fills it during the conversion, and
            // it does so just when image files are loaded.
            if (result && m_context->IsLoadImageFiles())
                m_context->GetResources().AddImageFile({hash, copyPath, g != 0}, true);
            return result;
        }

        std::shared_ptr<ImagePlaceholder> placeholder = ImagePlaceholder::Create(m_imageWidth, m_imageHeight);
        m_placeholder = true;
        placeholder->SetVariableName(name);
        if (g != 0) {
            placeholder->GetPathStyle().fillColor = GetColor();
            const bool previewed = m_context->GetOutputKind() != 0 || m_context->IsDisplayOnly();
            // A value of 1 gives mode 2. A value of 2 gives mode 1 when the output kind is not 0
            // or the content is display-only, and mode 2 otherwise.
            placeholder->SetColoringMode(g != 2 ? 2 : (previewed ? 1 : 2));
        } else {
            placeholder->SetColoringMode(0);
        }
        if (Utils::Has(m_element, TsvgName::ImageAlign)) {
            const std::string align = Utils::Text(m_element, TsvgName::ImageAlign);
            // "Left-Top" splits into "left" and "top" and gives 1 for both directions. Without a
            // dash the whole text is the horizontal part and the vertical one is empty, so
            // "center" gives 2 and 0. A word that is not recognised gives 0 as well.
            const size_t dash = align.find('-');
            const std::string horizontal = CommonUtils::String::FoldAsciiCase(align.substr(0, dash));
            const std::string vertical =
                dash == std::string::npos ? std::string() : CommonUtils::String::FoldAsciiCase(align.substr(dash + 1));
            placeholder->SetHorizontalAlignment(horizontal == "left" ? 1 : horizontal == "center" ? 2
                                                                       : horizontal == "right"  ? 3
                                                                                                : 0);
            placeholder->SetVerticalAlignment(vertical == "top" ? 1 : vertical == "middle" ? 2
                                                                  : vertical == "bottom" ? 3
                                                                                         : 0);
        }
        if (Utils::Has(m_element, TsvgName::ImageVisibleIfVar))
            placeholder->SetVisibilityVariable(Utils::WideText(m_element, TsvgName::ImageVisibleIfVar));
        if (Utils::Has(m_element, TsvgName::ImageVarScript))
            placeholder->SetScript(Utils::WideText(m_element, TsvgName::ImageVarScript));
        return placeholder;
    }
    VYT_CATCH
}

// When there are several fill colours, the last child wins. Without one the result is empty, and
// the descriptor readers test for that before they let the element's profile name the colour
// space.
ColorInstance ImageConverter::GetColor() {
    VYT_TRY {
        ColorInstance color;
        const std::string profileId = Utils::Text(m_element, TsvgName::ProfileId);
        ColorConverter colors(m_context);
        for (DOMElement* child = Utils::FirstChild(m_element); child; child = Utils::NextSibling(child))
            if (IsNamed(child, TsvgName::FillColor))
                color = colors.Convert(child, profileId);
        return color;
    }
    VYT_CATCH
}

// With a transform, the element's own matrix decides. Without one, the box is moved so that its
// crop point, or its centre when no crop is given, lies at the origin, and ReadPlacement then puts
// it in place: a picture 200 wide without CropX starts at -100. Each axis falls back to the centre
// on its own.
Matrix ImageConverter::GetTransform() {
    VYT_TRY {
        const float w = m_imageWidth;
        const float h = m_imageHeight;
        // A placeholder's box runs down already; the loader's flip mirrors
        // it once more, which this mirror undoes.
        const Matrix placeholderMirror = m_placeholder && h > 0 ? Matrix(1, 0, 0, -1, 0, h) : Matrix();
        Matrix transform;
        if (Utils::ReadTransform(m_element, transform)) {
            // The factors scale the box first: the same as rebuilding the
            // transform from its scales, but mirrors and skews are kept.
            if (m_horizontalFactor != 1 || m_verticalFactor != 1)
                transform.PreMultiply(Matrix(m_horizontalFactor, 0, 0, m_verticalFactor, 0, 0));
            // This way returns without the placeholder's mirror and turns the picture over about
            // the x axis instead.
            if (Utils::Has(m_element, TsvgName::FromEps)) {
                float tx = 0;
                float ty = 0;
                transform.GetTranslation(tx, ty);
                const float scale = m_context->GetPageScale();
                // With a page height of 800, a scale of 2 and ty = 300, the offset becomes 300 -
                // 400 = -100, and the flip on the next line makes it 100. A scale of 0 leaves ty
                // as it is, which avoids the division.
                transform.SetTranslation(tx, ty - (scale != 0 ? m_context->GetPageHeight() / scale : 0));
                transform.Multiply(Matrix(1, 0, 0, -1, 0, 0));
                return transform;
            }
            // PreMultiply puts the mirror ahead of the transform, where the box still has its own
            // height h; after the transform that height would no longer fit.
            return transform.PreMultiply(placeholderMirror);
        }

        float cx = -w / 2;
        float cy = -h / 2;
        if (Utils::Has(m_element, TsvgName::CropX))
            cx = -(Utils::Float(m_element, TsvgName::CropX) * 72 / m_xDpi);
        if (Utils::Has(m_element, TsvgName::CropY))
            cy = -(Utils::Float(m_element, TsvgName::CropY) * 72 / m_yDpi);
        Matrix result(1, 0, 0, 1, cx, cy);
        result.Multiply(Utils::ReadPlacement(m_element));
        return result.PreMultiply(placeholderMirror);
    }
    VYT_CATCH
}

// Here the presence of the attribute is enough for a mode other than 0; its value matters only
// when it is 2. The vector readers for PDF and EPS and the raster readers use this rule.
int ImageConverter::grayscaleMode() const {
    if (!Utils::Has(m_element, TsvgName::GrayscaleImage))
        return 0;
    // The conditional binds last, so the whole "or" is its condition: either a non-zero output
    // kind or display-only content gives 1.
    if (Utils::Int(m_element, TsvgName::GrayscaleImage) == 2)
        return m_context->GetOutputKind() != 0 || m_context->IsDisplayOnly() ? 1 : 2;
    return 2;
}

// For placed templates the value counts and not just its presence: 1 gives mode 2, 2 depends on
// the output as in grayscaleMode, 4 gives mode 3 with its colour map, and other values give 0.
int ImageConverter::tsvgGrayscaleMode() const {
    if (!Utils::Has(m_element, TsvgName::GrayscaleImage))
        return 0;
    switch (Utils::Int(m_element, TsvgName::GrayscaleImage)) {
    case 1:
        return 2;
    case 2:
        return m_context->GetOutputKind() != 0 || m_context->IsDisplayOnly() ? 1 : 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// The check works on the text alone. A leading slash and a colon in second place, as in "C:", are
// refused at once. The rest is walked piece by piece with a depth that has to end above 0, so
// "a/.." fails too, since it names the folder itself and not something in it.
std::u16string ImageConverter::belowBasePath(const std::u16string& reference) const {
    VYT_TRY {
        // Only names below the template's folder: the data is copied into the
        // output as it stands, so any other file would leak into it.
        bool valid = !reference.empty() && !isSeparator(reference[0]) &&
                     !(reference.size() > 1 && reference[1] == u':');
        int depth = 0;
        size_t start = 0;
        while (valid && start <= reference.size()) {
            // Both a doubled and a trailing separator give an empty piece, which changes nothing.
            // After the last piece start is one past the size, which ends the loop.
            size_t end = start;
            while (end < reference.size() && !isSeparator(reference[end]))
                ++end;
            const std::u16string piece = reference.substr(start, end - start);
            // The depth is tested at each step and not just at the end: "../a/b" would finish at 1
            // but fails on its first piece, while "a/../b" goes 1, 0, 1 and passes.
            if (piece == u"..")
                valid = --depth >= 0;
            else if (!piece.empty() && piece != u".")
                ++depth;
            start = end + 1;
        }
        if (!valid || depth <= 0)
            VYT_THROW("Invalid TSVG image reference [%s]", utf8(reference).c_str());
        return m_context->GetBasePath() + reference;
    }
    VYT_CATCH
}

// The identity is enough as placement because Convert multiplies the image's own transform in
// afterwards. The picture's size stays 0, so without a transform there is no shift by half a box.
// An image without a group yields nothing and is passed over.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertVectorGroup() {
    VYT_TRY {
        const DOMElement* group = Utils::FirstBelow(m_element, TsvgName::G);
        if (!group)
            return nullptr;
        return GroupConverter(m_context).Convert(group, Matrix());
    }
    VYT_CATCH
}

// Fills hash and leaves in path the file that holds the decoded bytes. An empty path asks for a
// file to be found or named here; a given one is written without looking for an earlier copy. Two
// records save work: one leads from the encoded text to the hash and spares the decoding, the
// other from hash and extension to the file and spares the writing.
void ImageConverter::ProcessFile(const DOMElement* dataElement, const std::string& extension, std::u16string& path,
                                 std::string& hash) {
    VYT_TRY {
        TsvgResources& resources = m_context->GetResources();
        const bool compressed = Utils::Bool(dataElement, TsvgName::Compressed);
        std::u16string_view text;
        // Only texts of small pictures are kept: a large one would double
        // its share of memory for a decode that its size outweighs.
        const bool remember = Utils::SingleContent(dataElement, text) && text.size() <= RememberedTextLimit;
        if (remember && path.empty()) {
            // The same text placed again: its file was written already.
            if (const std::string* known = resources.FindEmbeddedHash(compressed, text)) {
                // The known hash alone is not enough, because files are recorded with their
                // extension: bytes first written as "png" have no file for "jpg" yet. In that case
                // the data is decoded again below and written under the new extension.
                std::u16string written = resources.GetWrittenFile(*known + "." + extension);
                if (!written.empty()) {
                    hash = *known;
                    path = std::move(written);
                    return;
                }
            }
        }
        std::vector<uint8_t> bytes;
        Utils::DecodeContent(dataElement, compressed, bytes);
        CommonUtils::MD5 md5;
        md5.updateAll(bytes.data(), bytes.size());
        hash = md5.getHash();
        if (remember)
            resources.AddEmbeddedHash(compressed, std::u16string(text), hash);
        const std::string key = hash + "." + extension;
        if (path.empty()) {
            // The same bytes placed again use the file written first.
            path = m_context->GetResources().GetWrittenFile(key);
            // The hash was set from the bytes above, so both results are complete here.
            if (!path.empty())
                return;
            // No earlier file was found, so a new name is taken. Below, the stream is closed
            // before it is tested because a full disk may show only when the buffer is flushed.
            // The file is recorded after that test, so one that was cut short is not handed out
            // for reuse.
            path = CommonUtils::String::UTF8ToUTF16(
                CommonUtils::File::MakeTempFileName(utf8(m_context->GetImageDirectory()), extension));
        }
        const std::string file = utf8(path);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            VYT_THROW("Can't write file [%s]", file.c_str());
        m_context->GetResources().AddWrittenFile(key, path);
    }
    VYT_CATCH
}

// The extension names the written file and also picks the reader, so embedded data marked "PDF" is
// folded to "pdf" and imported as a vector page. It is checked before ProcessFile runs, so a bad
// one leaves no file behind.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertEmbeddedImage() {
    VYT_TRY {
        const DOMElement* data = Utils::FirstBelow(m_element, TsvgName::ImageFileData);
        if (!data)
            VYT_THROW("Null embedded file data");
        const std::string extension =
            CommonUtils::String::FoldAsciiCase(Utils::Text(data, TsvgName::ImageFileExtension));
        // The extension ends a file name written here: letters and digits only.
        bool valid = !extension.empty() && extension.size() <= 8;
        for (char c : extension)
            valid = valid && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        if (!valid)
            VYT_THROW("Invalid file extension [%s]", extension.c_str());
        std::u16string path;
        std::string hash;
        ProcessFile(data, extension, path, hash);
        const int g = Utils::Int(m_element, TsvgName::GrayscaleImage);
        std::shared_ptr<BaseDesignObject> result = ConvertImageReference(path, hash);
        if (result && m_context->IsLoadImageFiles())
            m_context->GetResources().AddImageFile({hash, path, g != 0}, true);
        return result;
    }
    VYT_CATCH
}

// The element's own content is the file, and it is written under the fixed extension "JPG", so it
// goes to the raster reader.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertOriginalImageData() {
    VYT_TRY {
        std::u16string path;
        std::string hash;
        ProcessFile(m_element, "JPG", path, hash);
        const bool load = m_context->IsLoadImageFiles();
        std::shared_ptr<BaseDesignObject> result;
        m_context->SetLoadImageFiles(false);
        try {
            // With loading switched off, the raster reader returns the bare picture instead of
            // wrapping it in a reference. The hash comes from ProcessFile, so the file can still
            // be registered below when loading was on before.
            result = ConvertImageReference(path, hash);
        } catch (...) {
            // The flag belongs to the shared context: left at false, it would change how the
            // pictures after this one are read.
            m_context->SetLoadImageFiles(load);
            throw;
        }
        m_context->SetLoadImageFiles(load);
        if (result && load)
            m_context->GetResources().AddImageFile({hash, path, false}, true);
        return result;
    }
    VYT_CATCH
}

namespace {

// The source spans the file from offset 0 to its size at this moment. The filter tells how the
// content is encoded, so a reader such as DataSourceDecoder can unpack it.
std::shared_ptr<PDF::DataSource> wholeFile(const std::string& path, PDF::FilterType filter) {
    // A missing file fails here, with the file system's reason.
    const int64_t size = static_cast<int64_t>(boost::filesystem::file_size(path));
    std::shared_ptr<PDF::FileRefDataSource> source = PDF::FileRefDataSource::Create(path, 0, size);
    source->AddFilter(PDF::Filter::Create(filter, true));
    return source;
}

// A missing design and a design without a colour manager fail alike, so callers can use the result
// without testing it.
std::shared_ptr<ColorManager> designColors(Context* context) {
    const std::shared_ptr<Design>& design = context->GetDesign();
    if (!design || !design->GetColorManager())
        VYT_THROW("Null current design");
    return design->GetColorManager();
}

// An unknown name fails here and is not passed on as null, so the component count can be asked for
// right away.
std::shared_ptr<ColorSpace> namedSpace(Context* context, const std::string& name) {
    std::shared_ptr<ColorSpace> space = designColors(context)->GetColorSpace(name, true);
    if (!space)
        VYT_THROW("Can't resolve colorspace [%s]", name.c_str());
    return space;
}

} // namespace

// The samples stay in files below the template's folder, and the descriptor tells how to read
// them. The profile names the colour space only when there is no fill colour; otherwise the device
// space of the code is used. The size comes from pixels and resolution: 600 pixels at 300 give 144
// points, while a resolution of 0 counts as 72 and gives 600.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertRasterWithNewDescriptor() {
    VYT_TRY {
        m_imageColor = GetColor();
        std::string profileName;
        if (m_imageColor.IsEmpty() && Utils::Has(m_element, TsvgName::ProfileId))
            profileName = Utils::Text(m_element, TsvgName::ProfileId);

        const DOMElement* chosen = nullptr;
        std::vector<DOMElement*> descriptors;
        Utils::AllBelow(m_element, TsvgName::ImageDescr, descriptors);
        for (const DOMElement* candidate : descriptors) {
            // The first descriptor without ImgProofCoef is taken; later ones do not replace it,
            // and those with the attribute are passed over. When nothing is left, the image fails.
            if (!chosen && !Utils::Has(candidate, TsvgName::ImgProofCoef))
                chosen = candidate;
        }
        if (!chosen)
            VYT_THROW("Invalid TSVG imade descriptor");

        RasterImageDescriptor descriptor;
        descriptor.width = Utils::Int(chosen, TsvgName::ImgWidth);
        descriptor.height = Utils::Int(chosen, TsvgName::ImgHeight);
        descriptor.bitsPerComponent = Utils::Int(chosen, TsvgName::ImgBpc);
        descriptor.imageMask = descriptor.bitsPerComponent == 1;
        const int encoding = Utils::Int(chosen, TsvgName::ImgContentEnc);
        std::vector<float> decode;
        if (Utils::Has(chosen, TsvgName::ImgColorSpace)) {
            const int code = Utils::Int(chosen, TsvgName::ImgColorSpace);
            static const char* const names[] = {"DeviceGray", "DeviceGray", "DeviceRGB", "DeviceCMYK"};
            if (code < 1 || code > 4)
                VYT_THROW("Unknown TSVG colorspace %i", code);
            // Codes 1 and 2 both name DeviceGray; code 1 differs by making the image a mask. One
            // bit per component has made it a mask already, whatever the code.
            if (code == 1)
                descriptor.imageMask = true;
            descriptor.colorSpace = namedSpace(m_context, profileName.empty() ? names[code - 1] : profileName);
            // The decode list needs one pair per component, and a mask has a single one. For four
            // components in JPEG data the pairs are turned round, so a full sample means no ink,
            // which suits CMYK JPEG files that store their values inverted. Three components get
            // {0, 1} three times.
            const int components = descriptor.colorSpace->GetComponentsNumber();
            if (descriptor.imageMask)
                decode = {0, 1};
            else if (components == 4 && encoding == 1)
                decode = {1, 0, 1, 0, 1, 0, 1, 0};
            else
                for (int i = 0; i < components; ++i)
                    decode.insert(decode.end(), {0, 1});
        }

        if (encoding != 1 && encoding != 2)
            VYT_THROW("Invalid TSVG image content encoding %i", encoding);
        const std::string samplesFile = utf8(belowBasePath(Utils::WideText(chosen, TsvgName::ImgContentRef)));
        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        image->SetDecode(decode);
        std::shared_ptr<PDF::DataSource> samples =
            wholeFile(samplesFile, encoding == 1 ? PDF::FilterType::DCTDecode : PDF::FilterType::FlateDecode);
        if (descriptor.imageMask) {
            // The mask paints where the file's samples are 0.
            std::shared_ptr<PDF::MemoryDataSource> decoded = PDF::MemoryDataSource::Create();
            // The samples must be unpacked before they are turned round, as changing the encoded
            // bytes would ruin the stream. 255 - byte flips all eight bits, so it works for packed
            // one-bit samples as well as for whole bytes: 0x0F becomes 0xF0.
            PDF::DataSourceDecoder().Decode(samples, decoded);
            std::vector<uint8_t> bytes;
            decoded->SwapData(bytes);
            for (uint8_t& byte : bytes)
                byte = static_cast<uint8_t>(255 - byte);
            // From here on the mask's samples are in memory and already decoded, so the image no
            // longer reads them from the file.
            samples = RasterImage::CreateSampleData(bytes);
        }
        image->SetData(samples);
        image->GetPathStyle().fillColor = m_imageColor;

        const std::u16string alphaRef = Utils::WideText(chosen, TsvgName::ImgAlphaRef);
        if (Utils::Int(chosen, TsvgName::ImgAlpha) != 0 && !alphaRef.empty()) {
            // Copied so that the mask has the width, height and bits of the picture. The space and
            // the mask mark are then changed, because its samples are grey levels of opacity and
            // not a stencil.
            RasterImageDescriptor maskDescriptor = descriptor;
            maskDescriptor.colorSpace = designColors(m_context)->GetColorSpace("DeviceGray", false);
            maskDescriptor.imageMask = false;
            std::shared_ptr<SoftMaskImage> softMask = SoftMaskImage::Create(maskDescriptor);
            softMask->SetDecode({0, 1});
            softMask->SetData(wholeFile(utf8(belowBasePath(alphaRef)), PDF::FilterType::FlateDecode));
            // In PDF a matte is the colour that the samples were blended with beforehand; four
            // zeros stand for CMYK without ink. Pictures with another number of components get no
            // matte.
            if (descriptor.colorSpace && descriptor.colorSpace->GetComponentsNumber() == 4)
                softMask->SetMatte({0, 0, 0, 0});
            image->SetSoftMask(softMask);
        }

        std::shared_ptr<DesignObject> object = DesignObject::Create(image);
        const float rx = Utils::Float(chosen, TsvgName::ImgResX);
        const float ry = Utils::Float(chosen, TsvgName::ImgResY);
        m_imageWidth = static_cast<float>(descriptor.width) * 72 / (rx > 0 ? rx : 72);
        m_imageHeight = static_cast<float>(descriptor.height) * 72 / (ry > 0 ? ry : 72);
        object->SetMatrix(Matrix(m_imageWidth, 0, 0, -m_imageHeight, 0, m_imageHeight));
        return object;
    }
    VYT_CATCH
}

// The decoded content starts with 30 bytes of header: width at 0, height at 4, the colour space
// code at 8 and the alpha mark at 29. The samples follow at 30. Their size is compared with what
// is there before anything is allocated for them, so a header that claims too much fails early. A
// pixel counts as one point, so a width of 300 gives a box 300 wide.
std::shared_ptr<BaseDesignObject> ImageConverter::ConvertRasterWithOldDescriptor() {
    VYT_TRY {
        m_imageColor = GetColor();
        std::string profileName;
        if (m_imageColor.IsEmpty() && Utils::Has(m_element, TsvgName::ProfileId))
            profileName = Utils::Text(m_element, TsvgName::ProfileId);

        std::vector<uint8_t> content;
        Utils::DecodeContent(m_element, Utils::Bool(m_element, TsvgName::Compressed), content);
        const size_t HeaderSize = 30;
        if (content.size() < HeaderSize)
            VYT_THROW("Can't read old image descriptor data");
        auto le32 = [&content](size_t at) {
            // Put together byte by byte, so the result does not depend on the machine's byte order
            // or on alignment: 2C 01 00 00 gives 300. A value with the top bit set comes out
            // negative, which the size check below refuses.
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i)
                value |= static_cast<uint32_t>(content[at + i]) << (8 * i);
            return static_cast<int32_t>(value);
        };
        RasterImageDescriptor descriptor;
        descriptor.width = le32(0);
        descriptor.height = le32(4);
        descriptor.bitsPerComponent = 8;
        const int code = le32(8);
        const bool alpha = content[29] != 0;
        if (code == 0) {
            // Code 0 is a one-bit mask; code 6 shares its grey space below but keeps eight bits
            // per component.
            descriptor.imageMask = true;
            descriptor.bitsPerComponent = 1;
        }
        switch (code) {
        case 0:
        case 6:
            descriptor.colorSpace = namedSpace(m_context, profileName.empty() ? "DeviceGray" : profileName);
            break;
        case 1:
            descriptor.colorSpace = namedSpace(m_context, profileName.empty() ? "DeviceRGB" : profileName);
            break;
        case 3:
            descriptor.colorSpace = namedSpace(m_context, profileName.empty() ? "DeviceCMYK" : profileName);
            break;
        case 7:
            // This code has no device space to fall back on: the space is that of the fill colour,
            // so an image without one fails.
            descriptor.colorSpace = m_imageColor.GetColorSpace();
            if (!descriptor.colorSpace)
                VYT_THROW("Can't resolve colorspace [%s]", profileName.c_str());
            break;
        default:
            VYT_THROW("Invalid old image color space %i", code);
        }
        // Sizes come from the template: nothing is read or allocated before
        // the samples are known to be there.
        if (descriptor.width <= 0 || descriptor.height <= 0 || (alpha && code != 3))
            VYT_THROW("Can't read old image data");
        const size_t available = content.size() - HeaderSize;
        const uint64_t pixels = static_cast<uint64_t>(descriptor.width) * static_cast<uint64_t>(descriptor.height);
        // Every pixel takes a bit at least: past that the sizes below are
        // small enough not to overflow.
        if (pixels / 8 > available)
            VYT_THROW("Can't read old image data");
        const uint64_t needed = alpha ? pixels * 5 : static_cast<uint64_t>(descriptor.GetDataSize(false));
        if (needed == 0 || needed > available)
            VYT_THROW("Can't read old image data");

        std::vector<float> decode;
        if (descriptor.imageMask)
            decode = {1, 0};
        else
            for (int i = 0; i < descriptor.colorSpace->GetComponentsNumber(); ++i)
                decode.insert(decode.end(), {0, 1});
        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        image->SetDecode(decode);
        const int w = descriptor.width;
        const int h = descriptor.height;
        m_imageWidth = static_cast<float>(w);
        m_imageHeight = static_cast<float>(h);
        std::shared_ptr<ColorManager> colors = designColors(m_context);
        if (alpha) {
            // Alpha is accepted with code 3 alone, and each pixel then takes five bytes, one for
            // alpha and four for CMYK: a picture of 10 by 10 needs 500.
            RasterImageAccessor(*image, *colors).ReadRaster("ACMYK", content.data() + HeaderSize, needed);
        } else {
            // needed is at most the number of bytes after the header, so the range stays inside
            // the content; bytes beyond it are ignored.
            std::vector<uint8_t> samples(content.begin() + HeaderSize,
                                         content.begin() + HeaderSize + static_cast<std::ptrdiff_t>(needed));
            image->SetData(RasterImage::CreateSampleData(samples));
        }
        std::vector<uint8_t>().swap(content);

        std::shared_ptr<DesignObject> object = DesignObject::Create(image);
        object->SetMatrix(Matrix(m_imageWidth, 0, 0, -m_imageHeight, 0, m_imageHeight));
        if (m_context->GetImportFlag() && Utils::Has(m_element, TsvgName::FromEps))
            m_clipMatrix = Matrix();
        if (!m_context->IsLoadImageFiles()) {
            // Without a reference the fill colour has to sit on the image itself. When files are
            // loaded, the picture is written as a "tif" below, and wrapInReference puts the colour
            // on the reference.
            image->GetPathStyle().fillColor = m_imageColor;
            return object;
        }

        const int g = Utils::Int(m_element, TsvgName::GrayscaleImage);
        const std::string file = CommonUtils::File::MakeTempFileName(utf8(m_context->GetImageDirectory()), "tif");
        RasterImageWriter(image.get(), *colors).Write(file);
        std::string hash;
        const std::u16string path = CommonUtils::String::UTF8ToUTF16(file);
        CommonUtils::MD5 md5;
        if (!CommonUtils::File::CalcFileHash(file, &md5))
            VYT_THROW("Can't read file [%s]", file.c_str());
        hash = md5.getHash();
        m_context->GetResources().AddImageFile({hash, path, g != 0 || !m_imageColor.IsEmpty()}, false);
        int mode = 0;
        if (Utils::Has(m_element, TsvgName::GrayscaleImage))
            mode = grayscaleMode();
        else if (m_context->GetPageFlag() != 0)
            mode = m_imageColor.IsEmpty() ? 0 : 1;
        else
            mode = m_context->IsDisplayOnly() ? 0 : 2;
        if (descriptor.imageMask) {
            // The value 0 is black in a grey space. The mask inside the reference is painted with
            // it, while the reference carries the element's own fill colour.
            const float black = 0;
            image->GetPathStyle().fillColor = ColorInstance(descriptor.colorSpace, &black);
        }
        return wrapInReference(object, path, hash, mode);
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
