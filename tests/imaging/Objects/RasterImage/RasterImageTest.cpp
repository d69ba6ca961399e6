/*
 * Builds small images in memory and checks the rules RasterImage keeps: how sizes are computed,
 * which changes alter the identifier, how masks and alternates attach, and what clones share or
 * copy. Tests start from makeImage or a bare descriptor, call setters and read the results back.
 * Identifiers are compared between images rather than with fixed strings, and refusals are checked
 * by their message through messageOf.
 */
#include "imaging/Objects/RasterImage/RasterImage.h"

#include "RasterTestSupport.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/Filters/Filter.h"

#include <gtest/gtest.h>

using namespace ZRN;
using namespace RasterTest;

namespace {

class RasterImageTest : public testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // gtest constructs a new fixture for each TEST_F, and this initialiser runs before SetUp, so
    // the three device spaces are registered before a test body looks them up by name.
    std::shared_ptr<ColorManager> manager = deviceManager();
};

// Colour rows and alpha rows are padded to whole bytes separately, and the size is their sum times
// the height. 1-bit images get no alpha bytes and report 0 bytes per pixel.
TEST_F(RasterImageTest, DataSizesRoundEveryRowUpAndCountIn64Bits) {
    struct Case {
        const char* name;
        std::string space;
        int width, height, bits;
        bool imageMask;
        int64_t size, sizeWithAlpha;
        int32_t bytesPerPixel, bytesPerPixelWithAlpha;
    };
    // Take 4-bit RGB, 3 by 2: a row is 3 * 3 * 4 = 36 bits, padded to 5 bytes, so 10 for two rows.
    // The alpha row is 12 bits, padded to 2 bytes, which adds 4 and gives 14. The print-size case
    // comes to 40,000,000,000, which a 32-bit integer cannot hold.
    const Case cases[] = {
        {"default", "", 0, 0, 0, false, 0, 0, 0, 0},
        {"1-bit grey", "DeviceGray", 10, 3, 1, false, 6, 6, 0, 0},
        {"1-bit stencil without space", "", 10, 3, 1, true, 6, 6, 0, 0},
        {"8-bit without space", "", 10, 3, 8, false, 0, 0, 0, 0},
        {"8-bit grey", "DeviceGray", 10, 3, 8, false, 30, 60, 1, 2},
        {"8-bit RGB", "DeviceRGB", 10, 3, 8, false, 90, 120, 3, 4},
        {"1-bit RGB rows", "DeviceRGB", 3, 2, 1, false, 4, 4, 0, 0},
        {"4-bit grey rows", "DeviceGray", 3, 2, 4, false, 4, 8, 1, 2},
        {"4-bit RGB rows", "DeviceRGB", 3, 2, 4, false, 10, 14, 2, 3},
        {"16-bit CMYK", "DeviceCMYK", 10, 3, 16, false, 240, 300, 8, 10},
        {"print-size CMYK", "DeviceCMYK", 100000, 100000, 8, false, 40000000000LL, 50000000000LL, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterImageDescriptor descriptor;
        descriptor.width = c.width;
        descriptor.height = c.height;
        descriptor.bitsPerComponent = c.bits;
        descriptor.imageMask = c.imageMask;
        // An empty name leaves the colour space null. The expected size is then 0, except for a
        // stencil, which counts as one component: 10 bits make 2 bytes, times 3 rows is 6.
        if (!c.space.empty())
            descriptor.colorSpace = manager->GetColorSpace(c.space);
        EXPECT_EQ(descriptor.GetDataSize(false), c.size);
        EXPECT_EQ(descriptor.GetDataSize(true), c.sizeWithAlpha);
        EXPECT_EQ(descriptor.GetBytesPerPixel(false), c.bytesPerPixel);
        EXPECT_EQ(descriptor.GetBytesPerPixel(true), c.bytesPerPixelWithAlpha);
    }
    RasterImageDescriptor defaults;
    EXPECT_EQ(defaults.xResolution, 72);
    EXPECT_EQ(defaults.yResolution, 72);
}

// A space is accepted when it has as many components as the present one; the samples already
// stored would otherwise be cut into pixels wrongly. A refused call throws and leaves the old
// space in place.
TEST_F(RasterImageTest, SetColorSpaceKeepsTheComponentCount) {
    auto image = makeImage(*manager, "DeviceRGB", 2, 1, 8, {1, 2, 3, 4, 5, 6});
    const std::string id = image->GetGlobalResourceID();

    image->SetColorSpace(DeviceColorSpace::Create(DeviceColorSpace::Kind::RGB));
    EXPECT_EQ(image->GetGlobalResourceID(), id) << "same identifier: nothing changes";

    auto cmyk = manager->GetColorSpace("DeviceCMYK");
    EXPECT_EQ(messageOf([&] { image->SetColorSpace(cmyk); }),
              "Can't change color space to the one with different comp number");
    EXPECT_EQ(messageOf([&] { image->SetColorSpace(nullptr); }), "Can't change color space to NULL");
    EXPECT_EQ(image->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceRGB");

    // Another three-component space.
    struct OtherRGB : DeviceColorSpace {
        // Overwriting the inherited identifier gives a space that still has three components but
        // counts as a different one, a case the device spaces cannot provide.
        OtherRGB() : DeviceColorSpace(Kind::RGB) { m_globalResourceID = "_OTHER"; }
    };
    auto other = std::make_shared<OtherRGB>();
    image->SetColorSpace(other);
    EXPECT_EQ(image->GetDescriptor().colorSpace, other);
    // The identifier was already read once above, so this also shows that a change of space is not
    // hidden by an earlier result.
    EXPECT_NE(image->GetGlobalResourceID(), id);

    // With no space set there is no component count to match, so four components are accepted.
    auto bare = makeImage(*manager, "", 2, 1, 8);
    bare->SetColorSpace(cmyk);
    EXPECT_EQ(bare->GetDescriptor().colorSpace, cmyk) << "an image without a space takes the new one";
}

TEST_F(RasterImageTest, IdentifierFollowsContentOnly) {
    // Builds a new image on each call, so a change made in one case cannot leak into the next, and
    // equal identifiers must come from equal content rather than from one shared object.
    auto base = [&] {
        auto image = makeImage(*manager, "DeviceGray", 8, 1, 8, {0, 0, 0, 0, 255, 255, 255, 255});
        image->SetDecode({0, 1});
        return image;
    };
    const std::string id = base()->GetGlobalResourceID();
    ASSERT_EQ(id.size(), 33u);
    EXPECT_EQ(id[0], '_');

    auto resolution = base();
    RasterImageDescriptor changed = resolution->GetDescriptor();
    changed.xResolution = 300;
    auto other = RasterImage::Create(changed);
    other->copyContentFrom(resolution.get(), true);
    other->SetMetadata({{"camera", "X"}});
    EXPECT_EQ(other->GetGlobalResourceID(), id) << "resolution and metadata do not identify";

    struct Case {
        const char* name;
        std::function<std::shared_ptr<RasterImage>()> make;
    };
    // Each maker departs from base in a single respect, so an equal identifier points straight to
    // the property that was left out of it.
    const Case differing[] = {
        {"decode", [&] { auto i = base(); i->SetDecode({1, 0}); return i; }},
        {"data", [&] { return makeImage(*manager, "DeviceGray", 8, 1, 8, {1, 0, 0, 0, 255, 255, 255, 255}); }},
        {"bits per component", [&] {
             // The same 8 bytes as a 1-bit image 64 pixels wide.
             auto i = makeImage(*manager, "DeviceGray", 8, 1, 1, {0, 0, 0, 0, 255, 255, 255, 255});
             i->SetDecode({0, 1});
             return i;
         }},
        {"image mask flag", [&] {
             RasterImageDescriptor d = base()->GetDescriptor();
             d.imageMask = true;
             auto i = RasterImage::Create(d);
             i->copyContentFrom(base().get(), false);
             return i;
         }},
        {"soft mask", [&] { auto i = base(); i->GetOrCreateSoftMask(*manager, true, 255); return i; }},
        {"mask", [&] { auto i = base(); i->SetMask(base()); return i; }},
    };
    for (const Case& c : differing) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.make()->GetGlobalResourceID(), id);
    }

    // The 1-bit and 8-bit forms differ, also between themselves as masks.
    auto grey = makeImage(*manager, "DeviceGray", 8, 1, 1, {0xF0});
    RasterImageDescriptor stencilDescriptor = grey->GetDescriptor();
    stencilDescriptor.imageMask = true;
    auto stencil = RasterImage::Create(stencilDescriptor);
    stencil->copyContentFrom(grey.get(), false);
    EXPECT_NE(stencil->GetGlobalResourceID(), grey->GetGlobalResourceID());
}

TEST_F(RasterImageTest, MatteIdentifiesSoftMasksAndTheirImages) {
    // The matte is set after the soft mask is attached, so the image's identifier has to take in
    // the mask's state at the time it is read, not at the time it was attached.
    auto make = [&](const std::vector<float>& matte) {
        auto image = makeImage(*manager, "DeviceRGB", 1, 1, 8, {10, 20, 30});
        auto softMask = image->GetOrCreateSoftMask(*manager, true, 128);
        softMask->SetMatte(matte);
        return image;
    };
    auto none = make({});
    auto white = make({1, 1, 1});
    auto black = make({0, 0, 0});
    EXPECT_NE(none->GetSoftMask()->GetGlobalResourceID(), white->GetSoftMask()->GetGlobalResourceID());
    EXPECT_NE(white->GetSoftMask()->GetGlobalResourceID(), black->GetSoftMask()->GetGlobalResourceID());
    EXPECT_NE(white->GetGlobalResourceID(), black->GetGlobalResourceID());
    EXPECT_EQ(white->GetGlobalResourceID(), make({1, 1, 1})->GetGlobalResourceID());

    auto clone = BaseObject::CloneAs<SoftMaskImage>(*white->GetSoftMask(), false);
    EXPECT_EQ(clone->GetMatte(), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(clone->GetGlobalResourceID(), white->GetSoftMask()->GetGlobalResourceID());
}

TEST_F(RasterImageTest, SoftMaskIsCreatedOnceAsOpaqueDeviceGray) {
    auto image = makeImage(*manager, "DeviceRGB", 4, 2, 8);
    RasterImageDescriptor d = image->GetDescriptor();
    // The flag is set on the parent so that the check further down can show the soft mask does not
    // inherit it.
    d.imageMask = true;
    image = RasterImage::Create(d);
    auto softMask = image->GetOrCreateSoftMask(*manager, true, 255);
    ASSERT_TRUE(softMask);
    // A second call hands back the existing mask and ignores its fill argument: had the 0 been
    // applied, the eight bytes compared below would not be 255.
    EXPECT_EQ(image->GetOrCreateSoftMask(*manager, true, 0), softMask);
    EXPECT_EQ(softMask->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceGray");
    EXPECT_FALSE(softMask->GetDescriptor().imageMask);
    EXPECT_EQ(softMask->GetDescriptor().width, 4);
    EXPECT_EQ(softMask->GetDecode(), (std::vector<float>{0, 1}));
    EXPECT_EQ(bytesOf(softMask->GetData()), Bytes(8, 255));
    // Raw bytes with FlateDecode still to be applied on writing.
    ASSERT_EQ(softMask->GetData()->GetFilters().size(), 1u);
    EXPECT_EQ(softMask->GetData()->GetFilters()[0]->GetType(), PDF::FilterType::FlateDecode);
    EXPECT_FALSE(softMask->GetData()->GetFilters()[0]->IsEncoded());

    auto unfilled = makeImage(*manager, "DeviceGray", 4, 2, 8)->GetOrCreateSoftMask(*manager, false, 255);
    EXPECT_FALSE(unfilled->GetData());
}

TEST_F(RasterImageTest, NoFilledSoftMaskPastTheDecodedSizeCap) {
    // No samples are passed, so the huge size costs nothing until the mask is filled. An 8-bit
    // mask of this size needs 100,000 * 100,000 = 10,000,000,000 bytes.
    auto huge = makeImage(*manager, "DeviceCMYK", 100000, 100000, 8);
    EXPECT_EQ(messageOf([&] { huge->GetOrCreateSoftMask(*manager, true, 255); }), "Decoded data exceeds limit");
    // The refusal must leave no half-made mask attached, or a later GetOrCreateSoftMask would
    // return it.
    EXPECT_FALSE(huge->GetSoftMask());
}

TEST_F(RasterImageTest, AlternatesAndTheirDefault) {
    auto image = makeImage(*manager, "DeviceGray", 1, 1, 8);
    // A null alternate is ignored even when flagged as the default, so the index stays at -1,
    // meaning none.
    image->AddAlternate(nullptr, true);
    EXPECT_EQ(image->GetDefaultAlternate(), -1);
    image->AddAlternate(makeImage(*manager, "DeviceGray", 1, 1, 8), false);
    image->AddAlternate(makeImage(*manager, "DeviceGray", 1, 1, 8), true);
    EXPECT_EQ(image->GetAlternates().size(), 2u);
    EXPECT_EQ(image->GetDefaultAlternate(), 1);
}

TEST_F(RasterImageTest, ShallowClonesShareDeepClonesCopy) {
    auto image = makeImage(*manager, "DeviceGray", 2, 1, 8, {7, 9});
    image->SetDecode({1, 0});
    image->SetMetadata({{"orientation", "6"}});
    image->GetPathStyle().renderingIntent = "Perceptual";
    image->GetOrCreateSoftMask(*manager, true, 255);
    image->SetMask(makeImage(*manager, "DeviceGray", 2, 1, 8, {1, 2}));
    image->AddAlternate(makeImage(*manager, "DeviceGray", 1, 1, 8), true);

    auto shallow = BaseObject::CloneAs<RasterImage>(*image, true);
    // A shallow clone holds the same data and mask objects, so a change made to those objects
    // through one image shows in the other.
    EXPECT_EQ(shallow->GetData(), image->GetData());
    EXPECT_EQ(shallow->GetSoftMask(), image->GetSoftMask());
    EXPECT_EQ(shallow->GetMask(), image->GetMask());

    auto deep = BaseObject::CloneAs<RasterImage>(*image, false);
    EXPECT_NE(deep->GetData(), image->GetData());
    EXPECT_EQ(bytesOf(deep->GetData()), (Bytes{7, 9}));
    ASSERT_TRUE(deep->GetSoftMask());
    EXPECT_NE(deep->GetSoftMask(), image->GetSoftMask());
    EXPECT_NE(deep->GetMask(), image->GetMask());
    // The deep clone's parts are new objects with equal content, and the identifier follows
    // content, so it matches the original's.
    EXPECT_EQ(deep->GetGlobalResourceID(), image->GetGlobalResourceID());

    for (const auto& copy : {shallow, deep}) {
        EXPECT_EQ(copy->GetDecode(), image->GetDecode());
        EXPECT_EQ(copy->GetMetadata(), image->GetMetadata());
        EXPECT_EQ(copy->GetPathStyle().renderingIntent, "Perceptual");
        EXPECT_TRUE(copy->GetAlternates().empty()) << "alternates stay with the original";
        EXPECT_EQ(copy->GetDefaultAlternate(), -1);
    }
}

// The box does not depend on the pixel size: a 5 by 7 image still reports the unit square.
TEST_F(RasterImageTest, BoundingBoxAndVisitor) {
    auto image = makeImage(*manager, "DeviceGray", 5, 7, 8);
    Rect box = image->GetBoundingBox();
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.y0, 0);
    EXPECT_EQ(box.x1, 1);
    EXPECT_EQ(box.y1, 1);

    // Records which Process overload is reached, which shows that Apply passes the object on under
    // its own type: a soft mask must not arrive as a plain image.
    struct Recorder : BaseObjectsProcessor {
        std::string seen;
        void Process(RasterImage&) override { seen += "image "; }
        void Process(SoftMaskImage&) override { seen += "softmask "; }
    } recorder;
    image->Apply(recorder);
    SoftMaskImage::Create()->Apply(recorder);
    EXPECT_EQ(recorder.seen, "image softmask ");
}

} // namespace
