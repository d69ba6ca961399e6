// Shadings, their functions and data, and tiling patterns read from
// templates into the design's colour manager.

#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Encoder.h"
#include "pdf/Filters/FlateParameters.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZRN;
using namespace ZRN::ConverterFromTSVG;
using TsvgTest::document;
using TsvgTest::encode;

namespace {

// Builds small templates as strings, imports them and checks the objects that reach the design.
// The helpers write a shading element, put it after a one-page group and convert the document,
// keeping the importer and the design together. A shading is then found in two steps: the
// converter's resources turn the template id into a resource id, and the colour manager turns that
// into the object. Bad shadings are expected to be logged and skipped, while bad pattern boxes and
// matrices are expected to throw.
const char* const Page = "<g tsvg:page=\"1\" width=\"10\" height=\"10\"/>";

// A shading element of the given type over DeviceRGB, with the identity as
// its matrix unless the attributes say otherwise.
std::string shading(const std::string& id, const std::string& attributes, const std::string& content = "") {
    // The default matrix is left out as soon as the attributes mention one, so the element never
    // carries the attribute twice. An empty value counts as a mention, which is how the "no
    // matrix" case below gets past the identity.
    return "<tsvg:shading tsvg:shading-id=\"" + id + "\" tsvg:shading-colorkind=\"1\" tsvg:shading-colorspace=\"2\" " +
           (attributes.find("shading-matrix") == std::string::npos ? "tsvg:shading-matrix=\"1,0,0,1,0,0\" " : "") +
           attributes + ">" + content + "</tsvg:shading>";
}

// With exponent 1 this is a straight blend from red to blue: an input of 0.5 gives 0.5,0,0.5.
const char* const Exponential =
    "<tsvg:shading-function tsvg:shading-function-type=\"2\" tsvg:shading-function-domain=\"0,1\" "
    "tsvg:shading-function-exp=\"1\" tsvg:shading-function-c0=\"1,0,0\" tsvg:shading-function-c1=\"0,0,1\"/>";

// The importer has to stay alive next to the design, because its converter holds the table from
// template ids to resource ids.
struct Loaded {
    TsvgTest::Import import;
    std::shared_ptr<Design> design;
    // Dereferences the design, so tests assert that the import returned one before calling this.
    std::shared_ptr<Shading> shading(const std::string& id) {
        return design->GetColorManager()->GetShading(import.converter.GetResources().GetShadingResource(id));
    }
};

// The page goes in front of the content, so callers pass only the elements they want to test.
std::unique_ptr<Loaded> load(const std::string& content) {
    auto loaded = std::make_unique<Loaded>();
    loaded->design = loaded->import.convert(document(std::string(Page) + content));
    return loaded;
}

// A null source or one of another class gives an empty vector, so a wrong source shows up as a
// failed comparison and not as a crash.
std::vector<uint8_t> bytesOf(const std::shared_ptr<PDF::DataSource>& source) {
    auto memory = std::dynamic_pointer_cast<PDF::MemoryDataSource>(source);
    std::vector<uint8_t> bytes;
    if (memory)
        memory->SwapData(bytes);
    return bytes;
}

} // namespace

TEST(TsvgShadings, AxialShadingComesWithItsPatternAndFunction) {
    auto loaded = load(shading("A", "tsvg:shading-type=\"2\" tsvg:shading-coords=\"0,0,100,0\" "
                                    "tsvg:shading-domain=\"0,1\" tsvg:shading-extend=\"true,false\" "
                                    "tsvg:shading-antialias=\"true\" tsvg:shading-matrix=\"2,0,0,2,5,6\"",
                               Exponential));
    ASSERT_TRUE(loaded->design);
    auto axial = std::dynamic_pointer_cast<AxialShading>(loaded->shading("A"));
    ASSERT_TRUE(axial);
    EXPECT_EQ(axial->GetCoords(), (std::vector<float>{0, 0, 100, 0}));
    EXPECT_EQ(axial->GetExtend(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(axial->GetAntiAlias());
    // Colour space 2, written by the helper, is DeviceRGB, hence three components.
    EXPECT_EQ(axial->GetColorSpace()->GetComponentsNumber(), 3);
    auto function = std::dynamic_pointer_cast<ExponentialFunction>(axial->GetFunction());
    ASSERT_TRUE(function);
    EXPECT_EQ(function->GetC1(), (std::vector<float>{0, 0, 1}));
    // The pattern is looked up by the shading's own global resource id, not by the template id
    // "A".
    auto pattern = loaded->design->GetColorManager()->GetShadingPattern(axial->GetGlobalResourceID());
    ASSERT_TRUE(pattern);
    // The template's matrix 2,0,0,2,5,6 ends up on the pattern. Index 4 is the horizontal shift,
    // 5, and index 0 the horizontal scale, 2.
    EXPECT_FLOAT_EQ(pattern->matrix.GetValue(4), 5);
    EXPECT_FLOAT_EQ(pattern->matrix.GetValue(0), 2);
}

TEST(TsvgShadings, FunctionsKeepTheirDefaultsAndNestedParts) {
    // Leaves out both end colours on purpose; the last checks of this test expect them to stay
    // empty and not be filled with defaults.
    const std::string constant = "<tsvg:shading-function tsvg:shading-function-type=\"2\" "
                                 "tsvg:shading-function-domain=\"0,1\" tsvg:shading-function-exp=\"1\"/>";
    // The type is written as " 3x" to show that the number is read from the front of the text.
    // This function is itself a part of the outer one and has two parts of its own.
    const std::string inner = "<tsvg:shading-function tsvg:shading-function-type=\" 3x\" "
                              "tsvg:shading-function-domain=\"0,1\" tsvg:shading-function-bounds=\"0.5\">" +
                              constant + constant + "</tsvg:shading-function>";
    // One bound at 0.5 splits the domain 0..1 into two intervals, so there are two parts, and the
    // encode array holds one pair for each.
    const std::string outer = "<tsvg:shading-function tsvg:shading-function-type=\"3\" "
                              "tsvg:shading-function-domain=\"0,1\" tsvg:shading-function-bounds=\"0.5\" "
                              "tsvg:shading-function-encode=\"0,1,0,1\">" +
                              inner + constant + "</tsvg:shading-function>";
    // The samples, split over indented pieces, then compressed.
    const std::string samples = encode(PDF::FilterType::Base64, encode(PDF::FilterType::FlateDecode, std::string("\x00\xff\x10\x20", 4)));
    // A 2 by 2 grid with one 8-bit output per sample needs 2*2*1 = 4 bytes. The Base64 text is cut
    // after five characters by a line break, blanks and an XML comment, so the reader must join
    // the text pieces and ignore the white space before it decodes and then inflates.
    const std::string sampled = "<tsvg:shading-function tsvg:shading-function-size=\"2,2\" "
                                "tsvg:shading-function-bitspersample=\"8\" tsvg:shading-function-range=\"0,1\">"
                                "<tsvg:shading-datasource tsvg:compressed=\"true\">\n   " +
                                samples.substr(0, 5) + "\n  <!-- split -->  " + samples.substr(5) +
                                "  \n</tsvg:shading-datasource></tsvg:shading-function>";
    auto loaded = load(shading("S", "tsvg:shading-type=\"2\"", outer) +
                       shading("F", "tsvg:shading-type=\"1\" tsvg:shading-domain=\"0,1,0,1\"", sampled) +
                       shading("E", "tsvg:shading-type=\"2\"", constant));
    ASSERT_TRUE(loaded->design);

    auto stitching = std::dynamic_pointer_cast<StitchingFunction>(loaded->shading("S")->GetFunction());
    ASSERT_TRUE(stitching);
    // The outer element has four functions below it: the nested one, that one's two parts and the
    // last constant. Collecting all descendants would give 4 here, not 2.
    ASSERT_EQ(stitching->GetFunctions().size(), 2u) << "only the direct parts";
    auto nested = std::dynamic_pointer_cast<StitchingFunction>(stitching->GetFunctions()[0]);
    ASSERT_TRUE(nested) << "a leading blank and trailing text leave type 3";
    EXPECT_EQ(nested->GetFunctions().size(), 2u);
    EXPECT_EQ(stitching->GetEncode(), (std::vector<float>{0, 1, 0, 1}));

    auto function = std::dynamic_pointer_cast<SampledFunction>(loaded->shading("F")->GetFunction());
    ASSERT_TRUE(function) << "no type reads as sampled";
    EXPECT_EQ(function->GetSize(), (std::vector<int32_t>{2, 2}));
    // The template gives no order, and 0 is what a missing one reads as.
    EXPECT_EQ(function->GetOrder(), 0);
    // The first sample is a zero byte, so this also shows that the data is not cut at a NUL.
    EXPECT_EQ(bytesOf(function->GetSamples()), (std::vector<uint8_t>{0x00, 0xff, 0x10, 0x20}));
    auto based = std::dynamic_pointer_cast<FunctionBasedShading>(loaded->shading("F"));
    ASSERT_TRUE(based);
    EXPECT_TRUE(based->GetMatrix().IsIdentity());

    auto exponential = std::dynamic_pointer_cast<ExponentialFunction>(loaded->shading("E")->GetFunction());
    ASSERT_TRUE(exponential);
    EXPECT_TRUE(exponential->GetC0().empty());
    EXPECT_TRUE(exponential->GetC1().empty());
}

TEST(TsvgShadings, MeshesReadTheirDataAndTheLatticeRowLength) {
    // Has no compressed attribute, so the bytes are only Base64-decoded and not inflated.
    const std::string data = "<tsvg:shading-datasource>" + encode(PDF::FilterType::Base64, "mesh") +
                             "</tsvg:shading-datasource>";
    auto loaded = load(shading("L", "tsvg:shading-type=\"5\" tsvg:shading-bitspercoordinate=\"16\" "
                                    "tsvg:shading-bitspercomponent=\"8\" tsvg:shading-verticesperrow=\"3\" "
                                    "tsvg:shading-bitsperflag=\"8\" tsvg:shading-decode=\"0,1,0,1,0,1,0,1,0,1\"",
                               data));
    ASSERT_TRUE(loaded->design);
    auto lattice = std::dynamic_pointer_cast<LatticeFormGouraudShading>(loaded->shading("L"));
    ASSERT_TRUE(lattice);
    // For a lattice this getter returns the vertices per row, 3, and not the 8 that the template
    // gives as bits per flag.
    EXPECT_EQ(lattice->GetBitsPerFlag(), 3);
    EXPECT_EQ(lattice->GetBitsPerCoordinate(), 16);
    // One minimum and maximum pair for x, for y and for each of the three colour components:
    // 2*(2+3) = 10.
    EXPECT_EQ(lattice->GetDecode().size(), 10u);
    EXPECT_EQ(bytesOf(lattice->GetData()), (std::vector<uint8_t>{'m', 'e', 's', 'h'}));
}

TEST(TsvgShadings, ABadShadingIsLoggedAndLeftOut) {
    // Several rows fail by omission: a missing colour space reads as 0, and a function without a
    // type is taken as sampled and then lacks its samples. The bad nested part shows that an error
    // inside a stitching function drops the whole shading. "AB*D" fails at Base64, since * is not
    // in its alphabet, while "plain" passes Base64 and fails only when inflated.
    const struct {
        const char* name;
        std::string element;
        const char* logged;
    } cases[] = {
        {"type 8", shading("X", "tsvg:shading-type=\"8\""), "Invalid shading type"},
        {"no type", shading("X", ""), "Invalid shading type"},
        {"no matrix", shading("X", "tsvg:shading-type=\"2\" tsvg:shading-matrix=\"\""), "Bad vector for matrix"},
        {"colour space 0",
         "<tsvg:shading tsvg:shading-id=\"X\" tsvg:shading-type=\"2\" tsvg:shading-colorkind=\"1\" "
         "tsvg:shading-matrix=\"1,0,0,1,0,0\"/>",
         "Invalid shading color space 0"},
        {"colour kind", "<tsvg:shading tsvg:shading-id=\"X\" tsvg:shading-type=\"2\" tsvg:shading-colorkind=\"2\"/>",
         "Invalid shading color kind 2"},
        {"unknown spot",
         "<tsvg:shading tsvg:shading-id=\"X\" tsvg:shading-type=\"2\" tsvg:shading-colorkind=\"3\" "
         "tsvg:shading-colorname=\"Nowhere\" tsvg:shading-matrix=\"1,0,0,1,0,0\"/>",
         "Can't resolve shading color space"},
        {"function type 4",
         shading("X", "tsvg:shading-type=\"2\"", "<tsvg:shading-function tsvg:shading-function-type=\"4\"/>"),
         "Invalid function type"},
        {"bad nested part",
         shading("X", "tsvg:shading-type=\"2\"",
                 "<tsvg:shading-function tsvg:shading-function-type=\"3\"><tsvg:shading-function "
                 "tsvg:shading-function-type=\"9\"/></tsvg:shading-function>"),
         "Invalid function type"},
        {"undecodable data",
         shading("X", "tsvg:shading-type=\"4\"", "<tsvg:shading-datasource>AB*D</tsvg:shading-datasource>"),
         "Decode exception"},
        {"data that does not inflate",
         shading("X", "tsvg:shading-type=\"4\"",
                 "<tsvg:shading-datasource tsvg:compressed=\"true\">" + encode(PDF::FilterType::Base64, "plain") +
                     "</tsvg:shading-datasource>"),
         "Exception: "},
        {"mesh without data", shading("X", "tsvg:shading-type=\"6\""), "Null data source"},
        {"samples without data", shading("X", "tsvg:shading-type=\"2\"", "<tsvg:shading-function/>"),
         "Invalid sampled function"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps growing over the tests, so its length is noted here and only the text
        // added by this case is searched.
        const size_t before = VytTest::LogText().size();
        // The good shading follows the bad one, so finding it proves that the import went on after
        // the error.
        auto loaded = load(c.element + shading("Good", "tsvg:shading-type=\"2\"", Exponential));
        ASSERT_TRUE(loaded->design) << "a bad shading never stops the import";
        // An empty resource id means that the shading was never recorded under its template id.
        EXPECT_TRUE(loaded->import.converter.GetResources().GetShadingResource("X").empty());
        EXPECT_TRUE(loaded->shading("Good"));
        const std::string log = VytTest::LogText().substr(before);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST(TsvgShadings, SpotAndDeviceNShadingsUseTheLibrarysSpaces) {
    // Two spot colours, both of kind 3, defined by CMYK values. The shadings below refer to them
    // by name only.
    const std::string library = R"(<metadata><tsvg:color_library>
        <tsvg:color tsvg:col_name="Orange" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="3"
                    tsvg:col_c="0" tsvg:col_m="0.5" tsvg:col_y="1" tsvg:col_k="0"/>
        <tsvg:color tsvg:col_name="Blue" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="4"
                    tsvg:col_c="1" tsvg:col_m="0.5" tsvg:col_y="0" tsvg:col_k="0"/>
      </tsvg:color_library></metadata>)";
    // Two values at each end, one for each of the two inks of the DeviceN shading.
    const std::string two = "<tsvg:shading-function tsvg:shading-function-type=\"2\" tsvg:shading-function-domain=\"0,1\" "
                            "tsvg:shading-function-c0=\"0,0\" tsvg:shading-function-c1=\"1,1\"/>";
    // These elements are written by hand because the helper fixes the colour kind at 1 and the
    // space at 2. Kind 3 names a single spot colour, kind 6 a comma-separated list.
    auto loaded = load(library +
                       "<tsvg:shading tsvg:shading-id=\"S\" tsvg:shading-type=\"2\" tsvg:shading-colorkind=\"3\" "
                       "tsvg:shading-colorname=\"Orange\" tsvg:shading-matrix=\"1,0,0,1,0,0\"/>"
                       "<tsvg:shading tsvg:shading-id=\"N\" tsvg:shading-type=\"2\" tsvg:shading-colorkind=\"6\" "
                       "tsvg:shading-colorname=\"Orange,Blue\" tsvg:shading-matrix=\"1,0,0,1,0,0\">" +
                       two + "</tsvg:shading>");
    ASSERT_TRUE(loaded->design);
    auto manager = loaded->design->GetColorManager();
    ASSERT_TRUE(loaded->shading("S"));
    // The shading must share the separation space that the manager holds for "Orange", not own a
    // copy.
    EXPECT_EQ(loaded->shading("S")->GetColorSpace(), manager->GetSeparationColorSpace("Orange", false));
    ASSERT_TRUE(loaded->shading("N"));
    EXPECT_EQ(loaded->shading("N")->GetColorSpace()->GetComponentsNumber(), 2);
}

TEST(TsvgShadings, ALaterShadingOfTheSameIdReplacesTheRecord) {
    // The two differ in type, 2 and then 3, so the type read back tells which one the id leads to.
    auto loaded = load(shading("Same", "tsvg:shading-type=\"2\" tsvg:shading-coords=\"0,0,1,0\"", Exponential) +
                       shading("Same", "tsvg:shading-type=\"3\" tsvg:shading-coords=\"0,0,0,0,0,1\"", Exponential));
    ASSERT_TRUE(loaded->design);
    auto second = loaded->shading("Same");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetShadingType(), 3);
}

TEST(TsvgPatterns, TilingPatternsAreFoundByTheirTemplateId) {
    auto loaded = load(R"(<pattern tsvg:pattern-id="T" tsvg:pattern-bbox="0,0,10,10" tsvg:pattern-matrix="1,0,0,1,3,4"
                                   tsvg:pattern-xstep="20" tsvg:pattern-ystep="30" tsvg:pattern-painttype="1"
                                   tsvg:pattern-tilingtype="2"><defs><g><path d="M 0 0 L 5 5"/></g></defs></pattern>
                          <pattern tsvg:pattern-id="Empty" tsvg:pattern-bbox="0,0,1,1" tsvg:pattern-matrix="1,0,0,1,0,0"/>)");
    ASSERT_TRUE(loaded->design);
    TsvgResources& resources = loaded->import.converter.GetResources();
    auto manager = loaded->design->GetColorManager();
    // The converter's resources hold patterns under "PAT_" plus the template id, so "T" is asked
    // for as "PAT_T".
    auto tiling = std::dynamic_pointer_cast<TilingPattern>(manager->GetPattern(resources.GetPatternResource("PAT_T")));
    ASSERT_TRUE(tiling);
    EXPECT_FLOAT_EQ(tiling->GetXStep(), 20);
    EXPECT_FLOAT_EQ(tiling->GetYStep(), 30);
    EXPECT_EQ(tiling->GetTilingType(), 2);
    EXPECT_FLOAT_EQ(tiling->GetBBox().x1, 10);
    // Index 5 of the matrix 1,0,0,1,3,4 is the vertical shift.
    EXPECT_FLOAT_EQ(tiling->matrix.GetValue(5), 4);
    ASSERT_TRUE(tiling->GetContent());
    EXPECT_EQ(tiling->GetContent()->GetChildren().size(), 1u);
    // The converter marks itself as inside a pattern while it reads the content; a flag left set
    // would affect whatever is converted next.
    EXPECT_FALSE(loaded->import.converter.IsInPattern()) << "the flag is restored";
    auto empty = std::dynamic_pointer_cast<TilingPattern>(manager->GetPattern(resources.GetPatternResource("PAT_Empty")));
    ASSERT_TRUE(empty);
    // A pattern without child elements is still registered, but its content is null, so users of a
    // tiling pattern have to check for that.
    EXPECT_FALSE(empty->GetContent());
}

TEST(TsvgPatterns, ABadPatternBoxOrMatrixFailsTheDocument) {
    // Each row is one number short: three for a box that needs four, then five for a matrix that
    // needs six. The other attribute is valid, so the message can only come from the short one.
    const struct {
        const char* attributes;
        const char* error;
    } cases[] = {
        {"tsvg:pattern-bbox=\"0,0,10\" tsvg:pattern-matrix=\"1,0,0,1,0,0\"", "Bad rect array"},
        {"tsvg:pattern-bbox=\"0,0,10,10\" tsvg:pattern-matrix=\"1,0,0,1,0\"", "Bad vector for matrix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TsvgTest::Import import;
        try {
            import.convert(document(std::string(Page) + "<pattern tsvg:pattern-id=\"P\" " + c.attributes + "/>"));
            // Reached only when the import returns normally, which would mean that the bad value
            // was accepted.
            ADD_FAILURE() << "no failure";
        } catch (const CommonUtils::Exception& e) {
            EXPECT_NE(e.getMessageUtf8().find(c.error), std::string::npos) << e.getMessageUtf8();
        }
    }
}
