/*
 * Checks how the base processor passes each model object from its own type up to the more general
 * ones, for Process, Enter and Leave, and how Apply picks the starting point. A table names the
 * next type for each type, and following it gives the chain a recording processor should have
 * seen. The sample set supplies an object for each type name, and macros over the type lists turn
 * every type into a call. The last two tests use small processors of their own to show what an
 * override receives and which frames an exception collects. Tests that need a system font are
 * skipped where the sample font is not installed.
 */
#include "RecordingProcessor.h"

#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/FontTestSupport.h"

#include "common/Exception.h"
#include "common/String/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace ZRN;
using VytTest::RecordingProcessor;

namespace {

// The more general type each default Process passes an object on to.
const std::map<std::string, std::string>& ProcessForwarding() {
    // Each entry names only the next step, not the whole way up. BaseObject has no entry, which is
    // what ends a chain, and a circle in the table would keep ExpectedChain running forever.
    // DesignTransparencyGroup leads to DesignGroup and not to DesignSoftMaskGroup, although its
    // class derives from the latter.
    static const std::map<std::string, std::string> table = {
        {"SystemSimpleFont", "SystemFont"}, {"SystemCompositeFont", "SystemFont"},
        {"PDFSimpleFont", "PDFFont"}, {"PDFCompositeFont", "PDFFont"},
        {"SystemFont", "Font"}, {"PDFFont", "Font"}, {"FontEncodingInstance", "Font"},
        {"TensorProductPatchShading", "MeshShading"}, {"LatticeFormGouraudShading", "MeshShading"},
        {"FreeFormGouraudShading", "MeshShading"}, {"CoonsPatchShading", "MeshShading"},
        {"MeshShading", "Shading"}, {"FunctionBasedShading", "Shading"}, {"RadialShading", "Shading"},
        {"AxialShading", "Shading"},
        {"TilingPattern", "Pattern"}, {"ShadingPattern", "Pattern"},
        {"ShadingColorSpace", "ColorSpace"}, {"SeparationColorSpace", "ColorSpace"},
        {"PatternColorSpace", "ColorSpace"}, {"LabColorSpace", "ColorSpace"},
        {"IndexedColorSpace", "ColorSpace"}, {"ICCBasedColorSpace", "ColorSpace"},
        {"DeviceNColorSpace", "ColorSpace"}, {"DeviceColorSpace", "ColorSpace"},
        {"DesignNamedColorSpace", "ColorSpace"}, {"CalRGBColorSpace", "ColorSpace"},
        {"CalGrayColorSpace", "ColorSpace"},
        {"DesignSoftMaskGroup", "DesignGroup"}, {"DesignTransparencyGroup", "DesignGroup"},
        {"ImagePlaceholder", "BaseDesignObject"}, {"DesignPage", "BaseDesignObject"},
        {"DesignGroup", "BaseDesignObject"}, {"DesignObject", "BaseDesignObject"},
        {"SymbolSpan", "TextRange"},
        {"TextServiceSpan", "TextUnit"}, {"TextRange", "TextUnit"}, {"TextLine", "TextUnit"},
        {"TextParagraph", "TextUnit"}, {"TextDiv", "TextUnit"},
        {"SampledFunction", "Function"}, {"StitchingFunction", "Function"},
        {"PostScriptFunction", "Function"}, {"ExponentialFunction", "Function"},
        {"SoftMaskImage", "RasterImage"},
        {"Font", "Object"}, {"Shading", "Object"}, {"Pattern", "Object"}, {"ColorSpace", "Object"},
        {"BaseDesignObject", "Object"}, {"TextUnit", "Object"}, {"Function", "Object"},
        {"ShadingFill", "Object"}, {"TextSpan", "Object"}, {"Text", "Object"},
        {"RasterImage", "Object"}, {"ImageReference", "Object"}, {"CompositePath", "Object"},
        {"Path", "Object"},
        {"FontManager", "BaseObject"}, {"OutputIntent", "BaseObject"}, {"ColorManager", "BaseObject"},
        {"Design", "BaseObject"}, {"Object", "BaseObject"},
    };
    return table;
}

// Starts with the type itself and follows the table until a type has no entry: SystemSimpleFont
// gives SystemSimpleFont, SystemFont, Font, Object, BaseObject. A type that is not in the table
// gives a chain of one.
std::vector<std::string> ExpectedChain(const std::string& type, const std::map<std::string, std::string>& next) {
    std::vector<std::string> chain{type};
    for (auto hop = next.find(type); hop != next.end(); hop = next.find(hop->second))
        chain.push_back(hop->second);
    return chain;
}

using SimpleFont = VytTest::FileFont<SystemSimpleFont>;
using CompositeFont = VytTest::FileFont<SystemCompositeFont>;
using VytTest::StubFont;

// The font file the system-font samples are read from; empty when Debian's
// DejaVu fonts are not installed.
std::string SampleFontFile() {
    return VytTest::InstalledFont("truetype/dejavu/DejaVuSans.ttf");
}

// Has to stand directly in a test body, because GTEST_SKIP returns from the function it is in. It
// must also come before the samples are built, since their constructor opens the font file.
#define VYT_SKIP_WITHOUT_SAMPLE_FONT()  \
    if (SampleFontFile().empty())       \
    GTEST_SKIP() << "fonts-dejavu-core is not installed (/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)"

// An encoding instance keeps its font by weak reference: the font it shows
// lives as long as the process.
std::shared_ptr<FontEncodingInstance> EncodingInstance() {
    // Every call makes a new encoding instance, but all of them show this one font.
    static const std::shared_ptr<Font> font = std::make_shared<StubFont<PDFSimpleFont>>();
    return FontEncodingInstance::Create(font, EncodingTable::Create("MacExpertEncoding"));
}

// One object of every model type; an abstract type is represented by one of
// its concrete kinds.
class ModelSamples {
public:
    // The design is created first because the sample page is given its pointer. Names added with
    // false are general types represented by some concrete object: they serve the calls that
    // choose an overload by static type, but are left out of the Apply test, where the object
    // would report its own type instead.
    ModelSamples() : m_design(Design::Create()) {
        add("SystemSimpleFont", SimpleFont::Open({SampleFontFile()}));
        add("SystemCompositeFont", CompositeFont::Open({SampleFontFile()}));
        add("SystemFont", SimpleFont::Open({SampleFontFile()}), false);
        add("PDFSimpleFont", std::make_shared<StubFont<PDFSimpleFont>>());
        add("PDFCompositeFont", std::make_shared<StubFont<PDFCompositeFont>>());
        add("PDFFont", std::make_shared<StubFont<PDFCompositeFont>>(), false);
        add("FontEncodingInstance", EncodingInstance());
        // An encoding instance can stand for Font because the caller casts it to Font&, and the
        // overload is chosen by that type and not by the object's class.
        add("Font", EncodingInstance(), false);
        add("FontManager", FontManager::Create());
        add("TensorProductPatchShading", TensorProductPatchShading::Create());
        add("LatticeFormGouraudShading", LatticeFormGouraudShading::Create());
        add("FreeFormGouraudShading", FreeFormGouraudShading::Create());
        add("CoonsPatchShading", CoonsPatchShading::Create());
        add("MeshShading", CoonsPatchShading::Create(), false);
        add("FunctionBasedShading", FunctionBasedShading::Create());
        add("RadialShading", RadialShading::Create());
        add("AxialShading", AxialShading::Create());
        add("TilingPattern", TilingPattern::Create());
        add("ShadingPattern", ShadingPattern::Create());
        add("ShadingColorSpace", ShadingColorSpace::Create());
        add("SeparationColorSpace", SeparationColorSpace::Create());
        add("PatternColorSpace", PatternColorSpace::Create());
        add("LabColorSpace", LabColorSpace::Create());
        add("IndexedColorSpace", IndexedColorSpace::Create());
        add("ICCBasedColorSpace", ICCBasedColorSpace::Create());
        add("DeviceNColorSpace", DeviceNColorSpace::Create());
        add("DeviceColorSpace", DeviceColorSpace::Create());
        add("DesignNamedColorSpace", DesignNamedColorSpace::Create());
        add("CalRGBColorSpace", CalRGBColorSpace::Create());
        add("CalGrayColorSpace", CalGrayColorSpace::Create());
        add("Shading", AxialShading::Create(), false);
        add("Pattern", ShadingPattern::Create(), false);
        add("OutputIntent", OutputIntent::Create());
        add("ColorSpace", DeviceColorSpace::Create(), false);
        add("ColorManager", ColorManager::Create());
        add("DesignSoftMaskGroup", DesignSoftMaskGroup::Create());
        add("ImagePlaceholder", ImagePlaceholder::Create(10, 20));
        add("DesignTransparencyGroup", DesignTransparencyGroup::Create());
        add("DesignPage", DesignPage::Create(m_design.get()));
        add("DesignGroup", DesignGroup::Create(0));
        add("Design", Design::Create());
        // Without content there is nothing inside the object to walk, so only the object itself
        // can be recorded.
        add("DesignObject", DesignObject::Create(nullptr));
        add("BaseDesignObject", DesignObject::Create(nullptr), false);
        add("TextUnit", TextServiceSpan::Create(), false);
        add("SymbolSpan", SymbolSpan::Create());
        add("TextServiceSpan", TextServiceSpan::Create());
        add("TextRange", TextRange::Create());
        add("TextLine", TextLine::Create());
        add("TextParagraph", TextParagraph::Create());
        add("TextDiv", TextDiv::Create());
        add("SampledFunction", SampledFunction::Create());
        add("StitchingFunction", StitchingFunction::Create());
        add("PostScriptFunction", PostScriptFunction::Create());
        add("ExponentialFunction", ExponentialFunction::Create());
        add("Function", ExponentialFunction::Create(), false);
        add("ShadingFill", ShadingFill::Create());
        add("TextSpan", TextSpan::Create());
        add("Text", Text::Create());
        add("SoftMaskImage", SoftMaskImage::Create());
        add("RasterImage", RasterImage::Create());
        add("ImageReference", ImageReference::Create("IMG", "image.tif", 10, 20, 0));
        add("CompositePath", CompositePath::Create());
        add("Path", Path::Create());
        add("Object", Path::Create(), false);
        add("BaseObject", Design::Create(), false);
    }

    // An unknown name throws std::out_of_range. The callers cast the result down without a check,
    // so the object stored under a name must really be of that type.
    BaseObject& Get(const std::string& type) const { return *m_objects.at(type); }
    const std::vector<std::string>& ConcreteTypes() const { return m_concrete; }

private:
    // The name has to match the spelling of the type in the macro lists, since the callers look
    // objects up by the stringised type.
    void add(const std::string& type, std::shared_ptr<BaseObject> object, bool concrete = true) {
        m_objects[type] = std::move(object);
        if (concrete)
            m_concrete.push_back(type);
    }

    // Declared first and therefore destroyed last, so the sample page does not outlive the design
    // it was created with.
    std::shared_ptr<Design> m_design;
    std::map<std::string, std::shared_ptr<BaseObject>> m_objects;
    // The types whose sample is exactly of that type, in the order they were added.
    std::vector<std::string> m_concrete;
};

} // namespace

// Calls each Process overload directly, without Apply, so general types can be a starting point
// too. The recorder notes a call and lets the default pass it on, which must give the chain from
// the table.
TEST(BaseObjectsProcessor, EveryProcessDefaultReachesItsGeneralType) {
    VYT_SKIP_WITHOUT_SAMPLE_FONT();
    ModelSamples samples;
    std::map<std::string, std::function<void(BaseObjectsProcessor&)>> callers;
// The cast picks the overload at compile time, and #T makes the same name the key for the sample
// and for the expected chain.
#define VYT_TEST_CALLER(T) \
    callers[#T] = [&samples](BaseObjectsProcessor& p) { p.Process(static_cast<T&>(samples.Get(#T))); };
    VYT_TEST_MODEL_TYPES(VYT_TEST_CALLER)
#undef VYT_TEST_CALLER
    ASSERT_EQ(callers.size(), 65u);
    // Every type except BaseObject has a table entry, hence the one added. A type put into the
    // macro list but not into the table fails here.
    ASSERT_EQ(ProcessForwarding().size() + 1, callers.size());

    // A new recorder for each type, so a chain holds the calls of a single start.
    for (const auto& [type, call] : callers) {
        RecordingProcessor recorder;
        call(recorder);
        EXPECT_EQ(recorder.Chain("Process"), ExpectedChain(type, ProcessForwarding())) << type;
    }
}

// Containers pass Enter and Leave straight to BaseObject, without the steps between that Process
// takes. A transparency group is the exception: its chain is DesignTransparencyGroup, DesignGroup,
// BaseObject.
TEST(BaseObjectsProcessor, EnterAndLeaveGoToBaseObjectExceptForTransparencyGroups) {
    VYT_SKIP_WITHOUT_SAMPLE_FONT();
    ModelSamples samples;
    std::map<std::string, std::string> next;
    std::map<std::string, std::function<void(BaseObjectsProcessor&)>> callers;
// Each caller enters and leaves the same sample and expects the default Enter to agree. BaseObject
// gets no next step, because an entry pointing to itself would make ExpectedChain loop without
// end.
#define VYT_TEST_CALLER(T)                                                     \
    callers[#T] = [&samples](BaseObjectsProcessor& p) {                        \
        EXPECT_TRUE(p.Enter(static_cast<T&>(samples.Get(#T))));                \
        p.Leave(static_cast<T&>(samples.Get(#T)));                             \
    };                                                                         \
    if (std::string(#T) != "BaseObject")                                       \
        next[#T] = "BaseObject";
    // Fills both maps in one pass. The entry for the transparency group is then overwritten, so
    // that correction has to come after this expansion.
    VYT_TEST_CONTAINER_TYPES(VYT_TEST_CALLER)
#undef VYT_TEST_CALLER
    next["DesignTransparencyGroup"] = "DesignGroup";
    ASSERT_EQ(callers.size(), 16u);

    for (const auto& [type, call] : callers) {
        RecordingProcessor recorder;
        call(recorder);
        EXPECT_EQ(recorder.Chain("Enter"), ExpectedChain(type, next)) << type;
        EXPECT_EQ(recorder.Chain("Leave"), ExpectedChain(type, next)) << type;
    }
}

// Here the object picks the overload through its virtual Apply, so only concrete types can be
// tested: 53 of the 65, as twelve names are represented by another type's object.
TEST(BaseObjectsProcessor, ApplyCallsProcessOfTheObjectsOwnType) {
    VYT_SKIP_WITHOUT_SAMPLE_FONT();
    ModelSamples samples;
    ASSERT_EQ(samples.ConcreteTypes().size(), 53u);
    for (const std::string& type : samples.ConcreteTypes()) {
        RecordingProcessor recorder;
        // Only the object's own calls belong in the chain; going into a container would add those
        // of its contents, such as a page's content group.
        recorder.refuseAll = true;
        samples.Get(type).Apply(recorder);
        // Stops with the type's name if Apply did not call the processor at all, before the chains
        // are compared.
        ASSERT_FALSE(recorder.events.empty()) << type;
        EXPECT_EQ(recorder.Chain("Process"), ExpectedChain(type, ProcessForwarding())) << type;
    }
}

// An override gets every more special kind that has no override of its own, and since these do not
// call the base, an object is counted once and goes no further up.
TEST(BaseObjectsProcessor, OverridesSeeTheKindsBelowThem) {
    struct FontCounter : BaseObjectsProcessor {
        // These declarations hide the base's other overloads in this struct, which does no harm
        // because the objects call through the base type.
        void Process(Font&) override { ++fonts; }
        void Process(SystemFont&) override { ++systemFonts; }
        void Process(DesignGroup&) override { ++groups; }
        void Process(DesignSoftMaskGroup&) override { ++softMasks; }
        int fonts = 0, systemFonts = 0, groups = 0, softMasks = 0;
    } counter;

    VYT_SKIP_WITHOUT_SAMPLE_FONT();
    // Five fonts and three groups. The groups have no children, so nothing nested adds to the
    // counts.
    std::vector<std::shared_ptr<BaseObject>> objects = {
        SimpleFont::Open({SampleFontFile()}), CompositeFont::Open({SampleFontFile()}),
        std::make_shared<StubFont<PDFSimpleFont>>(), std::make_shared<StubFont<PDFCompositeFont>>(),
        EncodingInstance(),
        DesignGroup::Create(0), DesignTransparencyGroup::Create(), DesignSoftMaskGroup::Create()};
    for (const auto& object : objects)
        object->Apply(counter);

    // Both system fonts stop at the SystemFont override. The two PDF fonts and the encoding
    // instance have no closer override and reach Font, which makes three.
    EXPECT_EQ(counter.systemFonts, 2);
    EXPECT_EQ(counter.fonts, 3);
    // A transparency group is a soft-mask group by class, yet processors see
    // it as an ordinary group.
    EXPECT_EQ(counter.groups, 2);
    // Only the DesignSoftMaskGroup itself lands here; the plain group and the transparency group
    // make up the two counted above.
    EXPECT_EQ(counter.softMasks, 1);
}

// An exception thrown deep in the forwarding gains a frame in each function it passes on the way
// out, while its message stays the same.
TEST(BaseObjectsProcessor, FailuresGainTheFramesTheyPass) {
    struct Failing : BaseObjectsProcessor {
        // Overrides a general type on purpose: the path first goes through the default
        // Process(Path&), which forwards to this one, so there is a base frame to check.
        void Process(Object&) override { VYT_THROW("walk failed"); }
    } failing;
    std::shared_ptr<Path> path = Path::Create();
    try {
        path->Apply(failing);
        FAIL() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "walk failed");
        // The frames run from the throw outwards. Their function names are converted to UTF-8 so
        // that they can be compared with plain literals.
        std::vector<std::string> functions;
        for (const auto& frame : e.getFrames())
            functions.push_back(CommonUtils::String::UTF16ToUTF8(frame.function));
        // The first frame is where the failure arose, in the test's own processor.
        ASSERT_EQ(functions.size(), 3u);
        // This is the default Process(Path&) that forwarded the path, and the Apply that started
        // the walk comes last.
        EXPECT_EQ(functions[1], "ZRN::BaseObjectsProcessor::Process");
        EXPECT_EQ(functions[2], "ZRN::Path::Apply");
    }
}
