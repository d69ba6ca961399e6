// Pictures of templates: files by reference, pictures carried in the
// template, image variables, their boxes and placement, and bad pictures.

#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include "common/FakeSystemService.h"
#include "common/File/File.h"
#include "common/System/SystemService.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/Converter/Tsvg/From/ImageConverter.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Processor/DocumentFileLoader.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Encoder.h"
#include "pdf/Filters/FlateParameters.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <sstream>

using namespace ZRN;
using namespace ZRN::ConverterFromTSVG;
using TsvgTest::base64;
using TsvgTest::document;
using TsvgTest::encode;
using TsvgTest::readFile;

namespace {

// Files beside the template, made once per process.
struct Fixtures {
    // Initialised before the constructor body runs, which writes its files below this folder.
    std::string dir = VytTest::TempDir();
    Fixtures() {
        // Pictures are read through the system's services (temporary folder).
        if (!CommonUtils::SystemService::GetProvider())
            VytTest::FakeSystemService::Install();
        // 300 x 150 pixels of three bytes make 135,000 bytes, just what the P6 header below
        // announces. The colour has no zero byte, so appending it as a C string keeps all three
        // bytes.
        std::string pixels;
        for (int i = 0; i < 300 * 150; ++i)
            pixels += "\x80\x40\x20";
        TsvgTest::writeFile(dir + "/big.ppm", "P6\n300 150\n255\n" + pixels);
        std::string output;
        // Both files hold the same 300 x 150 pixels and differ in resolution: at 300 dpi they
        // measure 72 x 36 points, at 72 dpi 300 x 150 points. The box tests rest on this
        // difference.
        VytTest::RunCommand("cd " + dir + " && convert big.ppm -units PixelsPerInch -density 300 big.tif && "
                            "convert big.ppm -units PixelsPerInch -density 72 small.png",
                            output);
        TsvgTest::writeFile(dir + "/page.pdf", VytTest::OnePagePdf(40, 20, "0 0 40 20 re f"));
        // A placed template is entered through its page 0, so this one numbers its page 0;
        // pageone.tsvg below has page 1 only and serves as the failing case.
        TsvgTest::writeFile(dir + "/placed.tsvg",
                            document("<g tsvg:page=\"0\" width=\"40\" height=\"20\"><path d=\"M 0 0 L 40 20\"/></g>"));
        // The reference is relative and names the file itself, so each level of loading meets the
        // same image again.
        TsvgTest::writeFile(dir + "/self.tsvg",
                            document("<g tsvg:page=\"0\" width=\"40\" height=\"20\">"
                                     "<image xlink:href=\"self.tsvg\"/></g>"));
        TsvgTest::writeFile(dir + "/pageone.tsvg", document("<g tsvg:page=\"1\" width=\"40\" height=\"20\"/>"));
        TsvgTest::writeFile(dir + "/broken.tsvg", "<svg><g></svg>");
        // Eight bytes of 0x0F, deflated: enough for an 8 x 8 image of one bit per pixel, at one
        // byte per row.
        TsvgTest::writeFile(dir + "/samples.bin", encode(PDF::FilterType::FlateDecode, std::string(8, '\x0f')));
    }
};

// The files are made on the first call and shared by later ones. Tests reach the folder through
// this function, so it cannot be used before it is filled.
const Fixtures& fixtures() {
    static Fixtures files;
    return files;
}

// Pictures written while a template loads go into a folder of the test,
// removed with it.
struct RunFolder {
    // fixtures() comes first so that the service provider is in place before the temporary folder
    // is switched.
    RunFolder() {
        fixtures();
        CommonUtils::SystemService::SetTempDirectory(VytTest::TempDir());
    }
    ~RunFolder() {
        // The cleaning call is given no path, so it has to run while this test's folder is still
        // the one set.
        CommonUtils::SystemService::CleanMyTmpDirectory(true);
        CommonUtils::SystemService::SetTempDirectory("");
    }
};

// The folder is the first member, so it is made before the import and destroyed after the design
// and the converter, when nothing here uses its files any more.
struct Loaded {
    RunFolder folder;
    TsvgTest::Import import;
    std::shared_ptr<Design> design;
    // The page element's content in reading order.
    const std::vector<std::shared_ptr<BaseDesignObject>>& content() const {
        // Goes from the first page's group to its first child, the group made for the page
        // element. It needs a design, so callers check that one was made before they ask for
        // content.
        return std::dynamic_pointer_cast<DesignGroup>(design->GetPages().front()->GetGroup()->GetChildren().at(0))
            ->GetChildren();
    }
};

// A page 100 high holding the content, read with the fixtures' folder as
// the template's.
std::unique_ptr<Loaded> load(const std::string& content, bool loadImageFiles = true) {
    auto loaded = std::make_unique<Loaded>();
    // Has to be set before Convert. With true, pictures come as ImageReference objects; with
    // false, as the readers' own groups and rasters.
    loaded->import.converter.SetLoadImageFiles(loadImageFiles);
    loaded->import.dom =
        TsvgTest::parse(document("<g tsvg:page=\"1\" width=\"200\" height=\"100\">" + content + "</g>"));
    // After a failed parse the design stays null, which callers catch with their check on it.
    if (!loaded->import.dom)
        return loaded;
    // The folder goes in with its closing slash, and relative references such as "big.tif" are
    // found from there.
    loaded->design = loaded->import.converter.Convert(loaded->import.dom->getDocumentElement(),
                                                      CommonUtils::String::UTF8ToUTF16(fixtures().dir + "/"));
    return loaded;
}

// Gives null both for an object that is no DesignObject and for one holding something else, so
// tests can assert on the result. The pointer is not owned and is good only while the design
// lives.
ImageReference* referenceOf(const std::shared_ptr<BaseDesignObject>& object) {
    auto holder = std::dynamic_pointer_cast<DesignObject>(object);
    return holder ? dynamic_cast<ImageReference*>(holder->GetObject().get()) : nullptr;
}

RasterImage* rasterOf(const std::shared_ptr<BaseDesignObject>& object) {
    auto holder = std::dynamic_pointer_cast<DesignObject>(object);
    return holder ? dynamic_cast<RasterImage*>(holder->GetObject().get()) : nullptr;
}

// Compares entry by entry without stopping, so one failure shows all the entries that are off. The
// tolerance absorbs float rounding from the unit conversions.
void expectMatrix(const Matrix& m, const Matrix& expected) {
    EXPECT_NEAR(m.a, expected.a, 1e-3);
    EXPECT_NEAR(m.b, expected.b, 1e-3);
    EXPECT_NEAR(m.c, expected.c, 1e-3);
    EXPECT_NEAR(m.d, expected.d, 1e-3);
    EXPECT_NEAR(m.e, expected.e, 1e-3);
    EXPECT_NEAR(m.f, expected.f, 1e-3);
}

// Builds the 30-byte header of the old image format: width, height and colour code as 32-bit
// little-endian numbers at offsets 0, 4 and 8, zeros up to offset 28 and the alpha flag in the
// last byte. A width of 300 becomes 2C 01 00 00, and -1 becomes four FF bytes, which the
// bad-picture cases use.
std::string oldHeader(int width, int height, int code, bool alpha) {
    std::string header(30, '\0');
    for (int i = 0; i < 4; ++i) {
        header[size_t(i)] = char((width >> (8 * i)) & 0xFF);
        header[size_t(4 + i)] = char((height >> (8 * i)) & 0xFF);
        header[size_t(8 + i)] = char((code >> (8 * i)) & 0xFF);
    }
    header[29] = alpha ? 1 : 0;
    return header;
}

} // namespace

TEST(TsvgImages, ARasterFileFillsItsBoxAndItsTransformIsWrittenForPixels) {
    // 300 x 150 pixels at 300 dpi: a box of 72 x 36 points, first row at the
    // top (y = 0); the transform's scale of 72/300 gives the natural size.
    auto loaded = load("<image xlink:href=\"big.tif\" transform=\"matrix(0.24,0,0,0.24,10,20)\"/>"
                       "<image xlink:href=\"big.tif\" x=\"100\" y=\"50\"/>"
                       "<image xlink:href=\"small.png\" transform=\"matrix(1,0,0,1,5,6)\"/>");
    ASSERT_TRUE(loaded->design);
    // Fatal, because the entries are indexed below; the log is printed since a picture that fails
    // is left out with its reason logged.
    ASSERT_EQ(loaded->content().size(), 3u) << VytTest::LogText();
    ImageReference* tiff = referenceOf(loaded->content()[0]);
    ASSERT_TRUE(tiff);
    EXPECT_NEAR(tiff->GetWidth(), 72, 1e-3);
    EXPECT_NEAR(tiff->GetHeight(), 36, 1e-3);
    EXPECT_EQ(tiff->GetIdentifier().size(), 32u);
    // A raster fills the unit square with its first row at 1. Here (0, 1) goes to (0, 0) and (0,
    // 0) to (0, 36), which puts the first row at the top of a y-down box.
    expectMatrix(tiff->GetContent()->GetMatrix(), Matrix(72, 0, 0, -36, 0, 36));
    // The written scale counts in pixels: 0.24 x 300 pixels is 72 points, already the width of the
    // box. The scale is therefore divided out and only the move by 10, 20 stays.
    expectMatrix(loaded->content()[0]->GetMatrix(), Matrix(1, 0, 0, 1, 10, 20));
    // Centred on its position.
    expectMatrix(loaded->content()[1]->GetMatrix(), Matrix(1, 0, 0, 1, 100 - 36, 50 - 18));
    ImageReference* png = referenceOf(loaded->content()[2]);
    ASSERT_TRUE(png);
    // At 72 dpi a pixel is a point, so a written scale of 1 already means natural size and the
    // matrix passes through unchanged.
    EXPECT_NEAR(png->GetWidth(), 300, 1e-3);
    expectMatrix(loaded->content()[2]->GetMatrix(), Matrix(1, 0, 0, 1, 5, 6));
    ASSERT_EQ(loaded->import.converter.GetResources().GetImageFiles().size(), 0u) << "references are not copies";
}

TEST(TsvgImages, FilesAreReadByTheirExtension) {
    // Without image references the readers' own objects show.
    TsvgTest::writeFile(fixtures().dir + "/page.PDF", readFile(fixtures().dir + "/page.pdf"));
    // The upper-case "PDF" shows that the extension is matched without regard to case. The closing
    // false switches image references off.
    auto loaded = load("<image xlink:href=\"page.PDF\"/><image xlink:href=\"placed.tsvg\"/>"
                       "<image xlink:href=\"big.tif\"/>",
                       false);
    ASSERT_TRUE(loaded->design);
    ASSERT_EQ(loaded->content().size(), 3u);
    // With the matrix expected below, corner (0, 0) lands on (-20, 10) and corner (40, 20) on (20,
    // -10), so the 40 x 20 page lies around the origin, upside down as the y-down content needs.
    auto pdf = std::dynamic_pointer_cast<DesignGroup>(loaded->content()[0]);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->GetKind(), 3);
    // The y-up page mirrored into its box of 40 x 20, then centred on (0, 0).
    expectMatrix(pdf->GetMatrix(), Matrix(1, 0, 0, -1, -20, 10));
    auto placed = std::dynamic_pointer_cast<DesignGroup>(loaded->content()[1]);
    ASSERT_TRUE(placed);
    // The placed page is y-up within its group, like a PDF page.
    expectMatrix(placed->GetMatrix(), Matrix(1, 0, 0, -1, -20, 10));
    // The TIFF comes as the raster itself here, where the test with references on finds an
    // ImageReference.
    EXPECT_TRUE(rasterOf(loaded->content()[2]));
}

TEST(TsvgImages, ClipPathsAndThePictureShareAGroup) {
    auto loaded = load("<image xlink:href=\"page.pdf\" transform=\"matrix(1,0,0,1,10,10)\">"
                       "<path d=\"M 0 0 L 5 5\" transform=\"matrix(1,0,0,1,50,50)\"/><g><path d=\"M 1 1 L 2 2\"/>"
                       "<path d=\"M 3 3 L 4 4\"/></g></image>"
                       "<image xlink:href=\"page.pdf\" tsvg:image_is_group=\"true\"><path d=\"M 0 0 L 5 5\"/></image>");
    ASSERT_TRUE(loaded->design);
    ASSERT_EQ(loaded->content().size(), 2u);
    auto group = std::dynamic_pointer_cast<DesignGroup>(loaded->content()[0]);
    ASSERT_TRUE(group);
    // Three clip paths and the picture: the two paths inside the nested g are lifted out and stand
    // beside the direct one.
    ASSERT_EQ(group->GetChildren().size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        auto clip = std::dynamic_pointer_cast<DesignObject>(group->GetChildren()[i]);
        ASSERT_TRUE(clip);
        // The source paths say nothing of clipping; being children of an image is what turns them
        // into clips.
        EXPECT_TRUE(dynamic_cast<Path*>(clip->GetObject().get())->GetPathStyle().clip);
        // In the picture's box, placed with it.
        expectMatrix(clip->GetMatrix(), Matrix());
    }
    // The picture stands last, after the paths that clip it.
    EXPECT_TRUE(referenceOf(group->GetChildren()[3]));
    // The image's own transform goes to the group, so clips and picture move together.
    expectMatrix(group->GetMatrix(), Matrix(1, 0, 0, 1, 10, 10));
    EXPECT_TRUE(referenceOf(loaded->content()[1])) << "a group flag makes no clip group";
}

TEST(TsvgImages, ImageVariablesBecomePlaceholders) {
    // Horizontal counts left 1, centre 2, right 3 and vertical top 1, middle 2, bottom 3, with 0
    // for not given; case is ignored. In "middle-Middle" the first word is no horizontal value and
    // gives 0, while the second gives 2.
    const struct {
        const char* align;
        int horizontal;
        int vertical;
    } cases[] = {{"Center-Bottom", 2, 3}, {"right", 3, 0}, {"LEFT-top", 1, 1}, {"middle-Middle", 0, 2}, {"", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        // An empty align leaves the attribute out altogether, so the last case covers a missing
        // attribute and not an empty one.
        auto loaded = load(std::string("<image tsvg:image-variable=\"photo\" tsvg:original_image_width=\"40\" "
                                       "tsvg:original_image_height=\"20\" tsvg:image-visible-if-var=\"show\" "
                                       "tsvg:image-var-script=\"s\" transform=\"matrix(1,0,0,1,50,30)\" ") +
                           (*c.align ? std::string("tsvg:image-align=\"") + c.align + "\"" : "") + "/>");
        ASSERT_TRUE(loaded->design);
        ASSERT_EQ(loaded->content().size(), 1u);
        // The variable attribute alone makes the placeholder; the element names no file and
        // carries no data.
        auto placeholder = std::dynamic_pointer_cast<ImagePlaceholder>(loaded->content()[0]);
        ASSERT_TRUE(placeholder);
        EXPECT_EQ(placeholder->GetVariableName(), u"photo");
        EXPECT_EQ(placeholder->GetVisibilityVariable(), u"show");
        EXPECT_EQ(placeholder->GetScript(), u"s");
        // The box comes from the original image size in the template, as there is no picture to
        // measure.
        EXPECT_EQ(placeholder->GetWidth(), 40);
        EXPECT_EQ(placeholder->GetHeight(), 20);
        EXPECT_EQ(placeholder->GetHorizontalAlignment(), c.horizontal);
        EXPECT_EQ(placeholder->GetVerticalAlignment(), c.vertical);
        EXPECT_EQ(placeholder->GetColoringMode(), 0);
    }
}

TEST(TsvgImages, ALoadedPlaceholderMapsItsBoxOriginToItsTopLeftCorner) {
    const std::string path = fixtures().dir + "/variable.tsvg";
    // The two placeholders are placed in different ways: the first by a transform that gives its
    // top-left corner, the second by x and y that give its centre. With a 40 x 20 box the centre
    // (120, 40) means a corner at (100, 30).
    TsvgTest::writeFile(path, document("<g tsvg:page=\"1\" width=\"200\" height=\"100\">"
                                       "<image tsvg:image-variable=\"photo\" tsvg:original_image_width=\"40\" "
                                       "tsvg:original_image_height=\"20\" transform=\"matrix(1,0,0,1,50,30)\"/>"
                                       "<image tsvg:image-variable=\"photo\" tsvg:original_image_width=\"40\" "
                                       "tsvg:original_image_height=\"20\" x=\"120\" y=\"40\"/></g>"));
    VytTest::EnsureLog();
    // Xerces-C has to be initialised before its parser is used, and this test goes through the
    // file loader without the Import helper.
    xercesc::XMLPlatformUtils::Initialize();
    DocumentFileLoader loader;
    std::shared_ptr<Design> design = loader.Load(path, false);
    auto content = std::dynamic_pointer_cast<DesignGroup>(design->GetPages().front()->GetGroup()->GetChildren().at(0));
    ASSERT_TRUE(content);
    // Both corners lie 30 below the top of a page 100 high, which is y = 70 once the page is
    // counted upwards.
    const struct {
        float x, y;
    } corners[] = {{50, 100 - 30}, {100, 100 - 30}};
    ASSERT_EQ(content->GetChildren().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The placeholder's matrix is applied first and the content group's after it, which turns
        // y-down template positions into y-up page positions. In the other order the mirroring
        // would hit the wrong coordinates.
        Matrix m = content->GetChildren()[i]->GetMatrix();
        m.Multiply(content->GetMatrix());
        float x = 0;
        float y = 0;
        m.Transform(0, 0, x, y);
        EXPECT_NEAR(x, corners[i].x, 1e-3);
        EXPECT_NEAR(y, corners[i].y, 1e-3);
        // Its bottom-right corner lies down and right of it on the page.
        m.Transform(40, 20, x, y);
        EXPECT_NEAR(x, corners[i].x + 40, 1e-3);
        // Subtracted because the page counts upwards: the first box ends at (90, 50), the second
        // at (140, 50).
        EXPECT_NEAR(y, corners[i].y - 20, 1e-3);
    }
}

TEST(TsvgImages, DescriptorsGiveImagesTheirSpacesDecodeAndSize) {
    // The first image has two descriptors. The one with a proof coefficient is passed over
    // although it comes first, and the 1000 x 500 one is used. The third image shows that a
    // reference may start with "./".
    auto loaded = load(
        "<image><tsvg:image-descr tsvg:img-proof-coef=\"1\" tsvg:img-width=\"1\" tsvg:img-height=\"1\"/>"
        "<tsvg:image-descr tsvg:img-width=\"1000\" tsvg:img-height=\"500\" tsvg:img-bpc=\"8\" tsvg:img-resx=\"300\" "
        "tsvg:img-resy=\"300\" tsvg:img-colorspace=\"3\" tsvg:img-content-enc=\"2\" "
        "tsvg:img-content-ref=\"samples.bin\" "
        "tsvg:img-alpha=\"1\" tsvg:img-alpha-ref=\"samples.bin\"/></image>"
        "<image><tsvg:image-descr tsvg:img-width=\"8\" tsvg:img-height=\"8\" tsvg:img-bpc=\"1\" "
        "tsvg:img-colorspace=\"2\" tsvg:img-content-enc=\"2\" tsvg:img-content-ref=\"samples.bin\"/></image>"
        "<image><tsvg:image-descr tsvg:img-width=\"2\" tsvg:img-height=\"1\" tsvg:img-bpc=\"8\" "
        "tsvg:img-colorspace=\"4\" tsvg:img-content-enc=\"1\" tsvg:img-content-ref=\"./samples.bin\"/></image>"
        "<image>" +
        base64(oldHeader(8, 1, 0, false) + std::string(1, '\x0f')) + "</image>");
    ASSERT_TRUE(loaded->design);
    ASSERT_EQ(loaded->content().size(), 4u) << VytTest::LogText();
    RasterImage* rgb = rasterOf(loaded->content()[0]);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetDescriptor().width, 1000);
    EXPECT_EQ(rgb->GetDecode(), (std::vector<float>{0, 1, 0, 1, 0, 1}));
    // Comes from the alpha flag and its own reference in the descriptor, here the same file as the
    // colour samples.
    ASSERT_TRUE(rgb->GetSoftMask());
    // 240 x 120 points, top at y = 0; centred on (0, 0).
    Matrix placed = loaded->content()[0]->GetMatrix();
    // 1000 pixels at 300 dpi are 240 points and 500 are 120. A plain raster has no box of its own,
    // so its size sits in the object's matrix: (0, 0) goes to (-120, 60) and (1, 1) to (120, -60).
    expectMatrix(placed, Matrix(240, 0, 0, -120, -120, 60));

    // One bit per pixel in this colour space gives a stencil mask and not a picture with colours
    // of its own.
    RasterImage* mask = rasterOf(loaded->content()[1]);
    ASSERT_TRUE(mask);
    EXPECT_TRUE(mask->GetDescriptor().imageMask);
    EXPECT_EQ(mask->GetDecode(), (std::vector<float>{0, 1}));
    // The file's eight 0x0F bytes arrive decoded and flipped to 0xF0. The inversion is done in the
    // samples, which is why the decode array above keeps its plain order.
    auto samples = std::dynamic_pointer_cast<PDF::MemoryDataSource>(mask->GetData());
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->GetData(), std::vector<uint8_t>(8, 0xF0)) << "samples inverted";

    RasterImage* cmyk = rasterOf(loaded->content()[2]);
    ASSERT_TRUE(cmyk);
    // Four pairs, one per component, each reversed: here the inversion is left to the decode
    // array.
    EXPECT_EQ(cmyk->GetDecode(), (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 0}));

    // With image files loaded the old image is written as TIFF and referred to.
    ImageReference* old = referenceOf(loaded->content()[3]);
    ASSERT_TRUE(old);
    RasterImage* oldMask = rasterOf(old->GetContent());
    ASSERT_TRUE(oldMask);
    // The mask from the old format is inverted through its decode array, unlike the descriptor
    // mask above, whose samples are changed.
    EXPECT_EQ(oldMask->GetDecode(), (std::vector<float>{1, 0}));
    // Only the old image needed a file of its own; the three with descriptors were read straight
    // into rasters.
    ASSERT_EQ(loaded->import.converter.GetResources().GetImageFiles().size(), 1u);
    EXPECT_TRUE(boost::filesystem::exists(
        CommonUtils::String::UTF16ToUTF8(loaded->import.converter.GetResources().GetImageFiles()[0].path)));
}

TEST(TsvgImages, EmbeddedFilesAreWrittenOnceAndOriginalDataIsAPlainRaster) {
    const std::string png = base64(readFile(fixtures().dir + "/small.png"));
    // The extension is given in capitals, while the file written for it is expected to end in
    // "png".
    const std::string embedded = "<image tsvg:image-is-embedding-file=\"true\"><tsvg:image-file-data "
                                 "tsvg:image-file-extension=\"PNG\">" +
                                 png + "</tsvg:image-file-data></image>";
    auto loaded = load(embedded + embedded + "<image tsvg:is-org-img=\"true\">" +
                       base64(readFile(fixtures().dir + "/big.tif")) + "</image>");
    ASSERT_TRUE(loaded->design);
    ASSERT_EQ(loaded->content().size(), 3u);
    EXPECT_TRUE(referenceOf(loaded->content()[0]));
    EXPECT_TRUE(rasterOf(loaded->content()[2])) << "original data is never referred to";
    const auto& files = loaded->import.converter.GetResources().GetImageFiles();
    // Three pictures but two files: the PNG embedded twice is written once, and the original TIFF
    // data adds the second. The list follows the order of first use, which the index checks below
    // depend on.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(CommonUtils::File::GetExtension(CommonUtils::String::UTF16ToUTF8(files[0].path)), "png");
    EXPECT_FALSE(files[1].flag);
    EXPECT_NE(files[0].hash, files[1].hash);
}

TEST(TsvgImages, ThePictureOfAnEmbeddedTextIsItsBytesWhereverTheTextComesAgain) {
    const std::string bytes = readFile(fixtures().dir + "/small.png");
    const std::string plain = base64(bytes);
    // Builds an embedded picture from any text and extra attributes, so the cases differ only in
    // how the bytes are written down.
    const auto embedded = [](const std::string& attributes, const std::string& text) {
        return "<image tsvg:image-is-embedding-file=\"true\"><tsvg:image-file-data tsvg:image-file-extension=\"png\"" +
               attributes + ">" + text + "</tsvg:image-file-data></image>";
    };
    // The same text again, the same bytes as other text (split by a comment,
    // compressed), and the same text marked compressed, which is no Flate data.
    auto loaded = load(embedded("", plain) + embedded("", plain) +
                       embedded("", plain.substr(0, 8) + "<!-- cut -->" + plain.substr(8)) +
                       embedded(" tsvg:compressed=\"true\"", base64(bytes, true)) +
                       embedded(" tsvg:compressed=\"true\"", plain));
    ASSERT_TRUE(loaded->design);
    // Five elements went in. The last repeats a text already decoded with success, so what is
    // remembered for a text must also depend on its compressed mark; otherwise the earlier picture
    // would be handed out here.
    ASSERT_EQ(loaded->content().size(), 4u) << "the text marked compressed is left out";
    ImageReference* first = referenceOf(loaded->content()[0]);
    ASSERT_TRUE(first);
    // Identifier and file both follow from the decoded bytes, so a comment inside the text or
    // compression around the data makes no difference.
    for (size_t i = 1; i < 4; ++i) {
        ImageReference* other = referenceOf(loaded->content()[i]);
        ASSERT_TRUE(other) << i;
        EXPECT_EQ(other->GetIdentifier(), first->GetIdentifier()) << i;
        EXPECT_EQ(other->GetFile(), first->GetFile()) << i;
    }
    // The file holds the decoded PNG byte for byte, with no re-encoding.
    EXPECT_EQ(readFile(first->GetFile()), bytes);
    EXPECT_EQ(loaded->import.converter.GetResources().GetImageFiles().size(), 1u);
}

TEST(TsvgImages, ABadPictureIsLoggedAndLeftOut) {
    // An opened image with the start of its descriptor; a case adds the attributes it needs and
    // closes both elements. The profile case cuts off the first seven characters, "<image>", to
    // put its own opening tag in front.
    const std::string descr = "<image><tsvg:image-descr tsvg:img-width=\"2\" tsvg:img-height=\"2\" tsvg:img-bpc=\"8\" ";
    // The last field is searched for as a plain substring, so a changed message in the converter
    // has to be changed here too. The old-format cases fail on size: five bytes are short of the
    // 30-byte header, 2 x 2 pixels cannot come from three bytes, and two sides of 0x7fffffff give
    // a product far beyond 32 bits, so sizes have to be checked without overflow.
    const struct {
        const char* name;
        std::string element;
        const char* logged;
    } cases[] = {
        {"missing file", "<image xlink:href=\"none.png\"/>", "Can't open"},
        {"no embedded data", "<image tsvg:image-is-embedding-file=\"true\"/>", "Null embedded file data"},
        {"extension with a separator",
         "<image tsvg:image-is-embedding-file=\"true\"><tsvg:image-file-data tsvg:image-file-extension=\"p/df\">" +
             base64("x") + "</tsvg:image-file-data></image>",
         "Invalid file extension [p/df]"},
        {"long extension",
         "<image tsvg:image-is-embedding-file=\"true\"><tsvg:image-file-data tsvg:image-file-extension=\"abcdefghi\">" +
             base64("x") + "</tsvg:image-file-data></image>",
         "Invalid file extension [abcdefghi]"},
        {"only proofs", "<image><tsvg:image-descr tsvg:img-proof-coef=\"1\"/></image>",
         "Invalid TSVG imade descriptor"},
        {"colour space", descr + "tsvg:img-colorspace=\"5\"/></image>", "Unknown TSVG colorspace 5"},
        {"profile", "<image tsvg:profile-id=\"Nowhere\">" + descr.substr(7) + "tsvg:img-colorspace=\"3\"/></image>",
         "Can't resolve colorspace [Nowhere]"},
        {"encoding", descr + "tsvg:img-colorspace=\"3\" tsvg:img-content-enc=\"3\"/></image>",
         "Invalid TSVG image content encoding 3"},
        {"reference up", descr + "tsvg:img-content-enc=\"2\" tsvg:img-content-ref=\"a/../../secret\"/></image>",
         "Invalid TSVG image reference [a/../../secret]"},
        {"absolute reference", descr + "tsvg:img-content-enc=\"2\" tsvg:img-content-ref=\"/etc/passwd\"/></image>",
         "Invalid TSVG image reference [/etc/passwd]"},
        {"alpha reference", descr + "tsvg:img-content-enc=\"2\" tsvg:img-content-ref=\"samples.bin\" "
                                    "tsvg:img-alpha=\"1\" tsvg:img-alpha-ref=\"..\\\\x\"/></image>",
         "Invalid TSVG image reference"},
        {"missing samples", descr + "tsvg:img-content-enc=\"2\" tsvg:img-content-ref=\"none.bin\"/></image>",
         "none.bin"},
        {"short old header", "<image>" + base64("short") + "</image>", "Can't read old image descriptor data"},
        {"old colour code", "<image>" + base64(oldHeader(1, 1, 2, false) + "x") + "</image>",
         "Invalid old image color space 2"},
        {"old without image colour", "<image>" + base64(oldHeader(1, 1, 7, false) + "x") + "</image>",
         "Can't resolve colorspace"},
        {"old negative width", "<image>" + base64(oldHeader(-1, 1, 1, false) + "xxx") + "</image>",
         "Can't read old image data"},
        {"old huge size", "<image>" + base64(oldHeader(0x7fffffff, 0x7fffffff, 3, true) + "xxxxx") + "</image>",
         "Can't read old image data"},
        {"old short samples", "<image>" + base64(oldHeader(2, 2, 1, false) + "xxx") + "</image>",
         "Can't read old image data"},
        {"old alpha not CMYK", "<image>" + base64(oldHeader(1, 1, 1, true) + "xxxxx") + "</image>",
         "Can't read old image data"},
        {"broken template", "<image xlink:href=\"broken.tsvg\"/>", "Can't parse the document"},
        {"template without page 0", "<image xlink:href=\"pageone.tsvg\"/>", "Can't find the page with specified id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = VytTest::LogText().size();
        // A good path follows the bad picture, so the import has to carry on past the failure to
        // pass.
        auto loaded = load(c.element + "<path d=\"M 0 0 L 1 1\"/>");
        ASSERT_TRUE(loaded->design) << "a bad picture never stops the import";
        // The one object left is the path; a picture that failed leaves no empty holder behind.
        ASSERT_EQ(loaded->content().size(), 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<DesignObject>(loaded->content()[0]));
        // Cut from the length noted before the load, so a message from an earlier case cannot
        // satisfy this one.
        const std::string log = VytTest::LogText().substr(before);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

// The file refers to itself without end, so only a limit on depth stops the loading. The error
// removes the innermost reference and does not travel up to the outer ones.
TEST(TsvgImages, ATemplatePlacingItselfEndsAtTheNestingLimit) {
    const size_t before = VytTest::LogText().size();
    auto loaded = load("<image xlink:href=\"self.tsvg\"/>");
    ASSERT_TRUE(loaded->design);
    ASSERT_EQ(loaded->content().size(), 1u) << "the levels above the limit load";
    EXPECT_NE(VytTest::LogText().substr(before).find("TSVG references nested too deep"), std::string::npos);
}

TEST(TsvgImages, PatternsAndShadingsAfterThePageAreFound) {
    // Set up by hand because load() puts its whole content inside the page element, and the
    // pattern has to stand after it.
    auto loaded = std::make_unique<Loaded>();
    loaded->design = loaded->import.convert(document(
        "<g tsvg:page=\"1\" width=\"10\" height=\"10\"><path d=\"M 0 0 L 5 5\"><tsvg:fill_color tsvg:col_kind=\"5\" "
        "tsvg:col_pattern_id=\"T\"/></path></g>"
        "<pattern tsvg:pattern-id=\"T\" tsvg:pattern-bbox=\"0,0,10,10\" tsvg:pattern-matrix=\"1,0,0,1,0,0\" "
        "tsvg:pattern-xstep=\"10\" tsvg:pattern-ystep=\"10\" tsvg:pattern-type=\"1\" tsvg:pattern-painttype=\"1\" "
        "tsvg:pattern-tilingtype=\"1\"><g><path d=\"M 0 0 L 5 5\"/></g></pattern>"));
    ASSERT_TRUE(loaded->design);
    auto path = std::dynamic_pointer_cast<DesignObject>(loaded->content().at(0));
    ASSERT_TRUE(path);
    // The path asks for pattern "T" before the document has defined it. A filled colour shows that
    // definitions are found wherever they stand and not only when read earlier.
    EXPECT_FALSE(dynamic_cast<Path*>(path->GetObject().get())->GetPathStyle().fillColor.IsEmpty());
}

TEST(TsvgImages, APlacedTemplatesDeviceNColorantsTakeThePlacingTemplatesNames) {
    // The placed template's own colours, with indexes 7 and 8. These indexes, and not the names,
    // are what the placing template's map refers to.
    const std::string library = R"(<metadata><tsvg:color_library>
        <tsvg:color tsvg:col_name="Inner Orange" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="7"
                    tsvg:col_c="0" tsvg:col_m="0.5" tsvg:col_y="1" tsvg:col_k="0"/>
        <tsvg:color tsvg:col_name="Inner Blue" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="8"
                    tsvg:col_c="1" tsvg:col_m="0.5" tsvg:col_y="0" tsvg:col_k="0"/>
        </tsvg:color_library></metadata>)";
    // The same page each time, with only the colorant list changing, so the three files differ in
    // nothing but what has to be resolved.
    auto placedWith = [&](const std::string& colorants) {
        return document(library + "<g tsvg:page=\"0\" width=\"40\" height=\"20\"><path d=\"M 0 0 L 40 20\">"
                                  "<tsvg:fill_color tsvg:col_kind=\"6\" tsvg:col_devicen_colorants=\"" +
                        colorants + "\" tsvg:col_devicen_components=\"1,0.5\"/></path></g>");
    };
    // One file for each outcome: both colorants known and mapped, a name that the placed library
    // lacks, and a known name whose index the map will leave out.
    TsvgTest::writeFile(fixtures().dir + "/devicen.tsvg", placedWith("Inner Orange,Inner Blue"));
    TsvgTest::writeFile(fixtures().dir + "/devicen-unknown.tsvg", placedWith("Nowhere"));
    TsvgTest::writeFile(fixtures().dir + "/devicen-unmapped.tsvg", placedWith("Inner Orange"));
    // The placing template's library gives the names that should come out, under indexes 3 and 4.
    const std::string outer = R"(<metadata><tsvg:color_library>
        <tsvg:color tsvg:col_name="Outer Orange" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="3"
                    tsvg:col_c="0" tsvg:col_m="0.5" tsvg:col_y="1" tsvg:col_k="0"/>
        <tsvg:color tsvg:col_name="Outer Blue" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="4"
                    tsvg:col_c="1" tsvg:col_m="0.5" tsvg:col_y="0" tsvg:col_k="0"/>
        </tsvg:color_library></metadata>)";
    // The map entries travel as children of the image element, so each placement brings its own
    // map.
    auto placing = [](const std::string& file, const std::string& map) {
        return "<image xlink:href=\"" + file + "\" tsvg:grayscale_image=\"4\">" + map + "</image>";
    };
    // Translates a placed index into a placing one: "Inner Orange" has index 7, 7 maps to 3, and 3
    // is "Outer Orange" in the outer library. In the same way 8 leads to 4, "Outer Blue".
    const std::string map = "<tsvg:color tsvg:col_locindex=\"7\" tsvg:col_index=\"3\"/>"
                            "<tsvg:color tsvg:col_locindex=\"8\" tsvg:col_index=\"4\"/>";

    // Walks from the reference through the placed group and its page to the path. A step of
    // another type gives an empty colour and no crash; the log checks at the end tell such a case
    // from a colour that was refused.
    auto fillOfPlacedPath = [](const Loaded& loaded, size_t index) -> ColorInstance {
        ImageReference* reference = referenceOf(loaded.content().at(index));
        auto group = reference ? std::dynamic_pointer_cast<DesignGroup>(reference->GetContent()) : nullptr;
        auto page = group ? std::dynamic_pointer_cast<DesignGroup>(group->GetChildren().at(0)) : nullptr;
        auto object = page ? std::dynamic_pointer_cast<DesignObject>(page->GetChildren().at(0)) : nullptr;
        auto path = object ? std::dynamic_pointer_cast<Path>(object->GetObject()) : nullptr;
        return path ? path->GetPathStyle().fillColor : ColorInstance();
    };

    const size_t before = VytTest::LogText().size();
    auto loaded = std::make_unique<Loaded>();
    // Built without load() because the colour library has to stand beside the page element and not
    // within it.
    loaded->import.dom = TsvgTest::parse(document(
        outer + "<g tsvg:page=\"1\" width=\"200\" height=\"100\">" + placing("devicen.tsvg", map) +
        placing("devicen-unknown.tsvg", map) +
        placing("devicen-unmapped.tsvg", "<tsvg:color tsvg:col_locindex=\"8\" tsvg:col_index=\"4\"/>") + "</g>"));
    ASSERT_TRUE(loaded->import.dom);
    loaded->design = loaded->import.converter.Convert(loaded->import.dom->getDocumentElement(),
                                                      CommonUtils::String::UTF8ToUTF16(fixtures().dir + "/"));
    ASSERT_EQ(loaded->content().size(), 3u);
    // Component order has to hold: the values 1 and 0.5 belong to the first and second colorant,
    // so the names are compared as an ordered list.
    const ColorInstance mapped = fillOfPlacedPath(*loaded, 0);
    auto space = std::dynamic_pointer_cast<DeviceNColorSpace>(mapped.GetColorSpace());
    ASSERT_TRUE(space);
    EXPECT_EQ(space->GetColorantNames(), (std::vector<std::string>{"Outer Orange", "Outer Blue"}));
    // A colorant the placed library lacks, or whose index is not mapped,
    // leaves the colour empty with its reason logged.
    EXPECT_TRUE(fillOfPlacedPath(*loaded, 1).IsEmpty());
    EXPECT_TRUE(fillOfPlacedPath(*loaded, 2).IsEmpty());
    const std::string log = VytTest::LogText().substr(before);
    EXPECT_NE(log.find("Can't find deviceN colorant: Nowhere"), std::string::npos) << log;
    // The third file uses "Inner Orange", index 7, while its map holds only 8, so the message
    // carries the index that found no partner.
    EXPECT_NE(log.find("Can't find mapped deviceN colorant: 7"), std::string::npos) << log;
}
