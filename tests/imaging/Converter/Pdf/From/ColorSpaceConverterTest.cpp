/*
 * Writes small PDF files from lists of objects, converts their colour-space arrays with
 * ColorSpaceConverter and checks the imaging spaces that come out, or the exact text of the
 * exception. Convert leaves the id of the space on the PDF resource, and the space itself is then
 * fetched from the colour manager by that id. The same id keeps a resource from being converted
 * twice, and the manager merges equal definitions into one space. Later tests take the other way
 * in, GetColorSpace, with names, arrays and page resources, and end with real files whose spaces
 * are compared as one-line descriptions.
 */
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"

#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/Objects/Function.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Page.h"

#include "ResourceImportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace ZRN;
using ZRN::ConverterFromPDF::ColorSpaceConverter;
using ResourceImportTest::thrown;

namespace {

// With N 1 the function gives C0 + t * (C1 - C0), so tint 0.5 becomes [0.5 0 0]; its three outputs
// fit DeviceRGB, the alternate it is used with.
const char* const tint = "<</FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0] /C1 [1 0 0]>>";

// A space of another family gives null, as does a null space, so ASSERT_TRUE on the result checks
// the conversion and the family at once.
template <class Space>
std::shared_ptr<Space> as(const std::shared_ptr<ColorSpace>& space) {
    return std::dynamic_pointer_cast<Space>(space);
}

class PdfImportColorSpace : public ResourceImportTest::ImportFixture {
protected:
    // The document's resource over object `number`.
    std::shared_ptr<PDF::ColorSpace> ResourceOf(int number) const {
        return m_document->FindColorSpaceByObject(Object(number));
    }
    std::shared_ptr<ColorSpace> ConvertResource(const std::shared_ptr<PDF::ColorSpace>& resource) {
        // There is a new converter for each call, so whatever must last between conversions has to
        // live in the context, the document or the manager.
        ColorSpaceConverter(&m_context).Convert(resource);
        return m_manager->GetColorSpace(resource->GetId());
    }
    // Object 5 of a file whose objects are given, converted as a resource.
    std::shared_ptr<ColorSpace> ConvertFirst(const std::vector<std::string>& objects) {
        // The strings become objects 5, 6, 7 and so on, which is why the arrays below refer to "6
        // 0 R". An entry of the form "stream:dictionary|data" becomes a stream object.
        ReadPage("", objects);
        std::shared_ptr<PDF::ColorSpace> resource = ResourceOf(5);
        // An array such as [/Foo 1] may have no listed resource; wrapping object 5 by hand lets
        // the converter itself reject it.
        if (!resource)
            resource = PDF::ColorSpace::Create(m_document.get(), Object(5));
        return ConvertResource(resource);
    }
    // thrown returns the message of the exception, or "no exception" when the conversion succeeds,
    // so one string comparison covers both.
    std::string FailureOf(const std::vector<std::string>& objects) {
        return thrown([&] { ConvertFirst(objects); });
    }
    std::shared_ptr<ColorSpace> Device(const char* name) const { return m_manager->GetColorSpace(name, false); }
    // The page's resources become the context's.
    void UsePageResources() { m_context.SetResourceProvider(ReaderTest::pagesOf(m_document).at(0).get()); }
};

} // namespace

TEST_F(PdfImportColorSpace, CIEBasedFamilies) {
    auto gray = as<CalGrayColorSpace>(
        ConvertFirst({"[/CalGray <</WhitePoint [0.95 1 1.09] /BlackPoint [0.1 0.1 0.1] /Gamma 2.2>>]"}));
    ASSERT_TRUE(gray);
    EXPECT_EQ((std::vector<float>{0.95f, 1, 1.09f}), gray->GetWhitePoint());
    EXPECT_EQ((std::vector<float>{0.1f, 0.1f, 0.1f}), gray->GetBlackPoint());
    EXPECT_EQ(2.2f, gray->GetGamma());
    // Gamma is read only when present: the default stays.
    gray = as<CalGrayColorSpace>(ConvertFirst({"[/CalGray 6 0 R]", "<</WhitePoint [1 1 1]>>"}));
    ASSERT_TRUE(gray);
    EXPECT_EQ(1.0f, gray->GetGamma());

    auto rgb = as<CalRGBColorSpace>(ConvertFirst(
        {"[/CalRGB <</WhitePoint [0.95 1 1.09] /Gamma [1.8 1.8 1.8] /Matrix [1 0 0 0 1 0 0 0 1] /BlackPoint 3>>]"}));
    ASSERT_TRUE(rgb);
    EXPECT_EQ((std::vector<float>{1.8f, 1.8f, 1.8f}), rgb->GetGamma());
    EXPECT_EQ(9u, rgb->GetMatrix().size());
    // BlackPoint 3 is not an array, and it is passed over in favour of the default instead of
    // failing; a CalRGB WhitePoint that is not an array does throw, as
    // BadArraysFailWithTheirMessages shows.
    EXPECT_EQ((std::vector<float>{0, 0, 0}), rgb->GetBlackPoint());

    auto lab = as<LabColorSpace>(ConvertFirst({"[/Lab <</WhitePoint [0.95 1 1.09] /Range [-50 50 -60 60]>>]"}));
    ASSERT_TRUE(lab);
    EXPECT_EQ((std::vector<float>{-50, 50, -60, 60}), lab->GetRange());
}

TEST_F(PdfImportColorSpace, ICCBasedTakesItsAlternateOrTheDeviceSpaceOfN) {
    using ResourceImportTest::CorpusBytes;
    // Profiles of their own: spaces over equal profile bytes are one
    // resource.
    struct Case {
        std::string stream;
        const char* alternate;
    } cases[] = {
        {"stream:/N 1|" + CorpusBytes("icc/debian__Gray.icc"), "DeviceGray"},
        {"stream:/N 3|" + CorpusBytes("icc/debian__compatibleWithAdobeRGB1998.icc"), "DeviceRGB"},
        {"stream:/N 4|" + CorpusBytes("icc/gs__ps_cmyk.icc"), "DeviceCMYK"},
        {"stream:/N 3 /Alternate /DeviceCMYK|" + CorpusBytes("icc/debian__sRGB.icc"), "DeviceCMYK"},
    };
    // Without Alternate, N picks the device space: 1 gives gray, 3 RGB and 4 CMYK. The last case
    // has both, and Alternate wins although DeviceCMYK has four components and N is 3.
    for (const Case& c : cases) {
        auto space = as<ICCBasedColorSpace>(ConvertFirst({"[/ICCBased 6 0 R]", c.stream}));
        ASSERT_TRUE(space) << c.alternate;
        EXPECT_EQ(Device(c.alternate), space->GetAlternateColorSpace()) << c.alternate;
        ASSERT_TRUE(space->GetProfile() && space->GetProfile()->GetData());
        std::vector<uint8_t> scratch;
        const std::vector<uint8_t>& bytes = space->GetProfile()->GetData()->ReadBytes(scratch);
        // The profile bytes start after the first '|': in "stream:/N 1|" that is index 11, so the
        // data runs from 12. Comparing inside EXPECT_TRUE keeps a mismatch from printing whole
        // binary profiles.
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == c.stream.substr(c.stream.find('|') + 1))
            << c.alternate;
    }
    // Range holds a pair per component, six numbers for N 3, and an Alternate written as an array
    // is converted to a full space of its own.
    auto ranged = as<ICCBasedColorSpace>(ConvertFirst(
        {"[/ICCBased 6 0 R]", "stream:/N 3 /Range [0 1 -1 1 0 2] /Alternate [/CalRGB <</WhitePoint [1 1 1]>>]|" +
                                  ResourceImportTest::CorpusBytes("icc/gs__srgb.icc")}));
    ASSERT_TRUE(ranged);
    EXPECT_EQ(3, ranged->GetComponentsNumber());
    EXPECT_EQ((std::vector<float>{0, 1, -1, 1, 0, 2}), ranged->GetRange());
    EXPECT_TRUE(as<CalRGBColorSpace>(ranged->GetAlternateColorSpace()));
}

TEST_F(PdfImportColorSpace, IndexedLookups) {
    // Six bytes make two entries of three components: index 0 is red, FF 00 00, and index 1 is
    // green, 00 FF 00.
    auto hex = as<IndexedColorSpace>(ConvertFirst({"[/Indexed /DeviceRGB 1 <FF000000FF00>]"}));
    ASSERT_TRUE(hex && hex->GetLookupString());
    EXPECT_EQ(Device("DeviceRGB"), hex->GetBaseColorSpace());
    EXPECT_EQ(1, hex->GetMaxIndex());
    // The explicit length 6 is needed because the bytes contain zeros, at the first of which a
    // plain C string would end.
    EXPECT_EQ(std::string("\xFF\0\0\0\xFF\0", 6), hex->GetLookupString()->GetBytes());

    // A literal string ends as a hexadecimal string of the same bytes.
    auto literal = as<IndexedColorSpace>(ConvertFirst({"[/Indexed /DeviceGray 2 (abc)]"}));
    ASSERT_TRUE(literal && literal->GetLookupString());
    EXPECT_EQ("abc", literal->GetLookupString()->GetBytes());

    auto stream = as<IndexedColorSpace>(
        ConvertFirst({"[/Indexed [/ICCBased 7 0 R] 0 6 0 R]", "stream:/Filter /ASCIIHexDecode|FF0000>",
                      "stream:/N 3|" + ResourceImportTest::CorpusBytes("icc/gs__srgb.icc")}));
    ASSERT_TRUE(stream && stream->GetLookup());
    // A stream lookup is kept as data with its filter, not turned into a string; GetLookupBytes
    // gives the decoded form, so the text FF0000 comes out as 255, 0, 0.
    EXPECT_FALSE(stream->GetLookupString());
    EXPECT_EQ(1u, stream->GetLookup()->GetFilters().size());
    EXPECT_TRUE(as<ICCBasedColorSpace>(stream->GetBaseColorSpace()));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0}), stream->GetLookupBytes());

    ReaderTest::LogWatch log;
    EXPECT_EQ("Indexed: Invalid lookup: PDF::Array", FailureOf({"[/Indexed /DeviceGray 1 [1 2]]"}));
    // The exception names the type of the lookup, while the array's size and the type of its first
    // element are found in the log.
    EXPECT_EQ(1, log.Count("size=2"));
    EXPECT_EQ(1, log.Count("first elem type: PDF::Integer"));
    EXPECT_EQ("Indexed: Invalid lookup: PDF::Name", FailureOf({"[/Indexed /DeviceGray 1 /L]"}));
    // 1.0 is a real number, and its whole value does not make it acceptable as the highest index.
    EXPECT_EQ("Can't be converted to int", FailureOf({"[/Indexed /DeviceGray 1.0 <00>]"}));
}

TEST_F(PdfImportColorSpace, SeparationAndItsAlternate) {
    auto space = as<SeparationColorSpace>(ConvertFirst({"[/Separation /Spot#201 /DeviceRGB 6 0 R]", tint}));
    ASSERT_TRUE(space);
    // #20 is the escape for a blank, so /Spot#201 reads as "Spot", a blank and "1".
    EXPECT_EQ("Spot 1", space->GetColorantName());
    EXPECT_EQ(Device("DeviceRGB"), space->GetAlternateColorSpace());
    ASSERT_TRUE(space->GetTintTransform());
    EXPECT_EQ(2, space->GetTintTransform()->GetType());

    // An alternate that the document lists is converted once, as that
    // resource; the Separation takes the space found by its id.
    ReadPage("", {"[/Separation /A 6 0 R 7 0 R]", "[/CalGray <</WhitePoint [1 1 1]>>]",
                  "<</FunctionType 2 /Domain [0 1] /N 1>>"});
    const size_t listed = m_document->GetColorSpaces().size();
    auto separation = as<SeparationColorSpace>(ConvertResource(ResourceOf(5)));
    ASSERT_TRUE(separation);
    // Only object 5 was converted by the test; the id on object 6 shows that its conversion went
    // through the alternate's own resource.
    ASSERT_FALSE(ResourceOf(6)->GetId().empty());
    EXPECT_EQ(m_manager->GetColorSpace(ResourceOf(6)->GetId()), separation->GetAlternateColorSpace());
    EXPECT_TRUE(as<CalGrayColorSpace>(separation->GetAlternateColorSpace()));
    // An alternate written inline goes through a resource of its own that
    // never enters the document's list.
    ConvertFirst(
        {"[/Separation /B [/CalGray <</WhitePoint [1 1 1]>>] 6 0 R]", "<</FunctionType 2 /Domain [0 1] /N 1>>"});
    // One fewer than before: this file's CalGray sits inside the array, whereas in the previous
    // file it was object 6 and listed.
    EXPECT_EQ(listed - 1, m_document->GetColorSpaces().size());
}

TEST_F(PdfImportColorSpace, DeviceNWithoutAttributes) {
    // The tint function has one Domain pair for each colorant, two here, and four outputs for
    // DeviceCMYK.
    auto space = as<DeviceNColorSpace>(
        ConvertFirst({"[/DeviceN [/Cyan /Spot#201] /DeviceCMYK 6 0 R]",
                      "<</FunctionType 2 /Domain [0 1 0 1] /N 1 /C0 [0 0 0 0] /C1 [1 0 0 0]>>"}));
    ASSERT_TRUE(space);
    EXPECT_EQ((std::vector<std::string>{"Cyan", "Spot 1"}), space->GetColorantNames());
    EXPECT_EQ(Device("DeviceCMYK"), space->GetAlternateColorSpace());
    EXPECT_TRUE(space->GetTintTransform());
    EXPECT_FALSE(space->GetAttributes());
}

// Every name of the attributes that export writes encoded comes back
// decoded; dot-gain keys, which export writes as they are, stay as read.
TEST_F(PdfImportColorSpace, DeviceNAttributesDecodeTheNamesExportEncodes) {
    // By number, object 5 is the DeviceN array, 6 its tint transform, 7 the attributes, 8 the
    // Separation of the spot colorant and 9 the function shared by that Separation and the DotGain
    // entry.
    auto space = as<DeviceNColorSpace>(ConvertFirst({
        "[/DeviceN [/Cyan /Spot#201] /DeviceCMYK 6 0 R 7 0 R]",
        "<</FunctionType 2 /Domain [0 1 0 1] /N 1 /C0 [0 0 0 0] /C1 [1 0 0 0]>>",
        "<</Subtype /NChannel /Colorants <</Spot#201 8 0 R>>"
        " /Process <</ColorSpace /DeviceCMYK /Components [/Cyan /Spot#201]>>"
        " /MixingHints <</Solidities <</Spot#201 0.5 /Cyan 1>> /PrintingOrder [/Cyan /Spot#201]"
        " /DotGain <</Spot#201 9 0 R>> >> >>",
        "[/Separation /Spot#201 /DeviceCMYK 9 0 R]",
        "<</FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0 0] /C1 [0 1 0 0]>>",
    }));
    ASSERT_TRUE(space && space->GetAttributes());
    const DeviceNColorSpaceAttributes& attributes = *space->GetAttributes();
    EXPECT_TRUE(attributes.IsNChannel());
    // The flag also changes the family name, although the array itself begins with /DeviceN.
    EXPECT_EQ("NChannel", space->GetFamilyName());
    ASSERT_EQ(1u, attributes.GetColorants().count("Spot 1"));
    // The colorant's space is converted through the resource of object 8, so it can be fetched by
    // that resource's id, as an alternate can.
    EXPECT_EQ(m_manager->GetColorSpace(ResourceOf(8)->GetId()), attributes.GetColorants().at("Spot 1"));
    EXPECT_EQ(Device("DeviceCMYK"), attributes.GetProcessColorSpace());
    EXPECT_EQ((std::vector<std::string>{"Cyan", "Spot 1"}), attributes.GetProcessComponents());
    EXPECT_EQ((std::map<std::string, float>{{"Cyan", 1.0f}, {"Spot 1", 0.5f}}), attributes.GetSolidities());
    EXPECT_EQ((std::vector<std::string>{"Cyan", "Spot 1"}), attributes.GetPrintingOrder());
    ASSERT_EQ(1u, attributes.GetDotGain().count("Spot#201"));
    // The dot-gain function is the one the colorant's tint transform uses:
    // one object, one function.
    EXPECT_EQ(as<SeparationColorSpace>(attributes.GetColorants().at("Spot 1"))->GetTintTransform(),
              attributes.GetDotGain().at("Spot#201"));

    // A subtype other than NChannel leaves the flag clear; only DotGain is
    // accepted without PrintingOrder.
    space = as<DeviceNColorSpace>(ConvertFirst({"[/DeviceN [/A] /DeviceGray 6 0 R <</Subtype /DeviceN"
                                                " /MixingHints <</DotGain <</A 6 0 R>> >> >>]",
                                                "<</FunctionType 2 /Domain [0 1] /N 1>>"}));
    ASSERT_TRUE(space && space->GetAttributes());
    EXPECT_FALSE(space->GetAttributes()->IsNChannel());
    EXPECT_EQ(1u, space->GetAttributes()->GetDotGain().size());
}

TEST_F(PdfImportColorSpace, BadArraysFailWithTheirMessages) {
    // f is a reference to object 6 and fn a valid function to put there; a case that uses f lists
    // fn second unless the function itself is at fault.
    const std::string f = "6 0 R";
    const std::string fn = "<</FunctionType 2 /Domain [0 1] /N 1>>";
    struct Case {
        std::vector<std::string> objects;
        std::string message;
    } cases[] = {
        {{"[]"}, "Bad color space array"},
        {{"[1 /DeviceRGB]"}, "The first element of color space array not a name"},
        {{"[/DeviceRGB]"}, "Invalid color space name"},
        {{"[/Foo 1]"}, "Invalid color space name"},
        {{"/DeviceRGB"}, "Null color space array"},
        {{"[/CalGray]"}, "Bad CalGray array"},
        {{"[/CalGray 1]"}, "CalGray params not a dictionary"},
        {{"[/CalGray <<>>]"}, "Invalid CalGray WhitePoint parameter"},
        {{"[/CalGray <</WhitePoint [1 1 1] /Gamma /G>>]"}, "Can't be converted to float"},
        {{"[/CalRGB <</WhitePoint 1>>]"}, "Invalid CalRGB WhitePoint parameter"},
        {{"[/CalRGB <<>> 1]"}, "Bad CalRGB array"},
        {{"[/Lab 1]"}, "Lab params not a dictionary"},
        {{"[/Lab <<>>]"}, "Invalid Lab WhitePoint parameter"},
        {{"[/ICCBased]"}, "Bad ICCBased array"},
        {{"[/ICCBased <</N 3>>]"}, "ICCBased params not a stream"},
        {{"[/ICCBased 6 0 R]", "stream:/N 2|p"}, "Invalid ICCBased N param value"},
        {{"[/ICCBased 6 0 R]", "stream:/Alternate /DeviceRGB|p"}, "Can't be converted to int"},
        {{"[/ICCBased 6 0 R]", "stream:/N 3 /Alternate /Nothing|p"}, "ColorSpace: Can't convert internal color space"},
        {{"[/Indexed /DeviceRGB 1]"}, "Bad Indexed array"},
        {{"[/Indexed 3 1 <00>]"}, "ColorSpace: Can't convert internal color space"},
        {{"[/Separation /S /DeviceRGB]"}, "Bad Separation array"},
        {{"[/Separation (S) /DeviceRGB " + f + "]", fn}, "Separation: invalid name"},
        {{"[/Separation /S /DeviceRGB 1]"}, "Separation: invalid TintTransform"},
        {{"[/Separation /S /DeviceRGB " + f + "]", "<</FunctionType 7>>"}, "Invalid FunctionType"},
        {{"[/DeviceN]"}, "DeviceN: invalid names"},
        {{"[/DeviceN /A /DeviceGray " + f + "]", fn}, "DeviceN: invalid names"},
        {{"[/DeviceN [/A 1] /DeviceGray " + f + "]", fn}, "DeviceN: invalid names element"},
        {{"[/DeviceN [/A]]"}, "ColorSpace: Can't convert internal color space"},
        {{"[/DeviceN [/A] /DeviceGray]"}, "DeviceN: invalid TintTransform"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " 1]", fn}, "DeviceN: Invalid attributes"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " <</Process <</Components [/A]>> >>]", fn},
         "ColorSpace: Can't convert internal color space"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " <</Process <</ColorSpace /DeviceGray>> >>]", fn},
         "DeviceN: Bad Process components"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " <</Process <</ColorSpace /DeviceGray /Components [1]>> >>]", fn},
         "DeviceN: Bad Process components element"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " <</MixingHints <</DotGain <</A 1>> >> >>]", fn},
         "DeviceN: Bad DotGain element"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " <</MixingHints <</Solidities <</A 1>> /PrintingOrder [1]>> >>]", fn},
         "DeviceN: Bad PrintingOrder element"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " <</MixingHints <</Solidities <</A 1>> >> >>]", fn},
         "DeviceN: Absents PrintingOrder"},
        {{"[/DeviceN [/A] /DeviceGray " + f + " <</Colorants <</A /Nothing>> >>]", fn},
         "ColorSpace: Can't convert internal color space"},
        {{"[/Pattern /DeviceRGB /DeviceRGB]"}, "Bad Pattern array"},
        // Spaces that contain themselves.
        {{"[/Indexed 5 0 R 1 <00>]"}, "ColorSpace: Can't convert internal color space"},
        {{"[/Pattern 6 0 R]", "[/Pattern 5 0 R]"}, "ColorSpace: Can't convert internal color space"},
    };
    // The messages follow the order of the checks. A Separation of three elements fails on its
    // length, "Bad Separation array"; DeviceN goes element by element, so [/DeviceN [/A]] fails on
    // the missing alternate and [/DeviceN [/A] /DeviceGray] on the missing tint transform.
    for (const Case& c : cases)
        EXPECT_EQ(c.message, FailureOf(c.objects)) << c.objects[0];
}

TEST_F(PdfImportColorSpace, NestingEndsBeforeTheStack) {
    // Each Indexed space is the base of the one before; a real space never
    // nests this deep.
    auto chain = [](int spaces) {
        // chain(3) gives three objects: 5 is Indexed over 6, 6 is Indexed over 7, and 7 is Indexed
        // over DeviceGray. The loop writes the first spaces - 1 links and the last entry closes
        // the chain.
        std::vector<std::string> objects;
        for (int i = 0; i < spaces - 1; ++i)
            objects.push_back("[/Indexed " + std::to_string(6 + i) + " 0 R 0 <00>]");
        objects.push_back("[/Indexed /DeviceGray 0 <00>]");
        return objects;
    };
    EXPECT_EQ("no exception", FailureOf(chain(8)));
    // Nesting that is too deep is reported as an ordinary conversion error instead of exhausting
    // the call stack. The two checks show that 8 levels pass and 5000 do not; the exact limit is
    // not fixed here.
    EXPECT_EQ("ColorSpace: Can't convert internal color space", FailureOf(chain(5000)));
}

TEST_F(PdfImportColorSpace, InvalidFamilyNameIsTracedFirst) {
    ReaderTest::LogWatch log;
    EXPECT_EQ("Invalid color space name", FailureOf({"[/DeviceRGB]"}));
    EXPECT_EQ(1, log.Count("Error: Invalid color space name 'DeviceRGB'"));
}

TEST_F(PdfImportColorSpace, PatternSpaces) {
    auto plain = as<PatternColorSpace>(ConvertFirst({"[/Pattern]"}));
    ASSERT_TRUE(plain);
    // A Pattern space without a second element has a null base. The base matters for patterns
    // painted with components of their own, as in "0.3 /P0 SCN".
    EXPECT_FALSE(plain->GetBaseColorSpace());
    auto based = as<PatternColorSpace>(ConvertFirst({"[/Pattern /DeviceRGB]"}));
    ASSERT_TRUE(based);
    EXPECT_EQ(Device("DeviceRGB"), based->GetBaseColorSpace());
}

TEST_F(PdfImportColorSpace, EachResourceIsConvertedOnce) {
    // Objects 5 and 6 are separate but equal arrays over the same function, and object 8 has an
    // unknown family name.
    ReadPage("", {"[/Separation /S /DeviceRGB 7 0 R]", "[/Separation /S /DeviceRGB 7 0 R]",
                  "<</FunctionType 2 /Domain [0 1] /N 1>>", "[/Bad]"});
    std::shared_ptr<ColorSpace> first = ConvertResource(ResourceOf(5));
    ASSERT_TRUE(first);
    const std::string id = ResourceOf(5)->GetId();
    // Equal definitions share one space: the manager keeps the first.
    EXPECT_EQ(first, ConvertResource(ResourceOf(6)));
    EXPECT_EQ(id, ResourceOf(6)->GetId());
    // A resource whose id is set is not looked at again.
    ConvertResource(ResourceOf(5));
    EXPECT_EQ(id, ResourceOf(5)->GetId());
    // Not a family the reader types: a resource made here.
    std::shared_ptr<PDF::ColorSpace> bad = PDF::ColorSpace::Create(m_document.get(), Object(8));
    EXPECT_EQ("Invalid color space name", thrown([&] { ColorSpaceConverter(&m_context).Convert(bad); }));
    // A failed conversion leaves the id empty, so the resource does not pass for a converted one.
    EXPECT_TRUE(bad->GetId().empty());
    // With an id set by hand the same bad array raises nothing: the id is tested before the array
    // is examined.
    bad->SetId(id);
    EXPECT_EQ("no exception", thrown([&] { ColorSpaceConverter(&m_context).Convert(bad); }));
}

TEST_F(PdfImportColorSpace, GetColorSpaceOfOperandsAndEntries) {
    // The entries cover different ways for a name to lead to a space: CS0 goes to a listed object,
    // CS1 to an inline array, CS2 to a device name, and Loop to itself.
    ReadPage("/ColorSpace <</CS0 5 0 R /CS1 [/CalGray <</WhitePoint [1 1 1]>>] /CS2 /DeviceCMYK /Loop /Loop>>",
             {"[/Separation /S /DeviceRGB 6 0 R]", "<</FunctionType 2 /Domain [0 1] /N 1>>"});
    // This must follow ReadPage, since the provider is a page of the document just read.
    UsePageResources();
    ColorSpaceConverter converter(&m_context);
    auto name = [](const char* text) { return PDF::Name::Create(text); };

    EXPECT_EQ(Device("DeviceRGB"), converter.GetColorSpace(name("DeviceRGB"), false));
    EXPECT_EQ(Device("Pattern"), converter.GetColorSpace(name("Pattern"), false));
    // The abbreviations count only with the second argument true; "G" with false is among the
    // unknown names below.
    EXPECT_EQ(Device("DeviceGray"), converter.GetColorSpace(name("G"), true));
    EXPECT_EQ(Device("DeviceRGB"), converter.GetColorSpace(name("RGB"), true));
    EXPECT_EQ(Device("DeviceCMYK"), converter.GetColorSpace(name("CMYK"), true));
    EXPECT_EQ(Device("DeviceCMYK"), converter.GetColorSpace(name("CS2"), false));
    EXPECT_FALSE(converter.GetColorSpace(nullptr, false));
    // An operand that is neither a name nor an array gives null, which leaves the error to the
    // caller: for "5 cs" the content converter reports "Null cs color space".
    EXPECT_FALSE(converter.GetColorSpace(PDF::Integer::Create(1), false));

    std::shared_ptr<ColorSpace> separation = converter.GetColorSpace(name("CS0"), false);
    EXPECT_TRUE(as<SeparationColorSpace>(separation));
    EXPECT_EQ(separation, m_manager->GetColorSpace(ResourceOf(5)->GetId()));
    EXPECT_EQ(separation, converter.GetColorSpace(Object(5), false));
    EXPECT_TRUE(as<CalGrayColorSpace>(converter.GetColorSpace(name("CS1"), false)));

    const char* unknown[] = {"DeviceN", "G", "I", "Loop"};
    for (const char* text : unknown)
        EXPECT_EQ("Color space: unknown name", thrown([&] { converter.GetColorSpace(name(text), false); })) << text;
    EXPECT_EQ("Null or empty resource name", thrown([&] { converter.GetColorSpace(name(""), false); }));
}

TEST_F(PdfImportColorSpace, EqualUnlistedArraysGiveTheFirstSpace) {
    ReadPage("", {});
    // Each call builds a new array, so the two conversions share no PDF object and can be matched
    // only by content. Highest index 0 over DeviceRGB needs one entry, the three bytes 10 20 30.
    auto indexed = [] {
        auto array = PDF::Array::Create();
        array->Add(PDF::Name::Create("Indexed"));
        array->Add(PDF::Name::Create("DeviceRGB"));
        array->Add(PDF::Integer::Create(0));
        array->Add(PDF::HexString::Create(std::string("\x10\x20\x30")));
        return array;
    };
    const size_t listed = m_document->GetColorSpaces().size();
    std::shared_ptr<ColorSpace> first = ColorSpaceConverter(&m_context).GetColorSpace(indexed(), true);
    ASSERT_TRUE(first);
    ReaderTest::LogWatch log;
    EXPECT_EQ(first, ColorSpaceConverter(&m_context).GetColorSpace(indexed(), true));
    EXPECT_EQ(1, log.Count("Color space '" + first->GetGlobalResourceID() + "' already exists"));
    EXPECT_EQ(listed, m_document->GetColorSpaces().size());
}

namespace {

// What a converted space says of itself, in one line.
std::string describe(const std::shared_ptr<ColorSpace>& space) {
    if (!space)
        return "none";
    // The text grows by family, for instance "Separation Red alt DeviceRGB", "ICCBased N 4 alt
    // DeviceCMYK" or "Indexed 1 of DeviceRGB". Alternates and bases are described by recursion, so
    // nested spaces show in full.
    std::string text = space->GetFamilyName();
    if (auto separation = as<SeparationColorSpace>(space))
        text += " " + separation->GetColorantName() + " alt " + describe(separation->GetAlternateColorSpace());
    if (auto deviceN = as<DeviceNColorSpace>(space)) {
        for (const std::string& name : deviceN->GetColorantNames())
            text += " " + name;
        text += " alt " + describe(deviceN->GetAlternateColorSpace());
        if (auto attributes = deviceN->GetAttributes()) {
            text += " colorants";
            // Colorants come in key order and the names above in array order, so a file can give
            // "Red Green Blue" and then "colorants Blue Green Red".
            for (const auto& colorant : attributes->GetColorants())
                text += " " + colorant.first;
            // The process space is optional and enters by family name alone, without its N or
            // alternate.
            if (attributes->GetProcessColorSpace()) {
                text += " process " + attributes->GetProcessColorSpace()->GetFamilyName();
                for (const std::string& name : attributes->GetProcessComponents())
                    text += " " + name;
            }
        }
    }
    if (auto icc = as<ICCBasedColorSpace>(space))
        text += " N " + std::to_string(icc->GetComponentsNumber()) + " alt " +
                describe(icc->GetAlternateColorSpace());
    if (auto indexed = as<IndexedColorSpace>(space))
        text += " " + std::to_string(indexed->GetMaxIndex()) + " of " + describe(indexed->GetBaseColorSpace());
    return text;
}

} // namespace

// The colour spaces of real files, as content reaches them through the
// pages' resources, against what `qpdf --json` lists for the files.
TEST_F(PdfImportColorSpace, CorpusFiles) {
    struct Case {
        const char* file;
        std::set<std::string> spaces;
    } cases[] = {
        {"spot/gs__spots2.pdf",
         {"Separation MuddyBlack alt DeviceCMYK", "Separation MuddyCyan alt DeviceCMYK",
          "Separation MuddyMagenta alt DeviceCMYK"}},
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t02-pass-a.pdf",
         {"NChannel Black PrCyan PrMagenta PrYellow alt DeviceCMYK colorants Black PrCyan PrMagenta PrYellow"
          " process ICCBased PrCyan PrMagenta PrYellow Black"}},
        // Two Separation arrays of one name and equal transforms: one space.
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t03-pass-a.pdf", {"Separation Red alt DeviceRGB"}},
        {"icc/verapdf__veraPDF_test_suite_6-2-4-2-t02-pass-b.pdf", {"ICCBased N 4 alt DeviceCMYK"}},
        // Names with escaped blanks, decoded.
        {"spot/gs__named_colors.pdf",
         {"NChannel PANTONE 7466 C Artifex Green PANTONE DS 43-1 C alt DeviceCMYK"
          " colorants Artifex Green PANTONE 7466 C PANTONE DS 43-1 C",
          "NChannel Yellow Artifex Green alt DeviceCMYK colorants Artifex Green"
          " process DeviceCMYK Cyan Magenta Yellow Black",
          "NChannel Yellow PANTONE 7466 C alt DeviceCMYK colorants PANTONE 7466 C"
          " process DeviceCMYK Cyan Magenta Yellow Black",
          "Separation Artifex Green alt DeviceCMYK", "Separation PANTONE 7466 C alt DeviceCMYK",
          "Separation PANTONE DS 43-1 C alt DeviceCMYK"}},
        // Attributes without a Subtype: plain DeviceN.
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-c.pdf",
         {"DeviceN Red Green Blue alt DeviceRGB colorants Blue Green Red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fatal failure inside ReadCorpus leaves only that function; the macro makes it end the
        // test too, before a document that was not read is used.
        ASSERT_NO_FATAL_FAILURE(ReadCorpus(c.file));
        // The listed resources are converted up front, so the lookups by name below meet resources
        // that already have their ids.
        for (const auto& resource : m_document->GetColorSpaces())
            ColorSpaceConverter(&m_context).Convert(resource);
        std::set<std::string> found;
        std::set<std::string> ids;
        for (const auto& page : ReaderTest::pagesOf(m_document)) {
            // The provider is set for each page, since a resource name has meaning only within the
            // resources of its page.
            m_context.SetResourceProvider(page.get());
            for (const auto& entry : page->GetResources("ColorSpace")) {
                std::shared_ptr<ColorSpace> space =
                    ColorSpaceConverter(&m_context).GetColorSpace(PDF::Name::Create(entry.first), false);
                found.insert(describe(space));
                ids.insert(space->GetGlobalResourceID());
            }
        }
        EXPECT_EQ(c.spaces, found);
        // ids counts distinct spaces, while found merges equal descriptions. If two equal arrays
        // were converted to two spaces, ids would be larger than the expected set although found
        // still matched.
        EXPECT_EQ(c.spaces.size(), ids.size());
        // The file is closed once its document is done with, before the next case reads another
        // into the same fixture.
        m_file.close();
    }
}

// An image's DeviceN of 3277 colorants: the space is made with every name,
// and nothing evaluates its tint transform here.
TEST_F(PdfImportColorSpace, CorpusDeviceNOfThousandsOfColorants) {
    ASSERT_NO_FATAL_FAILURE(ReadCorpus("spot/pdfium__bug_555784.pdf"));
    // Object 7 is the image; its ColorSpace value is passed to GetColorSpace directly, without a
    // name in the page's resources.
    auto image = DictionaryOf(7);
    ASSERT_TRUE(image);
    std::shared_ptr<ColorSpace> space;
    const std::string failure = thrown(
        [&] { space = ColorSpaceConverter(&m_context).GetColorSpace(image->Get("ColorSpace", true, false), false); });
    ASSERT_EQ("no exception", failure);
    auto deviceN = as<DeviceNColorSpace>(space);
    ASSERT_TRUE(deviceN);
    EXPECT_EQ(3277, deviceN->GetComponentsNumber());
    EXPECT_EQ("accc", deviceN->GetColorantNames().back());
    EXPECT_EQ(Device("DeviceRGB"), deviceN->GetAlternateColorSpace());
}
