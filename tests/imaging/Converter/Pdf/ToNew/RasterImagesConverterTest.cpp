/*
 * Checks how raster images are exported: the entries of the image XObjects, their masks and
 * alternates, one object shared by several pages, data copied without decoding, and the operators
 * that draw them. Some tests run the whole DesignConverter and inspect the document; others call
 * ConvertDefinition alone and find the written stream through the context. The order matters:
 * ConvertUsing draws an image by looking up what ConvertDefinition registered under its
 * identifier, and fails if there is nothing.
 */
#include "ImageExportTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/RasterImagesConverter.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Document/Resources.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Operation.h"

#include "tests/common/FakeSystemService.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace ImageExportTest;
using ZRN::ConverterToPDFNew::DesignConverter;
using ZRN::ConverterToPDFNew::RasterImagesConverter;

namespace {

// The index goes straight into the kids of the root node, so this works only while the pages hang
// directly below it.
std::shared_ptr<PDF::Page> pageOf(const std::shared_ptr<PDF::Document>& document, size_t page = 0) {
    std::shared_ptr<PDF::Object> object = document->GetCatalog()->GetPages()->GetKids().at(page);
    return PDF::ObjectCast<PDF::Page>(object);
}

// The page's content stream as written, one operation a line. Pages keep
// only their stream once written.
std::string contentOf(const std::shared_ptr<PDF::Document>& document, size_t page = 0) {
    auto dictionary = PDF::ObjectCast<PDF::Dictionary>(pageOf(document, page)->GetDictionary());
    auto stream = dictionary ? PDF::ObjectCast<PDF::Stream>(dictionary->Get("Contents", true, false)) : nullptr;
    // A marker text is returned instead of failing, so a comparison that goes wrong prints what
    // was missing.
    if (!stream)
        return "(no content)";
    // Written content is Flate-compressed.
    auto decoded = PDF::MemoryDataSource::Create();
    PDF::DataSourceDecoder().Decode(stream->GetDataSource(), decoded);
    std::string text(decoded->GetData().begin(), decoded->GetData().end());
    // The lines may be split by carriage returns. They are turned into newlines so that callers
    // can look for " Do\n". Operands come before the operator here, as in the file.
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(PdfExportImage, AnRgbImageWithASoftMaskGivesTwoXObjects) {
    Fixture f;
    auto image = imageOf(f.rgb());
    image->SetDecode({0, 1, 0, 1, 0, 1});
    auto softMask = imageOf<SoftMaskImage>(f.gray());
    softMask->SetDecode({0, 1});
    // Three values although the mask is grey: a matte colour is given in the components of the
    // image the mask belongs to, here RGB.
    softMask->SetMatte({0.5f, 0.25f, 1});
    image->SetSoftMask(softMask);
    f.add(image);
    DesignConverter converter(1);
    auto document = converter.Convert(*f.design);
    ConverterToPDFNew::Context& context = converter.GetContext();

    // One object for the image and one for its mask. The mask is not added to the page, so it can
    // only be reached through the image.
    ASSERT_EQ(2u, imagesOf(document).size());
    auto written = writtenOf(context, *image);
    auto mask = writtenOf(context, *softMask);
    ASSERT_TRUE(written);
    ASSERT_TRUE(mask);
    EXPECT_EQ("/XObject", entryOf(written, "Type"));
    EXPECT_EQ("2", entryOf(written, "Width"));
    EXPECT_EQ("2", entryOf(written, "Height"));
    EXPECT_EQ("8", entryOf(written, "BitsPerComponent"));
    EXPECT_EQ("false", entryOf(written, "ImageMask"));
    EXPECT_EQ("/DeviceRGB", entryOf(written, "ColorSpace"));
    EXPECT_EQ("[0 1 0 1 0 1]", entryOf(written, "Decode"));
    EXPECT_EQ(referenceTo(context, *softMask), entryOf(written, "SMask"));
    EXPECT_EQ("/RelativeColorimetric", entryOf(written, "Intent"));
    // The matte belongs in the mask's dictionary alone.
    EXPECT_EQ("(none)", entryOf(written, "Matte"));

    EXPECT_EQ("/DeviceGray", entryOf(mask, "ColorSpace"));
    EXPECT_EQ("false", entryOf(mask, "ImageMask"));
    // The intent concerns colours, and a mask holds none, so this entry is expected on the main
    // image only.
    EXPECT_EQ("(none)", entryOf(mask, "Intent"));
    EXPECT_EQ("(none)", entryOf(mask, "SMask"));
    EXPECT_EQ("[0.5 0.25 1]", entryOf(mask, "Matte"));
    EXPECT_EQ("[0 1]", entryOf(mask, "Decode"));

    // The name is made from the object number under which the context registered the image, so it
    // is known only after the conversion.
    const std::string name = "/IM" + std::to_string(
        PDF::ObjectCast<PDF::Reference>(context.GetRegisteredRasterImage(image->GetGlobalResourceID()))->GetNumber()) + "_0";
    EXPECT_TRUE(contains(contentOf(document), name + " Do\n")) << contentOf(document);
}

// The collector records a soft mask among the images, in identifier order:
// met first, it is still written as the mask it is.
TEST(PdfExportImage, ASoftMaskWrittenBeforeItsImageKeepsItsMatteAndHasNoIntent) {
    Fixture f;
    auto image = imageOf(f.rgb());
    auto softMask = imageOf<SoftMaskImage>(f.gray());
    softMask->SetMatte({0, 0, 0});
    image->SetSoftMask(softMask);
    f.add(image);
    // Converting the mask first means that it is not reached through its image, so it has to be
    // recognised as a soft mask by itself.
    RasterImagesConverter(&f.context).ConvertDefinition(softMask);
    RasterImagesConverter(&f.context).ConvertDefinition(image);
    auto mask = writtenOf(f.context, *softMask);
    EXPECT_EQ("[0 0 0]", entryOf(mask, "Matte"));
    EXPECT_EQ("(none)", entryOf(mask, "Intent"));
    EXPECT_EQ(referenceTo(f.context, *softMask), entryOf(writtenOf(f.context, *image), "SMask"));
    // Still two objects: the image refers to the mask written before it and does not write
    // another.
    EXPECT_EQ(2u, imagesOf(f.context.document).size());
}

TEST(PdfExportImage, ASoftMaskWinsOverAMask) {
    Fixture f;
    auto image = imageOf(f.cmyk());
    auto softMask = imageOf<SoftMaskImage>(f.gray());
    // Without a colour space and with a depth of 1 bit this is written as a stencil, which the
    // last check of the test confirms.
    auto mask = imageOf<SoftMaskImage>(nullptr, 2, 2, 1);
    image->SetSoftMask(softMask);
    image->SetMask(mask);
    RasterImagesConverter(&f.context).ConvertDefinition(image);
    auto written = writtenOf(f.context, *image);
    EXPECT_EQ(referenceTo(f.context, *softMask), entryOf(written, "SMask"));
    EXPECT_EQ("(none)", entryOf(written, "Mask"));
    // The losing mask is not just left out of the dictionary; no object is written for it either.
    EXPECT_EQ("(not written)", referenceTo(f.context, *mask));
    EXPECT_EQ(2u, imagesOf(f.context.document).size());

    // Converting the same image again must write it anew. If the registered object were kept, the
    // change of mask would not show.
    image->SetSoftMask(nullptr);
    RasterImagesConverter(&f.context).ConvertDefinition(image);
    written = writtenOf(f.context, *image);
    EXPECT_EQ(referenceTo(f.context, *mask), entryOf(written, "Mask"));
    EXPECT_EQ("true", entryOf(writtenOf(f.context, *mask), "ImageMask"));
}

TEST(PdfExportImage, StencilMaskDecodeIsZeroOrOneAndHasNoColourSpace) {
    struct Case {
        std::vector<float> decode;
        const char* written;
    };
    // The first value decides: 255 gives [1 0] just as 1 does, and 0 gives [0 1] whatever follows,
    // even -3, so comparing the two values would not do. An empty list leaves the entry out.
    const Case cases[] = {{{1, 0}, "[1 0]"}, {{255, 0}, "[1 0]"}, {{0, 1}, "[0 1]"}, {{0, -3}, "[0 1]"}, {{}, "(none)"}};
    for (const Case& c : cases) {
        Fixture f;
        // No colour space and one bit per component are what make the image a stencil here; no
        // flag is set.
        auto stencil = imageOf(nullptr, 8, 2, 1);
        stencil->SetDecode(c.decode);
        RasterImagesConverter(&f.context).ConvertDefinition(stencil);
        auto written = writtenOf(f.context, *stencil);
        EXPECT_EQ(c.written, entryOf(written, "Decode")) << c.written;
        EXPECT_EQ("true", entryOf(written, "ImageMask"));
        EXPECT_EQ("1", entryOf(written, "BitsPerComponent"));
        EXPECT_EQ("(none)", entryOf(written, "ColorSpace"));
    }
}

TEST(PdfExportImage, OneImageOnThreePagesIsOneObject) {
    Fixture f;
    auto image = imageOf(f.rgb());
    f.add(image);
    for (int i = 0; i < 2; ++i) {
        auto page = DesignPage::Create(f.design.get());
        page->SetLayout(DefaultDesignPageLayout::Create(page.get()));
        f.design->AddPage(page);
        // Each page places its own copy, sharing the data as import does.
        page->GetGroup()->AddObject(DesignObject::Create(BaseObject::CloneAs<RasterImage>(*image, true)));
    }
    auto document = DesignConverter(1).Convert(*f.design);
    // The pages hold three separate RasterImage objects, so the export cannot tell by address that
    // they are the same image.
    ASSERT_EQ(1u, imagesOf(document).size());
    const std::string first = contentOf(document, 0);
    EXPECT_TRUE(contains(first, " Do\n")) << first;
    // Equal content also means an equal name: the one object is drawn under the same name on all
    // three pages.
    for (size_t page = 1; page < 3; ++page)
        EXPECT_EQ(first, contentOf(document, page));
}

TEST(PdfExportImage, AlternatesMarkTheDefaultForPrinting) {
    struct Case {
        int defaultIndex;
        const char* marks;
    };
    // The index -1 matches none of the alternates, so that case has no default at all.
    for (const Case& c : {Case{1, "-+-"}, Case{-1, "---"}}) {
        Fixture f;
        auto image = imageOf(f.rgb());
        std::vector<std::shared_ptr<RasterImage>> alternates;
        for (int i = 0; i < 3; ++i) {
            // The widths 4, 5 and 6 make the alternates differ from each other and from the image.
            alternates.push_back(imageOf(f.rgb(), 4 + i, 4));
            image->AddAlternate(alternates.back(), i == c.defaultIndex);
        }
        RasterImagesConverter(&f.context).ConvertDefinition(image);
        auto array = PDF::ObjectCast<PDF::Array>(writtenOf(f.context, *image)->Get("Alternates", true, false));
        ASSERT_TRUE(array);
        ASSERT_EQ(3, array->GetSize());
        std::string marks;
        for (int i = 0; i < 3; ++i) {
            auto item = PDF::ObjectCast<PDF::Dictionary>(array->Get(i, true));
            ASSERT_TRUE(item);
            // The entry is fetched without following the reference, because it is the reference
            // itself that is compared.
            EXPECT_EQ(referenceTo(f.context, *alternates[i]), show(item->Get("Image", false, false)));
            // A minus stands for false and for a missing entry alike.
            marks += show(item->Get("DefaultForPrinting", true, false)) == "true" ? "+" : "-";
        }
        EXPECT_EQ(c.marks, marks);
        // Alternates are main images of their own, without alternates.
        EXPECT_EQ("/RelativeColorimetric", entryOf(writtenOf(f.context, *alternates[0]), "Intent"));
        // The image and its three alternates, each written once.
        EXPECT_EQ(4u, imagesOf(f.context.document).size());
    }
}

TEST(PdfExportImage, AnImageWithoutAlternatesHasNoAlternatesEntry) {
    Fixture f;
    auto image = imageOf(f.gray());
    RasterImagesConverter(&f.context).ConvertDefinition(image);
    // The entry has to be absent; an empty array would not do.
    EXPECT_EQ("(none)", entryOf(writtenOf(f.context, *image), "Alternates"));
}

TEST(PdfExportImage, TheIntentIsTheImagesOwn) {
    struct Case {
        const char* intent;
        const char* written;
    };
    // An image without an intent still gets the entry, filled with the default one.
    const Case cases[] = {{"Perceptual", "/Perceptual"},
                          {"Saturation", "/Saturation"},
                          {"AbsoluteColorimetric", "/AbsoluteColorimetric"},
                          {"", "/RelativeColorimetric"}};
    for (const Case& c : cases) {
        Fixture f;
        auto image = imageOf(f.rgb());
        image->GetPathStyle().renderingIntent = c.intent;
        RasterImagesConverter(&f.context).ConvertDefinition(image);
        EXPECT_EQ(c.written, entryOf(writtenOf(f.context, *image), "Intent")) << c.intent;
    }
}

TEST(PdfExportImage, DataIsCopiedStillEncoded) {
    Fixture f;
    RasterImageDescriptor descriptor;
    descriptor.width = 2;
    descriptor.height = 2;
    descriptor.bitsPerComponent = 8;
    descriptor.colorSpace = f.rgb();
    auto image = RasterImage::Create(descriptor);
    // Not JPEG data: nothing may decode it on the way.
    auto data = ProcessorTest::memoryOf({'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
    // The filter only declares how the bytes are encoded. It does not touch them, so the eight
    // characters stay readable.
    data->AddFilter(PDF::Filter::Create(PDF::FilterType::DCTDecode, true));
    image->SetData(data);
    // Re-encoding is switched on to show that it leaves data with a DCTDecode filter alone.
    f.context.reencodeJpxImages = true;
    RasterImagesConverter(&f.context).ConvertDefinition(image);
    auto written = writtenOf(f.context, *image);
    ASSERT_TRUE(written);
    EXPECT_EQ("/DCTDecode", entryOf(written, "Filter"));
    EXPECT_EQ(8, written->GetDataSource()->GetSize());
    // The written stream has a data source of its own and does not hold on to the image's.
    EXPECT_NE(data, written->GetDataSource());
    std::vector<uint8_t> scratch;
    const auto& bytes = written->GetDataSource()->ReadBytes(scratch);
    EXPECT_EQ("not jpeg", std::string(bytes.begin(), bytes.end()));
}

TEST(PdfExportImage, AFileRangeStaysARange) {
    VytTest::FakeSystemService::Install();
    const std::string path = VytTest::TempDir() + "/image-range.bin";
    {
        // The block closes the file, which flushes it, before the image refers to it.
        std::ofstream file(path, std::ios::binary);
        file << "headerDATA1234trailer";
    }
    Fixture f;
    auto image = imageOf(f.gray());
    // "header" takes 6 bytes, so the range starts at 6 and covers the 8 bytes of "DATA1234".
    image->SetData(PDF::FileRefDataSource::Create(path, 6, 8));
    RasterImagesConverter(&f.context).ConvertDefinition(image);
    auto source = PDF::ObjectCast<PDF::FileRefDataSource>(writtenOf(f.context, *image)->GetDataSource());
    // The cast gives null if the export read the range into memory, so this shows that the data
    // stayed in its file.
    ASSERT_TRUE(source);
    EXPECT_EQ(6, source->GetOffset());
    EXPECT_EQ(8, source->GetSize());
}

TEST(PdfExportImage, WithoutColourSpaceOrDepthNeitherIsWritten) {
    // As import leaves a JPEG 2000 image that carries both in its data.
    Fixture f;
    RasterImageDescriptor descriptor;
    // Only the size is set. Depth and colour space stay unset, and the export must leave the
    // entries out and not fill in defaults.
    descriptor.width = 3;
    descriptor.height = 3;
    auto image = RasterImage::Create(descriptor);
    auto data = ProcessorTest::memoryOf({1, 2, 3});
    data->AddFilter(PDF::Filter::Create(PDF::FilterType::JPXDecode, true));
    image->SetData(data);
    RasterImagesConverter(&f.context).ConvertDefinition(image);
    auto written = writtenOf(f.context, *image);
    EXPECT_EQ("(none)", entryOf(written, "ColorSpace"));
    EXPECT_EQ("(none)", entryOf(written, "BitsPerComponent"));
    EXPECT_EQ("(none)", entryOf(written, "Decode"));
    EXPECT_EQ("/JPXDecode", entryOf(written, "Filter"));
}

TEST(PdfExportImage, DrawingAndProcedureSets) {
    struct Case {
        const char* name;
        bool colour;
        bool stencil;
        const char* procSets;
    };
    // A colour image adds both names, a stencil adds neither, and the two together give the same
    // as the colour image alone.
    const Case cases[] = {{"a colour image", true, false, "[/ImageC /ImageI]"},
                          {"a stencil mask", false, true, "(none)"},
                          {"both", true, true, "[/ImageC /ImageI]"}};
    for (const Case& c : cases) {
        Fixture f;
        if (c.colour)
            f.add(imageOf(f.rgb()));
        if (c.stencil) {
            auto stencil = imageOf(nullptr, 8, 1, 1);
            // Without a fill colour the stencil would not be drawn, and the check for Do below
            // would fail.
            stencil->GetPathStyle().fillColor = f.black();
            f.add(stencil);
        }
        auto document = DesignConverter(1).Convert(*f.design);
        std::string procSets;
        auto array = PDF::ObjectCast<PDF::Array>(
            pageOf(document)->GetResourcesObject()->GetDictionary()->Get("ProcSet", true, false));
        // A missing array ends the loop at once, and the case then reads "(none)".
        for (int i = 0; array && i < array->GetSize(); ++i) {
            const std::string item = show(array->Get(i, true));
            // Other names in the array are passed over, so the cases depend on the image sets
            // alone.
            if (item == "/ImageC" || item == "/ImageI")
                procSets += (procSets.empty() ? "" : " ") + item;
        }
        procSets = procSets.empty() ? "(none)" : "[" + procSets + "]";
        EXPECT_EQ(c.procSets, procSets) << c.name;
        EXPECT_TRUE(contains(contentOf(document), " Do\n")) << c.name;
    }
}

TEST(PdfExportImage, AStencilMaskIsPaintedWithItsFillColour) {
    Fixture f;
    auto stencil = imageOf(nullptr, 8, 1, 1);
    const float red[] = {1, 0, 0};
    stencil->GetPathStyle().fillColor = ColorInstance(f.rgb(), red);
    f.add(stencil);
    auto document = DesignConverter(1).Convert(*f.design);
    const std::string text = contentOf(document);
    // A stencil has no colours of its own and is painted with the fill colour in force, so that
    // colour has to be set before the Do.
    const size_t colour = text.find("1 0 0 scn");
    ASSERT_NE(std::string::npos, colour) << text;
    EXPECT_LT(colour, text.find(" Do\n")) << text;
}

TEST(PdfExportImage, AnUncolouredImageMaskDrawsNothing) {
    Fixture f;
    auto stencil = imageOf(nullptr, 8, 1, 1);
    f.add(stencil);
    VytTest::EnsureLog();
    // Other tests may have written to the same log, so only the text added after this point is
    // searched.
    const size_t logged = VytTest::LogText().size();
    auto document = DesignConverter(1).Convert(*f.design);
    EXPECT_FALSE(contains(contentOf(document), " Do")) << contentOf(document);
    // The image is left out altogether, not written and then left undrawn.
    EXPECT_EQ(0u, imagesOf(document).size());
    EXPECT_NE(std::string::npos, VytTest::LogText().substr(logged).find("Ignore none colored BitMap"));
}

TEST(PdfExportImage, DrawingAnUnwrittenImageFails) {
    Fixture f;
    auto image = imageOf(f.rgb());
    // A target is in place, so the only thing lacking is the definition: ConvertDefinition was not
    // called for this image.
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    EXPECT_EQ("Can't find converted image by id [" + image->GetGlobalResourceID() + "]",
              messageOf([&] { RasterImagesConverter(&f.context).ConvertUsing(*image); }));
}

// A sampled image takes the transparency of its own state, not the state an
// earlier object left; its colours and line settings are not written.
TEST(PdfExportImage, ASampledImageIsDrawnInItsOwnTransparency) {
    Fixture f;
    auto translucent = f.square(Matrix());
    // The alpha is set on the path after the square was added, which works because the page is
    // read only when it is converted.
    std::static_pointer_cast<Path>(translucent->GetObject())->GetPathStyle().fillAlpha = 0.5f;
    auto opaque = imageOf(f.rgb());
    // If the image's line width were written, a w would turn up in the collected text.
    opaque->GetPathStyle().lineWidth = 3;
    f.add(opaque);
    auto multiplied = imageOf(f.gray());
    multiplied->GetPathStyle().fillAlpha = 0.25f;
    multiplied->GetPathStyle().blendMode = "Multiply";
    // The same check for colours: a sampled image brings its own, so this red must not add a
    // second scn.
    multiplied->GetPathStyle().fillColor = ProcessorTest::colorOf(f.rgb(), {1, 0, 0});
    f.add(multiplied);
    DesignConverter converter(1);
    auto document = converter.Convert(*f.design);
    auto page = pageOf(document);
    std::string states;
    std::istringstream lines(contentOf(document));
    for (std::string line; std::getline(lines, line);) {
        // The operator is the last word of the line. With no space in the line rfind gives npos,
        // npos + 1 wraps to 0, and the whole line is taken.
        const std::string name = line.substr(line.rfind(' ') + 1);
        if (name == "gs") {
            // Cuts the name out of a line such as "/GS5_0 gs": the space is at 6, so the 5
            // characters from position 1 give "GS5_0".
            auto state = PDF::ObjectCast<PDF::Dictionary>(page->GetResource(line.substr(1, line.find(' ') - 1), "ExtGState"));
            states += "gs ca " + show(state->Get("ca", true, false)) + " " + show(state->Get("BM", true, false)) + "\n";
        } else if (name == "Do" || name == "w" || name == "scn" || name == "f") {
            states += name + "\n";
        }
    }
    // The first image has to go back to alpha 1 because the square left 0.5 in force. The single
    // scn is the square's.
    EXPECT_EQ("scn\ngs ca 0.5 /Normal\nf\ngs ca 1 /Normal\nDo\ngs ca 0.25 /Multiply\nDo\n", states);
}
