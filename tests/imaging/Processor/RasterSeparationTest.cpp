// Rasters through the colour visitor base and the two separators.

#include "ColorProcessorTestSupport.h"

#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Processor/ProcessColorSeparator.h"
#include "imaging/Processor/SpotColorSeparator.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

// Bits, most significant first, into bytes; rows start on byte boundaries.
Bytes rowsOf(const std::vector<std::vector<int>>& rows) {
    Bytes bytes;
    for (const auto& row : rows) {
        // Rounding up gives a partly filled last byte its place, and its unused low bits stay 0.
        // The row {0, 1, 0, 0, 1, 1, 1, 1, 1, 0} has 10 bits, so it takes (10 + 7) / 8 = 2 bytes:
        // 0x4F, 0x80.
        Bytes packed((row.size() + 7) / 8, 0);
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i])
                packed[i / 8] |= uint8_t(0x80 >> (i % 8));
        bytes.insert(bytes.end(), packed.begin(), packed.end());
    }
    return bytes;
}

// Separators run on a fresh clone of the fixture's page, so one test can make several plates from
// the same source. Tests add their rasters to f first, then call spot or process, and compare the
// result with copied, which belongs to the latest call only.
struct RasterTest : ::testing::Test {
    Fixture f;
    // The copy's rasters before the separator ran: "unchanged" is these.
    std::vector<std::shared_ptr<RasterImage>> copied;

    std::shared_ptr<DesignPage> copyPage() {
        std::shared_ptr<DesignPage> copy = f.page->Clone(f.design.get(), false);
        // Dropping the earlier entries keeps index i of copied in step with child i of the newest
        // copy. A pointer taken from an older plate has no counterpart here any more.
        copied.clear();
        for (size_t i = 0; i < copy->GetGroup()->GetChildren().size(); ++i)
            copied.push_back(f.contentOf<RasterImage>(copy, i));
        return copy;
    }
    std::shared_ptr<DesignPage> spot(const std::vector<std::string>& names, bool whiteForOthers) {
        // The clone must be recorded before Apply, because the separator may swap the content of
        // its objects. Recording afterwards would make every "unchanged" check pass.
        std::shared_ptr<DesignPage> copy = copyPage();
        SpotColorSeparator separator(names, whiteForOthers, f.design, f.manager);
        copy->Apply(separator);
        return copy;
    }
    // With removeListed true the names are the colorants to take off the plate. The white flag
    // goes to the separator unchanged.
    std::shared_ptr<DesignPage> process(const std::vector<std::string>& names, bool removeListed, bool white) {
        std::shared_ptr<DesignPage> copy = copyPage();
        ProcessColorSeparator separator(names, removeListed, white, f.design, f.manager);
        copy->Apply(separator);
        return copy;
    }
    std::shared_ptr<RasterImage> rasterIn(const std::shared_ptr<DesignPage>& page, size_t index = 0) const {
        return f.contentOf<RasterImage>(page, index);
    }
};

TEST_F(RasterTest, ARasterInTheColorantReadsItsSamplesBackwards) {
    auto gold = f.separation("Gold");
    auto image = rasterOf(gold, 2, 1, 8, {0, 200}, {0, 1});
    f.add(image);
    auto plate = rasterIn(spot({"Gold"}, true));
    ASSERT_NE(copied[0], plate);
    EXPECT_EQ(f.gray(), plate->GetDescriptor().colorSpace);
    // Gold is ink and grey is light, so tint t must show as 1 - t. Reversing the decode does this
    // without touching the samples: 200 reads as 200/255 = 0.78 in Gold and as 0.22 in grey, which
    // is why the data pointer can stay the same.
    EXPECT_EQ((Floats{1, 0}), plate->GetDecode());
    EXPECT_EQ(copied[0]->GetData(), plate->GetData());
    EXPECT_EQ(gold, image->GetDescriptor().colorSpace);
}

TEST_F(RasterTest, RowsEndingInsideAByteKeepEachPixelInItsRow) {
    // Ten 1-bit pixels of Gold and Black: 20 bits a row, 3 bytes.
    const std::vector<int> gold0 = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}, gold1 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<int> black0(10, 0), black1 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<std::vector<int>> rows(2);
    for (int k = 0; k < 10; ++k) {
        // Samples are interleaved by pixel, Gold then Black, so pixel k occupies bits 2k and 2k +
        // 1 of its row. Pixel 4 starts the second byte, and the row ends four bits into the third.
        rows[0].insert(rows[0].end(), {gold0[size_t(k)], black0[size_t(k)]});
        rows[1].insert(rows[1].end(), {gold1[size_t(k)], black1[size_t(k)]});
    }
    f.add(rasterOf(f.deviceN({"Gold", "Black"}), 10, 2, 1, rowsOf(rows)));

    auto plate = rasterIn(spot({"Gold"}, true));
    EXPECT_EQ(1, plate->GetDescriptor().bitsPerComponent);
    // The plate has one bit a pixel, so a row shrinks from 3 bytes to 2 and must be packed again.
    // Each bit is the inverse of Gold: 1011000001 becomes 0100111110. Bits running on from one row
    // into the next would shift the second row.
    EXPECT_EQ(rowsOf({{0, 1, 0, 0, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}}), decoded(plate->GetData()));
    // Merged: the most ink of either colorant.
    plate = rasterIn(spot({"Gold", "Black"}, true));
    // Only the second row changes. Its Gold bits 0000000001 and Black bits 1000000000 merge to
    // 1000000001, which inverts to 0111111110.
    EXPECT_EQ(rowsOf({{0, 1, 0, 0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}}), decoded(plate->GetData()));
}

TEST_F(RasterTest, RastersWithoutTheColorantTurnWhiteOrHide) {
    // Three 4-bit grey pixels a row: every pixel bit set, the padding not.
    f.add(rasterOf(f.gray(), 3, 2, 4, {0x12, 0x30, 0x45, 0x60}));
    f.add(rasterOf(f.cmyk(), 2, 2, 8, Bytes(16, 0x40)));
    std::shared_ptr<DesignPage> plate = spot({"Gold"}, true);
    EXPECT_EQ(4, rasterIn(plate, 0)->GetDescriptor().bitsPerComponent);
    // A row is 3 x 4 = 12 bits in 2 bytes. White sets those 12 and leaves the last 4 at zero,
    // hence 0xFF, 0xF0 for both rows.
    EXPECT_EQ((Bytes{0xFF, 0xF0, 0xFF, 0xF0}), decoded(rasterIn(plate, 0)->GetData()));
    EXPECT_EQ(f.gray(), rasterIn(plate, 1)->GetDescriptor().colorSpace);
    // The four CMYK bytes of a pixel become one grey byte, so the 16 bytes of the 2 x 2 image
    // shrink to 4.
    EXPECT_EQ(Bytes(4, 0xFF), decoded(rasterIn(plate, 1)->GetData()));

    plate = spot({"Gold"}, false);
    // Without white the raster itself is left alone, and its object in the copy is hidden instead.
    // The same object on the source page stays visible.
    EXPECT_EQ(copied[1], rasterIn(plate, 1));
    EXPECT_TRUE(plate->GetGroup()->GetChildren()[1]->IsHidden());
    EXPECT_FALSE(f.page->GetGroup()->GetChildren()[1]->IsHidden());
}

TEST_F(RasterTest, DataShorterThanTheImageReadsAsZero) {
    f.add(rasterOf(f.deviceN({"Gold"}), 4, 1, 8, {10, 20}));
    // The two samples present invert to 255 - 10 = 245 and 255 - 20 = 235. The two absent ones
    // count as tint 0, no ink, and so come out as 255.
    EXPECT_EQ((Bytes{245, 235, 255, 255}), decoded(rasterIn(spot({"Gold"}, true))->GetData()));
}

TEST_F(RasterTest, AnImageMaskFilledWithATilingPatternIsReplacedInItsOwnObject) {
    std::shared_ptr<DesignGroup> tile = DesignGroup::Create(3);
    f.addPath(colorOf(f.separation("Gold"), {0.5f}), ColorInstance(), tile);
    std::shared_ptr<TilingPattern> pattern = TilingPattern::Create();
    pattern->SetContent(tile);
    f.manager->AddPattern(pattern);
    RasterImageDescriptor descriptor;
    descriptor.width = 8;
    descriptor.height = 1;
    descriptor.bitsPerComponent = 1;
    descriptor.imageMask = true;
    std::shared_ptr<RasterImage> mask = RasterImage::Create(descriptor);
    mask->SetData(memoryOf({0x0F}));
    // An image mask has no colours of its own: its bits choose where the fill is painted. The Gold
    // to separate is therefore found only by going through the pattern to the path in its tile.
    mask->GetPathStyle().fillColor = ColorInstance(f.space("Pattern"), std::shared_ptr<Pattern>(pattern));
    f.add(mask);

    std::shared_ptr<DesignPage> plate = spot({"Gold"}, true);
    auto made = rasterIn(plate);
    ASSERT_TRUE(made);
    ASSERT_NE(copied[0], made);
    // The stencil bits are shared with the copied mask. Only the paint behind them differs, so a
    // new image object with a new pattern is enough.
    EXPECT_EQ(copied[0]->GetData(), made->GetData());
    auto madePattern = std::dynamic_pointer_cast<TilingPattern>(made->GetPathStyle().fillColor.GetPattern());
    ASSERT_TRUE(madePattern);
    auto tilePath = std::dynamic_pointer_cast<Path>(
        std::static_pointer_cast<DesignObject>(madePattern->GetContent()->GetChildren()[0])->GetObject());
    ASSERT_TRUE(tilePath);
    EXPECT_FLOAT_EQ(0.5f, tilePath->GetPathStyle().fillColor.GetValue().components[0]);
    // Tint 0.5 inverts to 0.5, so the value above would be the same with no separation at all. The
    // grey colour space is what proves that the tile's path was changed.
    EXPECT_EQ(f.gray(), tilePath->GetPathStyle().fillColor.GetColorSpace());
}

TEST_F(RasterTest, TheMatteIsAColourOfTheSourceSpace) {
    auto goldBlack = f.deviceN({"Gold", "Black"});
    auto image = rasterOf(goldBlack, 1, 1, 8, {64, 0});
    RasterImageDescriptor maskDescriptor;
    maskDescriptor.width = 1;
    maskDescriptor.height = 1;
    maskDescriptor.bitsPerComponent = 8;
    maskDescriptor.colorSpace = f.gray();
    std::shared_ptr<SoftMaskImage> softMask = SoftMaskImage::Create(maskDescriptor);
    // One matte component for each colorant of the image, in the order Gold, Black.
    softMask->SetMatte({0.25f, 0});
    image->SetSoftMask(softMask);
    f.add(image);
    auto made = rasterIn(spot({"Gold"}, true));
    ASSERT_TRUE(made->GetSoftMask());
    EXPECT_NE(softMask, made->GetSoftMask());
    // The plate's image has a single grey component, so its matte must shrink to one as well: Gold
    // 0.25 becomes 1 - 0.25 = 0.75 and Black is dropped. This needs a soft mask of its own, since
    // the source mask keeps both values.
    ASSERT_EQ(1u, made->GetSoftMask()->GetMatte().size());
    EXPECT_FLOAT_EQ(0.75f, made->GetSoftMask()->GetMatte()[0]);
    EXPECT_EQ((Floats{0.25f, 0}), softMask->GetMatte());
}

TEST_F(RasterTest, TheProcessPlateKeepsProcessAndKeptRastersAndWhitensRemovedOnes) {
    for (const char* name : {"Cyan", "Gold", "Silver"})
        f.separation(name);
    auto gold = f.manager->GetSeparationColorSpace("Gold", false);
    auto cgs = f.deviceN({"Cyan", "Gold", "Silver"});
    // 0x24 is 00 10 01 00 in binary: three 2-bit pixels with the values 0, 2 and 1, then two
    // padding bits.
    f.add(rasterOf(gold, 3, 1, 2, {0x24}));
    f.add(rasterOf(cgs, 2, 1, 8, {1, 2, 3, 4, 5, 6}, {0, 1, 0, 1, 1, 0}));
    f.add(rasterOf(f.cmyk(), 1, 1, 8, {1, 2, 3, 4}));
    f.add(rasterOf(f.indexed(f.rgb(), {{1, 0, 0}}), 1, 1, 8, {0}));
    // The expectations are the same for both values of white: a raster wholly in a removed
    // colorant becomes white either way and is not hidden.
    for (bool white : {true, false}) {
        std::shared_ptr<DesignPage> plate = process({"Gold"}, true, white);
        auto removed = rasterIn(plate, 0);
        EXPECT_EQ(f.gray(), removed->GetDescriptor().colorSpace);
        // Three white 2-bit pixels fill the upper six bits and the padding stays zero: 11 11 11 00
        // is 0xFC.
        EXPECT_EQ((Bytes{0xFC}), decoded(removed->GetData()));
        auto reduced = rasterIn(plate, 1);
        EXPECT_EQ((std::vector<std::string>{"Cyan", "Silver"}),
                  static_cast<DeviceNColorSpace&>(*reduced->GetDescriptor().colorSpace).GetColorantNames());
        // The second of every three samples was Gold, so 1 2 3, 4 5 6 becomes 1 3, 4 6. The decode
        // array loses the same pair, and Silver keeps its reversed range {1, 0}.
        EXPECT_EQ((Bytes{1, 3, 4, 6}), decoded(reduced->GetData()));
        EXPECT_EQ((Floats{0, 1, 1, 0}), reduced->GetDecode());
        // Pointer equality means that the CMYK and the indexed RGB raster were not replaced:
        // neither has a colorant on the list.
        EXPECT_EQ(copied[2], rasterIn(plate, 2));
        EXPECT_EQ(copied[3], rasterIn(plate, 3));
    }
}

} // namespace
