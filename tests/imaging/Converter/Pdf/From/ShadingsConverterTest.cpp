/*
 * Checks the conversion of PDF shading dictionaries and streams into shadings held by the colour
 * manager. A test writes the objects into a small file or opens a corpus file, takes the
 * document's shading resource for an object and runs ShadingsConverter on it. The converter leaves
 * an id in the resource, and the shading is then fetched from the manager by that id. The tests
 * cover the keys of each shading type, the messages for bad input, and the reuse of a shading
 * already converted.
 */
#include "imaging/Converter/Pdf/From/ShadingsConverter.h"

#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Shading.h"

#include "ResourceImportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

using namespace ZRN;
using ZRN::ConverterFromPDF::ShadingsConverter;
using ResourceImportTest::thrown;

namespace {

// One input and three outputs, black to white, to suit DeviceRGB. It is used both inline as a
// /Function value and as an object of its own that shadings refer to.
const char* const rgbFunction = "<</FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0] /C1 [1 1 1]>>";

// Reading, conversion and lookup share the base fixture's context and manager, so shadings
// converted earlier in a test stay in the manager when another file is read.
class PdfImportShading : public ResourceImportTest::ImportFixture {
protected:
    // Null when the reader has not listed the object as a shading.
    std::shared_ptr<PDF::Shading> ResourceOf(int number) const {
        return m_document->FindShadingByObject(Object(number));
    }
    // The id has to be read after Convert, which sets it; before that a resource not yet converted
    // has an empty one.
    std::shared_ptr<Shading> ConvertResource(const std::shared_ptr<PDF::Shading>& resource) {
        ShadingsConverter(&m_context).Convert(resource);
        return m_manager->GetShading(resource->GetId());
    }
    // Object 5 of a file whose objects are given, converted as a shading.
    std::shared_ptr<Shading> ConvertFirst(const std::vector<std::string>& objects) {
        ReadPage("", objects);
        std::shared_ptr<PDF::Shading> resource = ResourceOf(5);
        // A resource is made by hand for an object the reader did not list, so that malformed
        // definitions reach the converter as well.
        if (!resource)
            resource = PDF::Shading::Create(m_document.get(), Object(5));
        return ConvertResource(resource);
    }
    // Reading runs inside the call too, so an exception from there would also be returned. Input
    // that converts gives "no exception".
    std::string FailureOf(const std::vector<std::string>& objects) {
        return thrown([&] { ConvertFirst(objects); });
    }
};

// Null when the shading is of another kind or is itself null, so one ASSERT_TRUE after it covers
// both.
template <class Kind>
std::shared_ptr<Kind> as(const std::shared_ptr<Shading>& shading) {
    return std::dynamic_pointer_cast<Kind>(shading);
}

} // namespace

TEST_F(PdfImportShading, AxialMinimal) {
    auto shading = as<AxialShading>(ConvertFirst(
        {std::string("<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function ") + rgbFunction + ">>"}));
    ASSERT_TRUE(shading);
    EXPECT_EQ(2, shading->GetShadingType());
    EXPECT_EQ(m_manager->GetColorSpace("DeviceRGB"), shading->GetColorSpace());
    EXPECT_EQ((std::vector<float>{0, 0, 100, 0}), shading->GetCoords());
    // Absent optional keys stay empty. The defaults of the PDF format, [0 1] for Domain and [false
    // false] for Extend, are not filled in.
    EXPECT_TRUE(shading->GetDomain().empty());
    EXPECT_TRUE(shading->GetExtend().empty());
    EXPECT_FALSE(shading->GetAntiAlias());
    EXPECT_TRUE(shading->GetBBox().IsEmpty());
    // A /Function that is a single function is found here and leaves the list empty; an array
    // fills the list and leaves this null, as the radial test shows.
    EXPECT_TRUE(shading->GetFunction());
    EXPECT_TRUE(shading->GetFunctions().empty());
}

TEST_F(PdfImportShading, RadialWithEveryKey) {
    auto shading = as<RadialShading>(ConvertFirst({
        "<</ShadingType 3 /ColorSpace 6 0 R /Coords [0 0 10 0 0 50] /Domain [0 2] /Extend [true false]"
        " /BBox [0 0 50 60] /AntiAlias true /Background [1] /Function [7 0 R 7 0 R 8 0 R]>>",
        "[/Separation /Spot#201 /DeviceCMYK 7 0 R]",
        "<</FunctionType 2 /Domain [0 1] /N 1 /C0 [0] /C1 [1]>>",
        "<</FunctionType 2 /Domain [0 1] /N 2 /C0 [0] /C1 [1]>>",
    }));
    ASSERT_TRUE(shading);
    EXPECT_EQ(3, shading->GetShadingType());
    auto space = std::dynamic_pointer_cast<SeparationColorSpace>(shading->GetColorSpace());
    ASSERT_TRUE(space);
    // In a PDF name #20 stands for a space, so /Spot#201 reads as "Spot", a space and "1".
    EXPECT_EQ("Spot 1", space->GetColorantName());
    // The document's colour-space resource is the one converted.
    EXPECT_EQ(space, m_manager->GetColorSpace(m_document->FindColorSpaceByObject(Object(6))->GetId()));
    EXPECT_EQ((std::vector<float>{0, 0, 10, 0, 0, 50}), shading->GetCoords());
    EXPECT_EQ((std::vector<float>{0, 2}), shading->GetDomain());
    EXPECT_EQ((std::vector<bool>{true, false}), shading->GetExtend());
    EXPECT_TRUE(shading->GetAntiAlias());
    const Rect box = shading->GetBBox();
    EXPECT_EQ((std::vector<float>{0, 0, 50, 60}), (std::vector<float>{box.x0, box.y0, box.x1, box.y1}));
    EXPECT_FALSE(shading->GetFunction());
    ASSERT_EQ(3u, shading->GetFunctions().size());
    // Object 7 is named twice in the array and must give one shared function. Object 8 differs in
    // its exponent and gives another.
    EXPECT_EQ(shading->GetFunctions()[0], shading->GetFunctions()[1]);
    EXPECT_NE(shading->GetFunctions()[1], shading->GetFunctions()[2]);
}

TEST_F(PdfImportShading, FunctionBasedKeepsDomainAndMatrix) {
    auto shading = as<FunctionBasedShading>(ConvertFirst(
        {"<</ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 0 1] /Matrix [2 0 0 2 10 10] /Function 6 0 R>>",
         "stream:/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]|{ add 2 div }"}));
    ASSERT_TRUE(shading);
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1}), shading->GetDomain());
    EXPECT_EQ(Matrix(2, 0, 0, 2, 10, 10), shading->GetMatrix());
    // The function's own type decides the class: a type 4 stream becomes a PostScriptFunction.
    EXPECT_TRUE(std::dynamic_pointer_cast<PostScriptFunction>(shading->GetFunction()));

    // A second file is read over the same context, this time without Domain and Matrix: the domain
    // stays empty and the matrix equals a default one.
    shading = as<FunctionBasedShading>(
        ConvertFirst({"<</ShadingType 1 /ColorSpace /DeviceGray /Function 6 0 R>>",
                      "stream:/FunctionType 4 /Domain [0 1 0 1] /Range [0 1]|{ add 2 div }"}));
    ASSERT_TRUE(shading);
    EXPECT_TRUE(shading->GetDomain().empty());
    EXPECT_EQ(Matrix(), shading->GetMatrix());
}

TEST_F(PdfImportShading, MeshTypesKeepTheirDataEncoded) {
    // The extra key is the one that differs between the mesh types: type 5 has no edge flags and
    // gives the length of its rows instead.
    struct Case {
        int type;
        const char* extraKey;
        const std::type_info& kind;
    } cases[] = {
        {4, "BitsPerFlag", typeid(FreeFormGouraudShading)},
        {5, "VerticesPerRow", typeid(LatticeFormGouraudShading)},
        {6, "BitsPerFlag", typeid(CoonsPatchShading)},
        {7, "BitsPerFlag", typeid(TensorProductPatchShading)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The cast goes to the common base so that one body serves all four types; the typeid
        // check below then pins down the exact class.
        auto shading = as<MeshShading>(ConvertFirst(
            {"stream:/ShadingType " + std::to_string(c.type) +
             " /ColorSpace /DeviceCMYK /Decode [0 100 0 100 0 1 0 1 0 1 0 1] /BitsPerCoordinate 16"
             " /BitsPerComponent 8 /" + c.extraKey + " 2 /Filter /ASCIIHexDecode|0001 0002 FF>"}));
        ASSERT_TRUE(shading);
        EXPECT_EQ(c.kind, typeid(*shading));
        EXPECT_EQ(c.type, shading->GetShadingType());
        // One pair each for x and y and one for each of the four CMYK components: 2 * (2 + 4) =
        // 12.
        EXPECT_EQ(12u, shading->GetDecode().size());
        EXPECT_EQ(16, shading->GetBitsPerCoordinate());
        EXPECT_EQ(8, shading->GetBitsPerComponent());
        // Holds for type 5 as well, though its 2 was written as VerticesPerRow: the mesh keeps
        // both keys in the same value.
        EXPECT_EQ(2, shading->GetBitsPerFlag());
        EXPECT_FALSE(shading->HasFunction());
        ASSERT_TRUE(shading->GetData());
        // The filter is recorded but not applied. Decoded, the data would be the five bytes 00 01
        // 00 02 FF; what is read back is the hex text with its blanks and end mark.
        EXPECT_EQ(1u, shading->GetData()->GetFilters().size());
        std::vector<uint8_t> scratch;
        const std::vector<uint8_t>& raw = shading->GetData()->ReadBytes(scratch);
        EXPECT_EQ("0001 0002 FF>", std::string(raw.begin(), raw.end()));
    }
    // A mesh may carry a function too.
    auto withFunction = ConvertFirst({"stream:/ShadingType 6 /ColorSpace /DeviceGray /Decode [0 1 0 1 0 1]"
                                      " /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 /Function 6 0 R|",
                                      "<</FunctionType 2 /Domain [0 1] /N 1>>"});
    // The stream is empty and the function leaves out C0 and C1, and neither stops the conversion.
    // Decode has six numbers, for x, y and one further value.
    ASSERT_TRUE(withFunction);
    EXPECT_TRUE(withFunction->GetFunction());
}

TEST_F(PdfImportShading, BadShadingsFailWithTheirMessages) {
    // The three fragments have no "<<" or "stream:", so a row can wrap them either way and append
    // the key it spoils. Object 6 is the function.
    const std::string axial = "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function 6 0 R";
    const std::string radial = "/ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 1 0 0 2] /Function 6 0 R";
    // Leaves out ShadingType and the key that depends on it, which the rows supply or omit. Ten
    // Decode numbers serve x, y and three RGB components.
    const std::string mesh = "/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1 0 1 0 1] /BitsPerCoordinate 8"
                             " /BitsPerComponent 8";
    // Many keys fail in two ways. A value of the wrong kind, such as /BBox 1 or /Extend true,
    // gives the message that names the key. An array with bad contents, such as /BBox [0 0 1] or
    // /Extend [1 0], gets past that check and gives the more general message of the code that
    // reads it. Rows that cut axial at "/Function" put a bad function in place of the good one.
    struct Case {
        std::string shading;
        std::string message;
    } cases[] = {
        {"<</ShadingType 8 /ColorSpace /DeviceRGB>>", "Invalid ShadingType 8"},
        {"<</ShadingType 0 /ColorSpace /DeviceRGB>>", "Invalid ShadingType 0"},
        {"<</ShadingType 2.0 /ColorSpace /DeviceRGB>>", "Can't be converted to int"},
        {"<</ShadingType 2 /Coords [0 0 1 0] /Function 6 0 R>>", "Unknown ColorSpace"},
        {"<</ShadingType 2 /ColorSpace 3 /Coords [0 0 1 0] /Function 6 0 R>>", "Unknown ColorSpace"},
        {"<</ShadingType 2 /ColorSpace [/Foo] /Coords [0 0 1 0] /Function 6 0 R>>", "Invalid color space name"},
        {"<<" + axial + " /BBox 1>>", "Shading: Bad BBox"},
        {"<<" + axial + " /BBox [0 0 1]>>", "Bad rect array"},
        {"<<" + axial + " /AntiAlias 1>>", "Can't be converted to bool"},
        {"<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0]>>", "Shading: Bad Function"},
        {"<</ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 1 0 0 2]>>", "Shading: Bad Function"},
        {"<</ShadingType 1 /ColorSpace /DeviceRGB>>", "Shading: Bad Function"},
        {"<<" + axial.substr(0, axial.find("/Function")) + "/Function [6 0 R 1]>>", "Shading: Bad Function"},
        {"<<" + axial.substr(0, axial.find("/Function")) + "/Function <</FunctionType 9>> >>",
         "Invalid FunctionType"},
        {"<</ShadingType 2 /ColorSpace /DeviceRGB /Function 6 0 R>>", "AxialShading: Bad Coords"},
        {"<</ShadingType 3 /ColorSpace /DeviceRGB /Function 6 0 R /Coords 1>>", "RadialShading: Bad Coords"},
        {"<<" + axial + " /Domain 1>>", "AxialShading: Bad Domain"},
        {"<<" + radial + " /Domain /D>>", "RadialShading: Bad Domain"},
        {"<<" + axial + " /Extend true>>", "AxialShading: Bad Extend"},
        {"<<" + radial + " /Extend true>>", "RadialShading: Bad Extend"},
        {"<<" + axial + " /Extend [1 0]>>", "Can't be converted to bool"},
        {"<</ShadingType 1 /ColorSpace /DeviceRGB /Function 6 0 R /Domain 1>>", "FunctionBasedShading: Bad Domain"},
        {"<</ShadingType 1 /ColorSpace /DeviceRGB /Function 6 0 R /Matrix [1 0 0 1 0]>>", "Bad vector for matrix"},
        {"<</ShadingType 1 /ColorSpace /DeviceRGB /Function 6 0 R /Matrix /M>>", "FunctionBasedShading: Bad Matrix"},
        // Decode and the bit widths are read before the object must be a stream.
        {"<</ShadingType 4 " + mesh + " /BitsPerFlag 8>>", "Mesh: Not a stream"},
        {"<</ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8>>", "Mesh: Bad Decode"},
        {"<</ShadingType 4 /ColorSpace /DeviceRGB /Decode [0 1] /BitsPerCoordinate 8.0>>",
         "Can't be converted to int"},
        {"stream:/ShadingType 4 /ColorSpace /DeviceRGB /Decode [0 1] /BitsPerComponent 8|",
         "Mesh: Bad BitsPerCoordinate"},
        {"stream:/ShadingType 6 /ColorSpace /DeviceRGB /Decode [0 1] /BitsPerCoordinate 8|",
         "Mesh: Bad BitsPerComponent"},
        {"stream:/ShadingType 7 " + mesh + "|", "Mesh: Bad BitsPerFlag"},
        {"stream:/ShadingType 5 " + mesh + " /BitsPerFlag 8|", "Mesh: Bad VerticesPerRow"},
        {"<</ColorSpace /DeviceRGB>>", "Shading: Bad ShadingType"},
    };
    // Each row is read as a new file, but the context and the manager stay, so a failure must
    // leave them fit for the next row. The definition is printed to tell the rows apart.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, FailureOf({c.shading, rgbFunction})) << c.shading;

    // A Coons patch mesh needs no function.
    auto coons = ConvertFirst({"stream:/ShadingType 6 " + mesh + " /BitsPerFlag 8|"});
    ASSERT_TRUE(coons);
    // For types 1 to 3 the same omission is the error "Shading: Bad Function".
    EXPECT_FALSE(coons->HasFunction());
}

TEST_F(PdfImportShading, EachShadingIsConvertedOnceWithItsColorSpace) {
    const std::string shading =
        std::string("<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function ") + rgbFunction + ">>";
    // Objects 5 and 6 are equal, 7 lacks Coords and 8 is its function. The page's resources name
    // none of them, so the test relies on the reader listing shadings from the file's objects.
    ReadPage("", {shading, shading, "<</ShadingType 2 /ColorSpace /DeviceRGB /Function 8 0 R>>", rgbFunction});
    std::shared_ptr<Shading> first = ConvertResource(ResourceOf(5));
    ASSERT_TRUE(first);
    const std::string id = ResourceOf(5)->GetId();
    // The id left in the resource is the shading's own global id, the key under which the manager
    // holds it.
    EXPECT_EQ(first->GetGlobalResourceID(), id);

    // The shading colour space that stands for it.
    std::shared_ptr<ColorSpace> space =
        m_manager->GetColorSpace(ShadingColorSpace::Create(first)->GetGlobalResourceID());
    // The lookup key was taken from a ShadingColorSpace made on the spot, so finding one shows
    // that its id follows from the shading and not from the instance.
    auto shadingSpace = std::dynamic_pointer_cast<ShadingColorSpace>(space);
    ASSERT_TRUE(shadingSpace);
    EXPECT_EQ(first, shadingSpace->GetShading());

    // An equal definition gets the same id; the manager keeps the first.
    EXPECT_EQ(first, ConvertResource(ResourceOf(6)));
    // Compared after the conversion above, which is what gives object 6 its id.
    EXPECT_EQ(id, ResourceOf(6)->GetId());

    // A failure leaves the id empty and adds nothing; once an id is set,
    // the shading is not looked at again.
    std::shared_ptr<PDF::Shading> bad = ResourceOf(7);
    ASSERT_TRUE(bad);
    EXPECT_EQ("AxialShading: Bad Coords", thrown([&] { ShadingsConverter(&m_context).Convert(bad); }));
    EXPECT_TRUE(bad->GetId().empty());
    // Borrows the id of the good shading. The dictionary is as bad as before, so the silence that
    // follows shows that the id is checked first.
    bad->SetId(id);
    EXPECT_EQ("no exception", thrown([&] { ShadingsConverter(&m_context).Convert(bad); }));
}

TEST_F(PdfImportShading, NullShadingDictionary) {
    // An array in place of a dictionary. The resource is built directly, since there is no need to
    // ask whether the reader lists such an object.
    ReadPage("", {"[1 2]"});
    EXPECT_EQ("Null shading dictionary", thrown([&] {
                  ShadingsConverter(&m_context).Convert(PDF::Shading::Create(m_document.get(), Object(5)));
              }));
}

// Shadings of real files against what `qpdf --show-object` prints for them.
TEST_F(PdfImportShading, CorpusAxialWithStitchedSamples) {
    // A shading pattern that carries the shading keys itself: the reader
    // lists it as a shading.
    ASSERT_NO_FATAL_FAILURE(ReadCorpus("shading/pdfium__bug_42271010.pdf"));
    // Object 7 must be listed by the reader here; there is no fallback to a resource made by hand
    // as in ConvertFirst.
    std::shared_ptr<PDF::Shading> resource = ResourceOf(7);
    ASSERT_TRUE(resource);
    auto shading = as<AxialShading>(ConvertResource(resource));
    ASSERT_TRUE(shading);
    EXPECT_EQ(m_manager->GetColorSpace("DeviceRGB"), shading->GetColorSpace());
    EXPECT_EQ((std::vector<float>{100, 200, 100, 0}), shading->GetCoords());
    EXPECT_EQ((std::vector<bool>{true, true}), shading->GetExtend());
    EXPECT_TRUE(shading->GetDomain().empty());
    auto function = std::dynamic_pointer_cast<StitchingFunction>(shading->GetFunction());
    ASSERT_TRUE(function);
    // Five functions need four bounds and five Encode pairs, hence the 10 below. The repeated 0.5
    // is kept: it leaves the third function an interval of no width, where the colour can jump.
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, 0.5f, 0.75f}), function->GetBounds());
    EXPECT_EQ(10u, function->GetEncode().size());
    ASSERT_EQ(5u, function->GetFunctions().size());
    auto first = std::dynamic_pointer_cast<SampledFunction>(function->GetFunctions()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ((std::vector<int32_t>{2}), first->GetSize());
    EXPECT_EQ(8, first->GetBitsPerSample());
    EXPECT_EQ(6u, first->GetRange().size());
    ASSERT_TRUE(first->GetSamples());
    // Two samples of three outputs, as the six Range numbers make three pairs, at 8 bits each: 2 *
    // 3 * 8 = 48 bits, or 6 bytes.
    EXPECT_EQ(6, first->GetSamples()->GetSize());
}

TEST_F(PdfImportShading, CorpusLatticeWithoutDecodeFails) {
    // An ASSERT that fails inside ReadCorpus returns from that method only. The wrapper ends the
    // test as well, before it uses a document that was not read.
    ASSERT_NO_FATAL_FAILURE(ReadCorpus("shading/pdfium__bug_547706.pdf"));
    // Must be fatal, as the next check takes the first element of the list.
    ASSERT_EQ(1u, m_document->GetShadings().size());
    EXPECT_EQ("Mesh: Bad Decode", thrown([&] { ConvertResource(m_document->GetShadings()[0]); }));
}

// A 1.8 MB book chapter: every shading it lists (316 of type 4, 30 of type
// 7, all in DeviceRGB, as qpdf counts them) converts.
TEST_F(PdfImportShading, CorpusGeoTopoShadings) {
    // Only the variable's presence counts, so even a value of 0 turns the test on.
    if (!std::getenv("VYT_SLOW_TESTS"))
        GTEST_SKIP() << "set VYT_SLOW_TESTS to read the files over 1 MB";
    ASSERT_NO_FATAL_FAILURE(ReadCorpus("shading/pypdf__GeoTopo-komprimiert.pdf"));
    std::map<int, int> types;
    for (const auto& resource : m_document->GetShadings()) {
        // An exception here is not caught and fails the test, so each listed shading has to
        // convert.
        std::shared_ptr<Shading> shading = ConvertResource(resource);
        ASSERT_TRUE(shading);
        EXPECT_EQ(m_manager->GetColorSpace("DeviceRGB"), shading->GetColorSpace());
        // Counts resources and not distinct shadings: equal definitions share one object in the
        // manager but are counted each time.
        ++types[shading->GetShadingType()];
    }
    // Comparing the whole map also rules out other types; the counts add up to 346 resources.
    EXPECT_EQ((std::map<int, int>{{4, 316}, {7, 30}}), types);
}
