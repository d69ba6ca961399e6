/*
 * Runs the resolver over small designs and checks what it fills in, hides or leaves alone: image
 * placeholders, image references, text, symbols and aligned frames. The context knows no
 * variables, so whatever depends on one ends up empty, unfilled or hidden. Several tests resolve
 * the same design twice and compare pointers, colours or matrices, because a second pass must not
 * load, colour or move anything again. Content loaded from one file is also expected to be shared
 * between placeholders that are coloured alike.
 */
#include "ColorProcessorTestSupport.h"

#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Processor/ResolveContext.h"
#include "imaging/Processor/Resolver.h"
#include "tests/imaging/Design/ImageFileSupport.h"
#include "tests/imaging/Objects/Text/TextTestFont.h"

#include <gtest/gtest.h>

namespace {

using ProcessorTest::Fixture;
using ProcessorTest::colorOf;
using ProcessorTest::messageOf;

// Resolves the fixture's design as rendering does: a fresh, empty context.
void resolve(Fixture& f) {
    // The resolver is given the context's address, so the context is declared first and outlives
    // it. Both are new on each call, which means that whatever stops a second pass from repeating
    // work must be kept in the design.
    ZRN::ResolveContext context;
    ZRN::Resolver resolver(&context);
    f.design->Apply(resolver);
}

// A grey image of 8 x 8 pixels, top half black, as a placeholder's file.
const std::string& greyImage() {
    // The static makes the image once for the whole test process, and later calls return the same
    // path. Placeholders from separate calls therefore name the same file.
    static const std::string path = ImageFileTest::Raster("grey.png", 8, 8, 72);
    return path;
}

std::shared_ptr<ZRN::ImagePlaceholder> addPlaceholder(Fixture& f, const std::string& file) {
    auto placeholder = ZRN::ImagePlaceholder::Create(100, 50);
    placeholder->SetImageFile(file);
    f.page->GetGroup()->AddObject(placeholder);
    return placeholder;
}

// The raster under the placeholder's content group.
std::shared_ptr<ZRN::RasterImage> rasterOf(const ZRN::ImagePlaceholder& placeholder) {
    // Null covers a placeholder that was never filled, one whose group is empty and one whose
    // content is not a raster, so tests can assert on the result directly.
    if (!placeholder.GetContentGroup() || placeholder.GetContentGroup()->GetChildren().empty())
        return nullptr;
    auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(placeholder.GetContentGroup()->GetChildren().front());
    return object ? std::dynamic_pointer_cast<ZRN::RasterImage>(object->GetObject()) : nullptr;
}

TEST(Resolver, PlaceholdersWithoutKnownVariablesStayUnfilledOrHidden) {
    VytTest::FakeSystemService::Install();
    Fixture f;
    // Shown only when a variable has a value: hidden, nothing loaded.
    auto conditional = addPlaceholder(f, greyImage());
    // The variable has no value in the empty context, so the placeholder is hidden. Its content
    // group stays null although its file exists.
    conditional->SetVisibilityVariable(u"show");
    // An image variable, also through a script: the file is empty, so none.
    auto variable = addPlaceholder(f, greyImage());
    variable->SetVariableName(u"photo");
    auto scripted = addPlaceholder(f, greyImage());
    scripted->SetScript(u"photo");
    // A file name alone: filled.
    auto plain = addPlaceholder(f, greyImage());
    resolve(f);
    EXPECT_TRUE(conditional->IsHidden());
    EXPECT_FALSE(conditional->GetContentGroup());
    // Unlike the conditional one, these stay visible. The file they name is neither loaded as a
    // fallback nor cleared.
    for (const auto& p : {variable, scripted}) {
        EXPECT_FALSE(p->IsHidden());
        EXPECT_FALSE(p->GetContentGroup());
        EXPECT_FALSE(p->GetLoadedContent());
        EXPECT_EQ(p->GetImageFile(), greyImage());
    }
    ASSERT_TRUE(plain->GetContentGroup());
    EXPECT_EQ(plain->GetContentGroup()->GetKind(), 3);
    ASSERT_TRUE(rasterOf(*plain));
}

TEST(Resolver, PlaceholderContentIsColouredOnceByMode) {
    VytTest::FakeSystemService::Install();
    Fixture f;
    std::shared_ptr<ZRN::ColorSpace> gold = f.separation("Gold");
    const float full = 1.0f;
    // Mode 2 in a spot colour: black and white, the black in Gold.
    auto spot = addPlaceholder(f, greyImage());
    spot->SetColoringMode(2);
    // The colour is given as a pointer to its component values; a separation has one, so a single
    // float is enough.
    spot->GetPathStyle().fillColor = ZRN::ColorInstance(gold, &full);
    // Mode 1 in magenta: shades of the process colour.
    auto process = addPlaceholder(f, greyImage());
    process->SetColoringMode(1);
    process->GetPathStyle().fillColor = colorOf(f.cmyk(), {0, 1, 0, 0});
    // No colour: left as loaded.
    auto uncoloured = addPlaceholder(f, greyImage());
    // The same mode as the first placeholder but without a fill colour, which shows that the mode
    // alone does not change an image.
    uncoloured->SetColoringMode(2);
    resolve(f);

    std::shared_ptr<ZRN::RasterImage> mask = rasterOf(*spot);
    ASSERT_TRUE(mask);
    // Black and white in a spot colour is made as an image mask: the bits say where ink goes, and
    // the fill colour supplies Gold at full tint.
    EXPECT_TRUE(mask->GetDescriptor().imageMask);
    ZRN::ColorInstance ink = mask->GetPathStyle().GetFillColor();
    EXPECT_EQ(ink.GetColorSpace(), gold);
    EXPECT_EQ(ink.GetValue().components, std::vector<float>{1.0f});

    std::shared_ptr<ZRN::RasterImage> shaded = rasterOf(*process);
    ASSERT_TRUE(shaded);
    // Four components show that the grey image was turned into CMYK, the space of the magenta
    // given.
    EXPECT_EQ(shaded->GetDescriptor().colorSpace->GetComponentsNumber(), 4);

    std::shared_ptr<ZRN::RasterImage> plain = rasterOf(*uncoloured);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetDescriptor().colorSpace->GetComponentsNumber(), 1);
    EXPECT_FALSE(plain->GetDescriptor().imageMask);

    // A second pass changes nothing the first did.
    resolve(f);
    // The same raster objects mean that nothing was loaded or converted anew. The ink is compared
    // as well, since a colour can change inside an object that stays the same.
    EXPECT_EQ(rasterOf(*spot), mask);
    EXPECT_EQ(rasterOf(*process), shaded);
    EXPECT_EQ(rasterOf(*uncoloured), plain);
    EXPECT_EQ(mask->GetPathStyle().GetFillColor(), ink);
}

TEST(Resolver, ReferenceContentIsColouredOnce) {
    VytTest::FakeSystemService::Install();
    Fixture f;
    std::shared_ptr<ZRN::ColorSpace> gold = f.separation("Gold");
    auto reference = ZRN::ImageReference::Create("img", "", 10, 10, 1);
    const float tint = 0.5f;
    reference->GetPathStyle().fillColor = ZRN::ColorInstance(gold, &tint);
    auto path = ZRN::Path::Create();
    path->GetPathStyle().fillColor = colorOf(f.gray(), {0.0f});
    // The content is set beforehand, so the test concerns the colouring alone. The path is changed
    // in place, which is why the local pointer can be checked afterwards.
    reference->SetContent(ZRN::DesignObject::Create(path));
    f.add(reference);
    resolve(f);
    // Black becomes the full tint of the colour given (0.5).
    ZRN::ColorInstance once = path->GetPathStyle().GetFillColor();
    EXPECT_EQ(once.GetColorSpace(), gold);
    ASSERT_EQ(once.GetValue().components.size(), 1u);
    // Grey 0 is black, that is full ink, and full ink scaled by the given tint is 1 x 0.5 = 0.5.
    EXPECT_NEAR(once.GetValue().components[0], 0.5f, 1e-4f);
    resolve(f);
    // Colouring again would start from Gold at 0.5 and no longer from black, so an equal colour
    // shows that the second pass skipped this content.
    EXPECT_EQ(path->GetPathStyle().GetFillColor(), once);
}

TEST(Resolver, TextAndSymbolsWithoutVariables) {
    VytTest::FakeSystemService::Install();
    Fixture f;
    // A range bound to a variable becomes empty.
    auto range = ZRN::TextRange::Create();
    range->SetText(u"placeholder text");
    // The pending text names the variable. With no value for it, the text set above is replaced by
    // nothing and does not remain as a default.
    range->GetStyleParameters().pendingText = u"name";
    f.add(range);
    resolve(f);
    EXPECT_TRUE(range->GetUnicodeText().isEmpty());

    // A symbol bound to a variable: its path is empty.
    Fixture g;
    auto symbol = ZRN::SymbolSpan::Create(u"", 0);
    symbol->GetStyleParameters().pendingText = u"logo";
    g.add(symbol);
    // The variable would have given the path to load. Resolving throws here, and the symbol goes
    // on to the next step still without content.
    EXPECT_EQ(messageOf([&] { resolve(g); }), "Null or empty file name");
    // With content and an empty name it stays as it is.
    auto content = ZRN::DesignGroup::Create(0);
    // Content that is already there is kept, so no file is needed and the same design now resolves
    // without an error.
    symbol->SetSymbol(content);
    resolve(g);
    EXPECT_EQ(symbol->GetSymbol(), content);

    // A symbol of a file is loaded once, coloured when its flag asks.
    Fixture h;
    auto loaded = ZRN::SymbolSpan::Create(CommonUtils::String::UTF8ToUTF16(greyImage()), 1);
    loaded->GetStyleParameters().pathStyle.fillColor = colorOf(h.cmyk(), {0, 1, 0, 0});
    h.add(loaded);
    resolve(h);
    ASSERT_TRUE(loaded->GetSymbol());
    auto first = loaded->GetSymbol();
    resolve(h);
    // An equal pointer shows that the file was not loaded a second time, which would have made a
    // new group.
    EXPECT_EQ(loaded->GetSymbol(), first);

    // A page without layout.
    Fixture k;
    // The page is added without a layout, unlike the fixture's own. It has a design to itself
    // because each resolve of that design now throws.
    auto bare = ZRN::DesignPage::Create(k.design.get());
    k.design->AddPage(bare);
    EXPECT_EQ(messageOf([&] { resolve(k); }), "Null page layout");
}

TEST(Resolver, FrameResolvedTwiceStaysPut) {
    VytTest::FakeSystemService::Install();
    Fixture f;
    auto font = VytTest::TextTestFont::Create();
    font->SetFamilyName("Test");
    std::shared_ptr<ZRN::FontManager> fonts = ZRN::FontManager::Create();
    fonts->AddFont(font);
    f.design->SetFontManager(fonts);
    auto frame = ZRN::TextDiv::Create();
    auto paragraph = ZRN::TextParagraph::Create();
    auto line = ZRN::TextLine::Create();
    auto range = ZRN::TextRange::Create();
    range->SetText(u"abcd");
    range->GetStyleParameters().font = font;
    range->GetStyleParameters().fontSize = 10;
    range->GetStyleParameters().pathStyle.fillColor = colorOf(f.gray(), {0.0f});
    // The levels must be nested as range, line, paragraph and frame. The range carries the font,
    // its size and the fill.
    line->AddChild(range);
    paragraph->AddChild(line);
    frame->AddChild(paragraph);
    frame->SetHorizontalAlignment(2);
    frame->SetJustifyWidth(100);
    frame->SetJustifyHeight(40);
    // Alignment is seen as a shift of the object that holds the frame, so its matrix is what the
    // test watches. Starting at 200, 300 gives the shift a known origin.
    std::shared_ptr<ZRN::DesignObject> object = f.add(frame);
    object->SetMatrix(ZRN::Matrix(1, 0, 0, 1, 200, 300));
    resolve(f);
    const ZRN::Matrix once = object->GetMatrix();
    // At least one offset must have changed. Without this check a resolver that never aligned
    // anything would pass the comparisons below.
    EXPECT_FALSE(once.e == 200 && once.f == 300) << "the frame was not aligned";
    resolve(f);
    const ZRN::Matrix twice = object->GetMatrix();
    // If alignment moves the frame by d, a pass that added it again would end at 2d from the start
    // instead of d.
    EXPECT_FLOAT_EQ(twice.e, once.e);
    EXPECT_FLOAT_EQ(twice.f, once.f);
    EXPECT_FLOAT_EQ(twice.a, once.a);
    EXPECT_FLOAT_EQ(twice.d, once.d);
}

TEST(Resolver, PlaceholdersOfOneFileShareItsContentPerColouring) {
    VytTest::FakeSystemService::Install();
    Fixture f;
    const ZRN::ColorInstance magenta = colorOf(f.cmyk(), {0, 1, 0, 0});
    auto small = addPlaceholder(f, greyImage());
    // Same width as the small box but four times its height, 200 against 50, so the square image
    // is fitted at another scale.
    auto tall = ZRN::ImagePlaceholder::Create(100, 200);
    tall->SetImageFile(greyImage());
    f.page->GetGroup()->AddObject(tall);
    std::vector<std::shared_ptr<ZRN::ImagePlaceholder>> shaded;
    for (int i = 0; i < 2; ++i) {
        shaded.push_back(addPlaceholder(f, greyImage()));
        shaded.back()->SetColoringMode(1);
        shaded.back()->GetPathStyle().fillColor = magenta;
    }
    resolve(f);

    // One raster for the uncoloured ones, each fitted into its own box.
    ASSERT_TRUE(rasterOf(*small));
    // The raster is shared, but the group and the object around it are not: the object's matrix
    // holds the fit to one box, and sharing it would force one scale on both.
    EXPECT_EQ(rasterOf(*tall), rasterOf(*small));
    EXPECT_NE(tall->GetContentGroup(), small->GetContentGroup());
    const auto& smallObject = small->GetContentGroup()->GetChildren().front();
    const auto& tallObject = tall->GetContentGroup()->GetChildren().front();
    EXPECT_NE(smallObject, tallObject);
    EXPECT_NE(smallObject->GetMatrix().a, tallObject->GetMatrix().a);
    // Another for the coloured ones; colouring left the uncoloured grey.
    ASSERT_TRUE(rasterOf(*shaded[0]));
    EXPECT_EQ(rasterOf(*shaded[1]), rasterOf(*shaded[0]));
    // Colouring changes the image, so a coloured raster cannot be the one that uncoloured
    // placeholders use. The component counts below confirm it: 4 for the shaded one, still 1 for
    // the grey one.
    EXPECT_NE(rasterOf(*shaded[0]), rasterOf(*small));
    EXPECT_EQ(rasterOf(*shaded[0])->GetDescriptor().colorSpace->GetComponentsNumber(), 4);
    EXPECT_EQ(rasterOf(*small)->GetDescriptor().colorSpace->GetComponentsNumber(), 1);
}

} // namespace
