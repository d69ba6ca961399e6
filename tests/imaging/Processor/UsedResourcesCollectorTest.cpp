/*
 * Collects the resources that pages use into a registry and checks the record kept for the page.
 * Each test builds its content through the fixture, runs the collector over the whole design or
 * over one page, and then reads the record by page ID. Content has to be complete before
 * collecting, since the record reflects what the walk met. The cases follow resources reached
 * indirectly, through base spaces, patterns, forms and soft masks, as well as content that must
 * not count.
 */
#include "ColorProcessorTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/UsedDesignResources.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/UsedResourcesCollector.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

// The registry lives beside the design and is filled by whichever collecting method runs. Tests
// that need an untouched record therefore make a second Collected.
struct Collected : Fixture {
    UsedDesignResources registry;

    ColorInstance black() const { return colorOf(gray(), {0}); }

    // Applies the collector to the design, and it finds the pages by itself. The returned
    // reference points into the registry, so it is valid only as long as this object lives.
    UsedDesignResources& wholeDesign() {
        UsedResourcesCollector collector(&registry, true);
        design->Apply(collector);
        return registry.GetPage(page->GetId());
    }
    // Here the walk starts at the page, so the collector must be told the design and the page ID
    // up front.
    UsedDesignResources& onePage() {
        UsedResourcesCollector collector(design, &registry, page->GetId(), true);
        page->Apply(collector);
        return registry.GetPage(page->GetId());
    }

    // The image gets a descriptor but no sample data: the checks need only its presence and its
    // colour space. Without a group it goes where the fixture's add puts it by default.
    std::shared_ptr<RasterImage> addImage(const std::shared_ptr<ColorSpace>& space,
                                          const std::shared_ptr<DesignGroup>& group = nullptr) {
        RasterImageDescriptor descriptor;
        descriptor.width = 1;
        descriptor.height = 1;
        descriptor.bitsPerComponent = 8;
        descriptor.colorSpace = space;
        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        add(image, group);
        return image;
    }
};

// Compares by global resource ID, the key of the map, and not by pointer.
bool has(const UsedDesignResources::ColorSpaceMap& spaces, const std::shared_ptr<ColorSpace>& space) {
    return spaces.count(space->GetGlobalResourceID()) == 1;
}

TEST(PdfExportUsedResources, APageIsEmptyUntilSomethingPaints) {
    Collected empty;
    // Neither fill nor stroke has a colour, so the path is on the page but leaves no mark.
    empty.addPath(ColorInstance(), ColorInstance());
    EXPECT_TRUE(empty.wholeDesign().IsEmpty());

    Collected stroked;
    stroked.addPath(ColorInstance(), stroked.black());
    EXPECT_FALSE(stroked.wholeDesign().IsEmpty());
    EXPECT_TRUE(stroked.registry.GetPage(stroked.page->GetId()).UsesGray());
}

TEST(PdfExportUsedResources, NestedSpacesAreRecordedWithTheirFamilies) {
    Collected f;
    // The CMYK base is used by nothing else directly, so finding it shows that the collector looks
    // inside the indexed space.
    std::shared_ptr<ColorSpace> indexed = f.indexed(f.cmyk(), {{0, 0, 0, 1}, {1, 0, 0, 0}});
    f.addImage(indexed);
    std::shared_ptr<ColorSpace> cyan = f.separation("Cyanish");
    std::shared_ptr<ColorSpace> orange = f.separation("Orange");
    std::shared_ptr<ColorSpace> deviceN = f.deviceN({"Cyanish", "Orange"});
    f.addPath(colorOf(deviceN, {1, 0}));
    UsedDesignResources& record = f.wholeDesign();
    const UsedDesignResources::ColorSpaceMap spaces = record.GetAllColorSpaces();
    EXPECT_TRUE(has(spaces, indexed));
    EXPECT_TRUE(has(spaces, f.cmyk()));
    EXPECT_TRUE(record.UsesCMYK());
    EXPECT_EQ(1u, record.GetImages().size());
    // Without attributes the colorants are the manager's spot spaces.
    EXPECT_TRUE(has(spaces, deviceN));
    EXPECT_TRUE(has(spaces, cyan));
    EXPECT_TRUE(has(spaces, orange));
}

TEST(PdfExportUsedResources, HalfTransparencyRecordsTheBlendingSpace) {
    Collected f;
    f.manager->SetBlendingColorSpaceName("DeviceRGB");
    std::shared_ptr<Path> path = f.addPath(f.black());
    // The path itself is grey, so RGB can enter the record only through the blending space named
    // above, once the alpha drops below 1.
    path->GetPathStyle().fillAlpha = 0.5f;
    UsedDesignResources& record = f.wholeDesign();
    EXPECT_TRUE(record.UsesTransparency());
    EXPECT_TRUE(has(record.GetAllColorSpaces(), f.rgb()));
    EXPECT_TRUE(record.UsesRGB());
}

TEST(PdfExportUsedResources, HiddenGroupsHideTheirContentButAFormStillCounts) {
    Collected f;
    auto hidden = DesignGroup::Create(0);
    hidden->SetHidden(true);
    f.page->GetGroup()->AddObject(hidden);
    f.addPath(colorOf(f.cmyk(), {0, 0, 0, 1}), ColorInstance(), hidden);
    UsedDesignResources& plain = f.wholeDesign();
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_FALSE(plain.UsesCMYK());

    // A hidden form is written all the same, and so are the forms and
    // resources it uses.
    Collected g;
    auto form = DesignGroup::Create(3);
    form->SetHidden(true);
    g.page->GetGroup()->AddObject(form);
    auto inner = DesignGroup::Create(3);
    form->AddObject(inner);
    g.addPath(colorOf(g.cmyk(), {0, 0, 0, 1}), ColorInstance(), inner);
    UsedDesignResources& record = g.wholeDesign();
    EXPECT_FALSE(record.IsEmpty());
    // Both the hidden outer form and the visible one inside it count, and the CMYK fill lies two
    // levels down in the inner one.
    EXPECT_EQ(2u, record.GetAllForms().size());
    EXPECT_TRUE(record.UsesCMYK());
}

TEST(PdfExportUsedResources, PatternContentIsCollectedOncePerPage) {
    Collected f;
    std::shared_ptr<PatternColorSpace> patternSpace = PatternColorSpace::Create();
    // The content group is painted with the very pattern it belongs to. A collector that entered
    // the pattern each time it met it would never finish, so it has to remember the patterns
    // already visited.
    f.manager->AddColorSpace(patternSpace);
    std::shared_ptr<TilingPattern> pattern = TilingPattern::Create();
    auto content = DesignGroup::Create(0);
    pattern->SetContent(content);
    f.manager->AddPattern(pattern);
    // The pattern paints with itself and with an image.
    f.addPath(ColorInstance(patternSpace, pattern), ColorInstance(), content);
    f.addImage(f.rgb(), content);
    f.addPath(ColorInstance(patternSpace, pattern));
    f.addPath(ColorInstance(patternSpace, pattern));
    UsedDesignResources& record = f.wholeDesign();
    EXPECT_FALSE(record.IsEmpty());
    EXPECT_EQ(1u, record.GetAllPatterns().size());
    // Two paths on the page use the pattern, yet its image is recorded once.
    EXPECT_EQ(1u, record.GetImages().size());
    EXPECT_TRUE(record.UsesRGB());
}

TEST(PdfExportUsedResources, ASoftMaskContentCountsForTheOnePage) {
    Collected f;
    auto mask = DesignSoftMaskGroup::Create();
    f.design->AddSoftMask(mask);
    f.addImage(f.cmyk(), mask);
    std::shared_ptr<ShadingFill> fill = ShadingFill::Create();
    fill->SetShading(f.axial(f.rgb(), Fixture::ramp({0, 0, 0}, {1, 1, 1})));
    f.add(fill, mask);
    auto form = DesignGroup::Create(3);
    mask->AddObject(form);
    // This spot space is reachable only from the page's path through the mask and the form to the
    // path inside, so it proves that the whole chain is followed.
    std::shared_ptr<ColorSpace> spot = f.separation("Mask spot");
    f.addPath(colorOf(spot, {1}), ColorInstance(), form);
    std::shared_ptr<Path> masked = f.addPath(f.black());
    masked->GetPathStyle().softMask = mask;
    masked->GetPathStyle().softMaskKind = 2;
    // Used twice: collected once.
    f.addPath(f.black())->GetPathStyle().softMask = mask;

    UsedDesignResources& record = f.onePage();
    EXPECT_EQ(1u, record.GetAllSoftMasks().size());
    EXPECT_EQ(1u, record.GetAllSoftMasks().count(mask->GetId()));
    EXPECT_EQ(1u, record.GetImages().size());
    EXPECT_EQ(1u, record.GetAllShadings().size());
    EXPECT_EQ(1u, record.GetAllForms().size());
    EXPECT_TRUE(has(record.GetAllColorSpaces(), spot));
    // The page's own paths are grey, so the CMYK, like the image and the shading, comes from the
    // mask's content.
    EXPECT_TRUE(record.UsesCMYK());
}

} // namespace
