/*
 * Checks how shadings and the fills that paint them are exported to PDF. The first half builds a
 * shading in the design model, converts its definition, fetches the written object through the
 * document's registry and compares its keys as text. The fill tests then look at the operators,
 * resources, messages and log lines that painting produces, which needs the definition to be
 * written before the fill. The last half writes the same shadings by hand with the PDF layer,
 * renders both files and compares the pixels. Both halves share the mesh byte builders, so a
 * change to those bytes reaches both sides.
 */
#include "ExportTestSupport.h"

#include "../../../Objects/Functions/FunctionTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingFillConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingsConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/PathConverter.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/Shading.h"
#include "pdf/Generating/DocumentGenerator.h"
#include "pdf/Parsing/DictionaryParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>

using namespace ExportTest;
using ProcessorTest::Bytes;
using ProcessorTest::decoded;
using ProcessorTest::memoryOf;
using ZRN::ConverterToPDFNew::ShadingsConverter;

namespace {

// The written shading object, found through the document's registry.
std::shared_ptr<PDF::Dictionary> writtenShading(Fixture& f, Shading& shading) {
    // The lookup goes by resource ID, so ConvertDefinition must have run on this same shading
    // object. Null comes back when nothing is registered for it.
    auto written = f.context.document->FindShadingByName(shading.GetGlobalResourceID());
    if (!written)
        return nullptr;
    // The registry entry holds a reference, so the object itself comes from the cross-reference
    // table, generation first and number second. For a mesh it is a stream, which the caller can
    // cast back from the dictionary.
    auto reference = PDF::ObjectCast<PDF::Reference>(written->GetObject());
    return reference ? PDF::ObjectCast<PDF::Dictionary>(f.context.document->GetCrossReferenceTable()->GetObject(
                           reference->GetGeneration(), reference->GetNumber()))
                     : nullptr;
}

// The written keys with references shown as "R" and without the colour
// space, which the colour-space writer decides.
std::string keysOf(const std::shared_ptr<PDF::Dictionary>& written) {
    // A readable word in place of null lets the comparison fail with a message rather than stop
    // the test program.
    if (!written)
        return "(none)";
    std::string text;
    // The keys come out in the order the dictionary iterates them, and the expected texts list
    // them alphabetically.
    for (const auto& entry : written->GetEntries())
        if (entry.first != "Length" && entry.first != "ColorSpace")
            text += (text.empty() ? "/" : " /") + entry.first + " " + show(entry.second);
    // Object numbers depend on what was written earlier, so "12 0 R" becomes "R", and an array of
    // three references becomes "[R R R]". The pattern matches generation 0 only.
    return std::regex_replace("<<" + text + ">>", std::regex("[0-9]+ 0 R"), "R");
}

// x y r g b vertices of 8 bits each; the flag byte first when given.
Bytes vertex(int flag, int x, int y, int r, int g, int b) {
    // A negative flag means no flag byte: vertex(1, 100, 100, 255, 255, 255) gives six bytes, the
    // same call with -1 gives five. Values have to lie in 0 to 255, since the cast would wrap
    // larger ones.
    Bytes bytes;
    if (flag >= 0)
        bytes.push_back(uint8_t(flag));
    for (int value : {x, y, r, g, b})
        bytes.push_back(uint8_t(value));
    return bytes;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Over a 100 x 100 square in RGB: coordinates and colours of 8 bits.
template <class T>
std::shared_ptr<T> mesh(const std::shared_ptr<ColorSpace>& space, int flagOrRow, const Bytes& data) {
    auto shading = T::Create();
    shading->SetColorSpace(space);
    shading->SetBitsPerCoordinate(8);
    shading->SetBitsPerComponent(8);
    // One setter serves two meanings. For a lattice mesh the number is the count of vertices per
    // row, and the converter writes it as VerticesPerRow; for the other meshes it is the width of
    // the flag in bits.
    shading->SetBitsPerFlag(flagOrRow);
    // Coordinates decode to their own byte value, so byte 100 is 100 page units, while colour byte
    // 255 becomes 1. The three 0 1 pairs mean the colour space must have three components.
    shading->SetDecode({0, 255, 0, 255, 0, 1, 0, 1, 0, 1});
    shading->SetData(memoryOf(data));
    return shading;
}

// Two triangles covering the square, corners red, green, blue, white: the
// fourth vertex makes a triangle with the last two.
Bytes triangles() {
    return join({vertex(0, 0, 0, 255, 0, 0), vertex(0, 100, 0, 0, 255, 0), vertex(0, 0, 100, 0, 0, 255),
                 vertex(1, 100, 100, 255, 255, 255)});
}

// The same four corners as triangles(), but without flags and as two rows of two: (0,0) (100,0),
// then (0,100) (100,100). This fits only a row length of 2.
Bytes lattice() {
    return join({vertex(-1, 0, 0, 255, 0, 0), vertex(-1, 100, 0, 0, 255, 0), vertex(-1, 0, 100, 0, 0, 255),
                 vertex(-1, 100, 100, 255, 255, 255)});
}

// One patch over the square: a flag, the control points (12 for a Coons
// patch, 16 for a tensor patch), the four corner colours.
Bytes patch(bool tensor) {
    // Flag 0 starts a new patch that borrows no edge from an earlier one, so the full set of
    // points and colours must follow.
    Bytes bytes = {0};
    // The points walk round the edge at thirds: up the left side, along the top, down the right
    // side and back along the bottom. The order is part of the format, so moving a pair bends the
    // patch.
    const int boundary[12][2] = {{0, 0},   {0, 33},   {0, 67},  {0, 100},  {33, 100}, {67, 100},
                                 {100, 100}, {100, 67}, {100, 33}, {100, 0}, {67, 0},   {33, 0}};
    for (const auto& point : boundary) {
        bytes.push_back(uint8_t(point[0]));
        bytes.push_back(uint8_t(point[1]));
    }
    // The four inner points, (33,33) (33,67) (67,67) (67,33), must stand between the boundary and
    // the colours.
    if (tensor)
        for (int inner : {33, 33, 33, 67, 67, 67, 67, 33})
            bytes.push_back(uint8_t(inner));
    // Colours follow the corners in the order of the walk: red at (0,0), green at (0,100), blue at
    // (100,100), yellow at (100,0). A Coons patch is thus 1 + 24 + 12 = 37 bytes, a tensor patch
    // 45.
    for (int value : {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0})
        bytes.push_back(uint8_t(value));
    return bytes;
}

// The program leaves its inputs x and y on the stack and pushes 0.5, so two inputs give three
// outputs: (0.2, 0.7) becomes the colour (0.2, 0.7, 0.5). The range needs three pairs to match.
std::shared_ptr<PostScriptFunction> xyHalf() {
    auto function = PostScriptFunction::Create();
    function->SetDomain({0, 1, 0, 1});
    function->SetRange({0, 1, 0, 1, 0, 1});
    function->SetProgram(VytTest::MemorySource("{ 0.5 }"));
    return function;
}

// One shading of each type over the page square 0 0 100 100.
std::shared_ptr<Shading> shadingOfType(Fixture& f, int type) {
    // Numbers other than 1 to 6 end in the tensor patch, so callers keep to 1 to 7. The values in
    // these branches are repeated in directShading, and the render test depends on the two
    // agreeing.
    switch (type) {
    case 1: {
        auto shading = FunctionBasedShading::Create();
        shading->SetColorSpace(f.rgb());
        shading->SetDomain({0, 1, 0, 1});
        // Scales the unit-square domain to the whole page; with the identity matrix the shading
        // would cover one unit in the corner.
        shading->SetMatrix(Matrix(100, 0, 0, 100, 0, 0));
        shading->SetFunction(xyHalf());
        return shading;
    }
    case 2: {
        auto shading = f.axial(f.rgb(), Fixture::ramp({1, 0, 0}, {0, 0, 1}));
        // The axis stops 10 units short of both sides, so the strips at x below 10 and above 90
        // are painted only because both ends extend, in plain red and plain blue.
        shading->SetCoords({10, 0, 90, 0});
        shading->SetExtend({true, true});
        return shading;
    }
    case 3: {
        auto shading = RadialShading::Create();
        shading->SetColorSpace(f.rgb());
        shading->SetFunction(Fixture::ramp({1, 1, 0}, {0, 0.5f, 1}));
        // Grows from a point in the centre to a circle of radius 50 that touches the page edges.
        // The page corners lie about 70.7 from the centre and get colour only through the
        // extension of the outer end.
        shading->SetCoords({50, 50, 0, 50, 50, 50});
        shading->SetExtend({false, true});
        return shading;
    }
    case 4:
        return mesh<FreeFormGouraudShading>(f.rgb(), 8, triangles());
    case 5:
        return mesh<LatticeFormGouraudShading>(f.rgb(), 2, lattice());
    case 6:
        return mesh<CoonsPatchShading>(f.rgb(), 8, patch(false));
    default:
        return mesh<TensorProductPatchShading>(f.rgb(), 8, patch(true));
    }
}

// One row of the table: a builder that is run later, with the fixture of the running test, and the
// text keysOf must give for the result.
struct ShadingCase {
    const char* name;
    std::function<std::shared_ptr<Shading>(Fixture&)> build;
    const char* expected;
};

const ShadingCase shadingCases[] = {
    {"an axial shading without domain, extend and box: AntiAlias even when false",
     [](Fixture& f) {
         auto shading = f.axial(f.rgb(), Fixture::ramp({0, 0, 0}, {1, 1, 1}));
         shading->SetCoords({0, 0, 100, 0});
         return shading;
     },
     "<</AntiAlias false /Coords [0 0 100 0] /Function R /ShadingType 2>>"},
    {"a radial shading with domain, extend, box and anti-aliasing",
     [](Fixture& f) {
         // The cast is unchecked and holds because type 3 builds a RadialShading; it gives access
         // to the setters the base type may not offer.
         auto shading = std::static_pointer_cast<RadialShading>(shadingOfType(f, 3));
         shading->SetDomain({0, 2});
         shading->SetBBox(Rect(1, 2, 30, 40));
         shading->SetAntiAlias(true);
         return shading;
     },
     "<</AntiAlias true /BBox [1 2 30 40] /Coords [50 50 0 50 50 50] /Domain [0 2] "
     "/Extend [false true] /Function R /ShadingType 3>>"},
    {"a list of three functions is an array of three references",
     [](Fixture& f) {
         // The single function is left null, and three functions of one output each take its
         // place, one per component of the RGB space.
         auto shading = f.axial(f.rgb(), nullptr);
         shading->SetCoords({0, 0, 1, 0});
         shading->SetFunctions({Fixture::ramp({0}, {1}), Fixture::ramp({1}, {0}), Fixture::ramp({0}, {0.5f})});
         return shading;
     },
     "<</AntiAlias false /Coords [0 0 1 0] /Function [R R R] /ShadingType 2>>"},
    {"a function-based shading with the identity matrix still has Matrix",
     [](Fixture& f) {
         // Neither domain nor matrix is set here. The expected text has no Domain, yet it does
         // have Matrix.
         auto shading = FunctionBasedShading::Create();
         shading->SetColorSpace(f.rgb());
         shading->SetFunction(xyHalf());
         return shading;
     },
     "<</AntiAlias false /Function R /Matrix [1 0 0 1 0 0] /ShadingType 1>>"},
    {"a free-form mesh is a stream with its bit widths, decode and flag width",
     [](Fixture& f) { return shadingOfType(f, 4); },
     "<</AntiAlias false /BitsPerComponent 8 /BitsPerCoordinate 8 /BitsPerFlag 8 "
     "/Decode [0 255 0 255 0 1 0 1 0 1] /ShadingType 4>>"},
    {"a lattice mesh has VerticesPerRow in place of the flag width",
     [](Fixture& f) { return shadingOfType(f, 5); },
     "<</AntiAlias false /BitsPerComponent 8 /BitsPerCoordinate 8 /Decode [0 255 0 255 0 1 0 1 0 "
     "1] /ShadingType 5 /VerticesPerRow 2>>"},
    {"a tensor patch mesh with a function",
     [](Fixture& f) {
         auto shading = shadingOfType(f, 7);
         shading->SetFunction(Fixture::ramp({0, 0, 0}, {1, 1, 1}));
         return shading;
     },
     "<</AntiAlias false /BitsPerComponent 8 /BitsPerCoordinate 8 /BitsPerFlag 8 "
     "/Decode [0 255 0 255 0 1 0 1 0 1] /Function R /ShadingType 7>>"},
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it, a failure would print the raw bytes of the struct.
void PrintTo(const ShadingCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportShading : public ::testing::TestWithParam<ShadingCase> {};

TEST_P(PdfExportShading, WritesTheKeysOfItsType) {
    Fixture f;
    std::shared_ptr<Shading> shading = GetParam().build(f);
    ShadingsConverter(&f.context).ConvertDefinition(shading);
    auto written = writtenShading(f, *shading);
    // Comes before the null check because keysOf copes with null, so a missing shading is reported
    // together with the expected keys.
    EXPECT_EQ(GetParam().expected, keysOf(written)) << GetParam().name;
    ASSERT_TRUE(written);
    // The colour space is what the colour-space writer names it by.
    EXPECT_EQ(show(ConverterToPDFNew::ColorSpacesConverter(&f.context).ConvertUsing(shading->GetColorSpace())),
              show(written->Get("ColorSpace", false, false)));
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfExportShading, ::testing::ValuesIn(shadingCases),
                         [](const ::testing::TestParamInfo<ShadingCase>& info) {
                             // Test names may hold only letters, digits and underscores, which the
                             // descriptive case names do not keep to, so the index is used.
                             // Inserting a row renumbers the cases after it.
                             return "Case" + std::to_string(info.index);
                         });

TEST(PdfExportShadingMesh, DataIsCopiedByteForByteWithItsFilters) {
    Fixture f;
    auto shading = shadingOfType(f, 6);
    // Hex text that decodes to 0, 255, 16. Its mixed case and the space inside would be lost if
    // the data were decoded and encoded afresh, so equal bytes show a plain copy. It is no valid
    // patch, which does not matter as nothing here reads the mesh.
    const Bytes encoded = {'0', '0', 'f', 'F', ' ', '1', '0', '>'};
    static_cast<MeshShading&>(*shading).SetData(VytTest::MemorySource(encoded, PDF::FilterType::ASCIIHexDecode));
    ShadingsConverter(&f.context).ConvertDefinition(shading);
    auto stream = PDF::ObjectCast<PDF::Stream>(writtenShading(f, *shading));
    ASSERT_TRUE(stream);
    std::vector<uint8_t> scratch;
    EXPECT_EQ(encoded, stream->GetDataSource()->ReadBytes(scratch));
    EXPECT_EQ("/ASCIIHexDecode", show(stream->Get("Filter", false, false)));
    EXPECT_EQ((Bytes{0, 255, 16}), decoded(stream->GetDataSource()));
}

// A shading of a type no PDF shading has.
struct OddShading : Shading {
    // Passes 8, one past the last PDF shading type. Clone is a stub that returns null, so this
    // type suits only code that does not copy it.
    OddShading() : Shading(8) {}
    std::shared_ptr<BaseObject> Clone(bool) const override { return nullptr; }
};

TEST(PdfExportShadingErrors, BadTypesMissingShadingsAndEmptySpaces) {
    Fixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    // Counted before the failing call, so the later comparison shows that the rejected shading
    // left no object behind.
    const int32_t objects = f.context.document->GetCrossReferenceTable()->GetSize();
    auto odd = std::make_shared<OddShading>();
    odd->SetColorSpace(f.rgb());
    EXPECT_EQ("Invalid shading type 8", messageOf([&] { ShadingsConverter(&f.context).ConvertDefinition(odd); }));
    EXPECT_TRUE(f.context.document->GetShadings().empty());
    EXPECT_EQ(objects, f.context.document->GetCrossReferenceTable()->GetSize());

    // Adding a fill to the design does not write its shading. ConvertDefinition is left out on
    // purpose of the case, so both the fill and the colour-space route must fail to find one.
    auto notWritten = f.addShadingFill(shadingOfType(f, 2));
    ConverterToPDFNew::ShadingFillConverter fills(&f.context);
    EXPECT_EQ("Can't get PDF shading", messageOf([&] { fills.Convert(*notWritten); }));
    EXPECT_EQ("Null shading in color space", messageOf([&] { fills.ConvertSpace(ShadingColorSpace::Create()); }));
    EXPECT_EQ("Can't get PDF shading",
              messageOf([&] { fills.ConvertSpace(ShadingColorSpace::Create(shadingOfType(f, 3))); }));
    // Content stays empty after the three failures, so no paint operator was put out before the
    // error.
    EXPECT_EQ("", textOf(*f.target->GetContent()));
}

TEST(PdfExportShadingFill, FillsAndShadedClipsPaintTheWrittenShading) {
    Fixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    auto shading = shadingOfType(f, 2);
    // Has to run before the two conversions below, which look up the written shading and do not
    // write it themselves.
    ShadingsConverter(&f.context).ConvertDefinition(shading);
    auto reference = PDF::ObjectCast<PDF::Reference>(f.context.document->GetShadings().at(0)->GetObject());
    // The resource name is derived from the reference, so the test can work out the name the fill
    // converter must have used.
    const std::string name = reference->MakeResourceName("SH");

    auto fill = f.addShadingFill(shading);
    ConverterToPDFNew::ShadingFillConverter(&f.context).Convert(*fill);
    ConverterToPDFNew::ShadingFillConverter(&f.context).ConvertSpace(ShadingColorSpace::Create(shading));

    // Both routes, the fill and the shading colour space, must paint by the same name. The text
    // shows the operator ahead of its operand.
    EXPECT_EQ("sh /" + name + "\nsh /" + name + "\n", textOf(*f.target->GetContent()));
    EXPECT_EQ(show(reference), show(f.target->GetResources("Shading").at(name)));
}

TEST(PdfExportShadingFill, AnEmptyFillWritesNothingAndSaysSo) {
    VytTest::EnsureLog();
    Fixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    auto noShading = ShadingFill::Create();
    auto noSpace = ShadingFill::Create();
    // This fill does have a shading, with a function but no colour space, and is expected to be
    // treated as empty just like the fill with none.
    noSpace->SetShading(f.axial(nullptr, Fixture::ramp({0}, {1})));
    // The log may already hold text from earlier, so only what is added after this length is
    // counted.
    const size_t before = VytTest::LogText().size();
    ConverterToPDFNew::ShadingFillConverter(&f.context).Convert(*noShading);
    ConverterToPDFNew::ShadingFillConverter(&f.context).Convert(*noSpace);
    EXPECT_EQ("", textOf(*f.target->GetContent()));
    const std::string logged = VytTest::LogText().substr(before);
    size_t count = 0;
    // Moves on one character past each hit, so the loop counts both messages and ends at the first
    // failed search.
    for (size_t at = logged.find("Ignore empty ShadingFill"); at != std::string::npos;
         at = logged.find("Ignore empty ShadingFill", at + 1))
        ++count;
    EXPECT_EQ(2u, count) << logged;
}

TEST(PdfExportShadingFill, TwoFillsOfOneShadingShareOneDefinition) {
    Fixture f;
    auto shading = shadingOfType(f, 3);
    f.addShadingFill(shading);
    f.addShadingFill(shading);
    // Runs the whole design conversion, unlike the tests above, so writing the definition and
    // sharing it between the fills are both left to the converter.
    auto document = ConverterToPDFNew::DesignConverter(1).Convert(*f.design);
    ASSERT_EQ(1u, document->GetShadings().size());
    auto reference = PDF::ObjectCast<PDF::Reference>(document->GetShadings()[0]->GetObject());
    const std::string path = VytTest::TempDir() + "/fills.pdf";
    PDF::DocumentGenerator::GenerateFile(document, path);
    ReadBack back(path);
    ASSERT_EQ(1u, back.pages.size());
    const std::string page = textOf(*back.pages[0]->GetContent());
    // The reader shows each operand resolved: two painted shadings, over the
    // one registered resource.
    size_t painted = 0;
    // A hit counts only at the start of a line, where the operator stands, so the same letters
    // inside an operand are not taken for a painted shading.
    for (size_t at = page.find("sh "); at != std::string::npos; at = page.find("sh ", at + 1))
        painted += at == 0 || page[at - 1] == '\n';
    EXPECT_EQ(2u, painted) << page;
    EXPECT_EQ(1u, back.pages[0]->GetResources("Shading").size());
    // Compares the reference from before writing with the one read back, which relies on the
    // generator keeping object numbers.
    EXPECT_EQ(show(reference), show(back.pages[0]->GetResources("Shading").begin()->second));
}

} // namespace

namespace {

// The same shadings as shadingOfType, written by hand with the PDF layer.
std::shared_ptr<PDF::Dictionary> parsedDictionary(const std::string& text) {
    // The callers use the result without a null check, so the text must be one well-formed
    // dictionary.
    std::istringstream input(text);
    PDF::ParsingContext parsing(input);
    return PDF::ObjectCast<PDF::Dictionary>(PDF::DictionaryParser().ParseObject(parsing));
}

// Returns a reference because PDF streams must be indirect objects; the dictionary text gives the
// entries, and the data is attached separately.
std::shared_ptr<PDF::Reference> addStream(PDF::Document& document, const std::string& entries, const Bytes& data) {
    auto stream = PDF::Stream::Create();
    stream->Merge(*parsedDictionary(entries));
    stream->SetDataSource(memoryOf(data));
    return document.GetCrossReferenceTable()->AddObject(stream);
}

// Each branch repeats the numbers of the same branch in shadingOfType, so change them in pairs.
// The mesh types take their bytes from the shared builders, and the common entries end in a space
// so that the last key can be appended.
std::shared_ptr<PDF::Object> directShading(PDF::Document& document, int type) {
    const std::string mesh = "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                             "/Decode [0 255 0 255 0 1 0 1 0 1] ";
    auto xref = document.GetCrossReferenceTable();
    switch (type) {
    case 1: {
        auto shading = parsedDictionary("<</ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] "
                                        "/Matrix [100 0 0 100 0 0]>>");
        const std::string program = "{ 0.5 }";
        // A PostScript function is a stream, so it is added as its own object and set by
        // reference. The ramps of types 2 and 3 are plain dictionaries and can stand inline.
        shading->Set("Function", addStream(document, "<</FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]>>",
                                           Bytes(program.begin(), program.end())));
        return xref->AddObject(shading);
    }
    case 2:
        // With N 1 the ramp is linear: halfway along the axis the colour is (0.5, 0, 0.5).
        return xref->AddObject(parsedDictionary("<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 90 0] "
                                                "/Extend [true true] /Function <</FunctionType 2 /Domain [0 1] "
                                                "/C0 [1 0 0] /C1 [0 0 1] /N 1>>>>"));
    case 3:
        return xref->AddObject(parsedDictionary("<</ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 50] "
                                                "/Extend [false true] /Function <</FunctionType 2 /Domain [0 1] "
                                                "/C0 [1 1 0] /C1 [0 0.5 1] /N 1>>>>"));
    case 4:
        return addStream(document, "<</ShadingType 4 " + mesh + "/BitsPerFlag 8>>", triangles());
    case 5:
        return addStream(document, "<</ShadingType 5 " + mesh + "/VerticesPerRow 2>>", lattice());
    case 6:
        return addStream(document, "<</ShadingType 6 " + mesh + "/BitsPerFlag 8>>", patch(false));
    default:
        return addStream(document, "<</ShadingType 7 " + mesh + "/BitsPerFlag 8>>", patch(true));
    }
}

void writeDirect(int type, const std::string& path) {
    auto document = PDF::Document::Create();
    document->Initialize();
    auto page = PDF::Page::Create(document.get());
    page->InitializeDictionary();
    page->SetMediaBox(DocumentTest::arrayOf({DocumentTest::integer(0), DocumentTest::integer(0),
                                             DocumentTest::integer(100), DocumentTest::integer(100)}));
    // The name given here must be the one the sh operation uses below.
    page->AddResource("Sh0", "Shading", directShading(*document, type));
    page->GetContent()->AddOperation("sh", PDF::Name::Create("Sh0"));
    // Follows AddOperation, because the stream is generated from the operations collected so far.
    page->SetContents(page->GetContent()->GenerateStream(false));
    document->AddPage(page);
    document->UpdateTrailerSize();
    PDF::DocumentGenerator::GenerateFile(document, path);
}

// The RGB bytes of a rendered page.
Bytes render(const std::string& pdf) {
    std::string output;
    // At 36 dpi the 100-unit page becomes 50 x 50 pixels, or 7500 bytes of samples. The PDF path
    // also serves as the output prefix, so the image lands beside it as "exported.pdf.ppm".
    if (run("pdftoppm -r 36 -singlefile '" + pdf + "' '" + pdf + "'", output) != 0)
        return Bytes();
    const std::string ppm = fileText(pdf + ".ppm");
    // "P6\n<w> <h>\n255\n" then the samples.
    size_t at = 0;
    // Each round steps past one header line. For a 50 x 50 image the header takes 3 + 6 + 4 bytes,
    // so the samples start at offset 13. An empty file leaves the position at 0 and gives an empty
    // result.
    for (int line = 0; line < 3 && at != std::string::npos; ++line)
        at = ppm.find('\n', at) + 1;
    return at == 0 ? Bytes() : Bytes(ppm.begin() + long(at), ppm.end());
}

class PdfExportShadingRender : public ::testing::TestWithParam<int> {};

TEST_P(PdfExportShadingRender, RendersAsTheShadingWrittenDirectly) {
    std::string output;
    if (run("pdftoppm -v", output) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    Fixture f;
    if (!ConverterToPDFNew::ColorSpacesConverter(&f.context).ConvertUsing(f.rgb()))
        GTEST_SKIP() << "device colour spaces are not written by this build";
    const int type = GetParam();
    // Matches the page box in writeDirect; with another size the two images would differ in
    // length.
    std::static_pointer_cast<DefaultDesignPageLayout>(f.page->GetLayout())->SetMediaBox(Rect(0, 0, 100, 100));
    f.addShadingFill(shadingOfType(f, type));
    const std::string dir = VytTest::TempDir();
    PDF::DocumentGenerator::GenerateFile(ConverterToPDFNew::DesignConverter(1).Convert(*f.design), dir + "/exported.pdf");
    writeDirect(type, dir + "/direct.pdf");
    // An expectation rather than an assertion, so the pixel comparison still runs when the
    // structure check fails.
    EXPECT_EQ(0, run("qpdf --check '" + dir + "/exported.pdf'", output)) << output;

    const Bytes exported = render(dir + "/exported.pdf");
    const Bytes direct = render(dir + "/direct.pdf");
    // Guards the size comparison, since two failed renderings would both be empty and count as
    // equal.
    ASSERT_FALSE(direct.empty());
    ASSERT_EQ(direct.size(), exported.size());
    size_t differing = 0;
    bool painted = false;
    for (size_t i = 0; i < direct.size(); ++i) {
        // Counts colour bytes, not pixels, that are more than 8 levels apart, which leaves room
        // for rounding in the renderer.
        differing += std::abs(int(direct[i]) - int(exported[i])) > 8;
        // White paper is 255 in each channel, so one other value proves that something was painted
        // and that two blank pages do not pass as equal.
        painted = painted || direct[i] != 255;
    }
    EXPECT_TRUE(painted) << "the direct file paints nothing";
    // One byte in a hundred may differ: 75 of the 7500.
    EXPECT_LE(differing, direct.size() / 100) << "type " << type;
}

// The upper bound is excluded, so types 1 to 7 run.
INSTANTIATE_TEST_SUITE_P(Types, PdfExportShadingRender, ::testing::Range(1, 8));

} // namespace
