/*
 * Logs the calls that reach a visitor and still lets the default behaviour happen, so a test can
 * check in what order a model is walked and which base types a call falls back to. Two type lists
 * generate the overrides, and each override appends an event, then calls the inherited default one
 * level deeper. The depth counter shared by the overrides separates calls made by model objects,
 * at 0, from calls made by the defaults. Tests set the refusal fields before the walk and read the
 * events, or the two filtered views of them, after it.
 */
#pragma once

// A processor that records every operation it receives and then runs the
// default of BaseObjectsProcessor, so tests see both the walk and the
// forwarding of the defaults.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/PDFCompositeFont.h"
#include "imaging/FontManagement/PDFSimpleFont.h"
#include "imaging/FontManagement/SystemCompositeFont.h"
#include "imaging/FontManagement/SystemSimpleFont.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/ShadingFill.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <string>
#include <vector>

// Every model type of the visitor, in its declaration order.
#define VYT_TEST_MODEL_TYPES(X) \
    X(SystemSimpleFont) X(SystemCompositeFont) X(SystemFont) X(PDFSimpleFont) X(PDFCompositeFont) \
    X(PDFFont) X(FontEncodingInstance) X(Font) X(FontManager) X(TensorProductPatchShading) \
    X(LatticeFormGouraudShading) X(FreeFormGouraudShading) X(CoonsPatchShading) X(MeshShading) \
    X(FunctionBasedShading) X(RadialShading) X(AxialShading) X(TilingPattern) X(ShadingPattern) \
    X(ShadingColorSpace) X(SeparationColorSpace) X(PatternColorSpace) X(LabColorSpace) \
    X(IndexedColorSpace) X(ICCBasedColorSpace) X(DeviceNColorSpace) X(DeviceColorSpace) \
    X(DesignNamedColorSpace) X(CalRGBColorSpace) X(CalGrayColorSpace) X(Shading) X(Pattern) \
    X(OutputIntent) X(ColorSpace) X(ColorManager) X(DesignSoftMaskGroup) X(ImagePlaceholder) \
    X(DesignTransparencyGroup) X(DesignPage) X(DesignGroup) X(Design) X(DesignObject) \
    X(BaseDesignObject) X(TextUnit) X(SymbolSpan) X(TextServiceSpan) X(TextRange) X(TextLine) \
    X(TextParagraph) X(TextDiv) X(SampledFunction) X(StitchingFunction) X(PostScriptFunction) \
    X(ExponentialFunction) X(Function) X(ShadingFill) X(TextSpan) X(Text) X(SoftMaskImage) \
    X(RasterImage) X(ImageReference) X(CompositePath) X(Path) X(Object) X(BaseObject)

// The types with Enter and Leave.
#define VYT_TEST_CONTAINER_TYPES(X) \
    X(FontManager) X(ColorManager) X(ImagePlaceholder) X(DesignTransparencyGroup) X(DesignPage) \
    X(DesignGroup) X(Design) X(DesignObject) X(TextLine) X(TextParagraph) X(TextDiv) \
    X(StitchingFunction) X(Text) X(ImageReference) X(CompositePath) X(BaseObject)

namespace VytTest {

// Events are stored in call order, and an override adds its own before it forwards. If Process for
// type A forwards to B, the log holds A at depth 0 followed by B at depth 1.
struct Event {
    std::string operation;  // "Process", "Enter" or "Leave"
    // The type's name as spelled in the lists above, without its namespace. It names the overload
    // that was called, which for a forwarded call is a base type and not the object's real type.
    std::string type;
    // 0 for the call a model object made; 1 and more for the calls the
    // defaults passed it on to.
    int depth;
};

// The overrides must call the qualified base version, since an unqualified call would come back to
// the same override without end. Forwarding inside the default is virtual, so it lands in this
// class again and is recorded too. Events pile up over several walks, because nothing here clears
// them.
class RecordingProcessor : public ZRN::BaseObjectsProcessor {
public:
// The depth is raised only around the inherited call, after the event is stored, so an event
// carries the depth at which it was called. Lowering it afterwards lets the next sibling be
// recorded at 0 again. Enter works the same way but also has an answer to give: a type named in
// refuse returns false at depth 0 before the default runs, so that call leaves one event and no
// chain.
#define VYT_TEST_RECORD_PROCESS(T)                                          \
    void Process(ZRN::T& object) override {                                \
        events.push_back({"Process", #T, m_depth});                        \
        ++m_depth;                                                          \
        ZRN::BaseObjectsProcessor::Process(object);                         \
        --m_depth;                                                          \
    }
    // One override for each type in the list. A type left out would still get its default but
    // leave no event of its own, and one without a matching virtual in the base would not compile
    // because of the override keyword. The container list below works likewise for Enter and
    // Leave. There refuseAll acts at the end of the chain, on BaseObject, and the false answer
    // travels back up through the defaults.
    VYT_TEST_MODEL_TYPES(VYT_TEST_RECORD_PROCESS)
#undef VYT_TEST_RECORD_PROCESS

#define VYT_TEST_RECORD_ENTER_LEAVE(T)                                      \
    bool Enter(ZRN::T& object) override {                                  \
        events.push_back({"Enter", #T, m_depth});                          \
        if (m_depth == 0 && refuse == #T)                                   \
            return false;                                                   \
        ++m_depth;                                                          \
        bool result = ZRN::BaseObjectsProcessor::Enter(object);             \
        --m_depth;                                                          \
        return result && !(#T == std::string("BaseObject") && refuseAll);  \
    }                                                                       \
    void Leave(ZRN::T& object) override {                                  \
        events.push_back({"Leave", #T, m_depth});                          \
        ++m_depth;                                                          \
        ZRN::BaseObjectsProcessor::Leave(object);                           \
        --m_depth;                                                          \
    }
    VYT_TEST_CONTAINER_TYPES(VYT_TEST_RECORD_ENTER_LEAVE)
#undef VYT_TEST_RECORD_ENTER_LEAVE

    // The calls model objects made, as "Process:Type" and so on.
    std::vector<std::string> Walk() const {
        // Dropping the forwarded calls leaves the traversal alone. With A at depth 0 and B at
        // depth 1 for a Process call, the result is just "Process:A".
        std::vector<std::string> result;
        for (const Event& event : events)
            if (event.depth == 0)
                result.push_back(event.operation + ":" + event.type);
        return result;
    }

    // The types one operation passed through, starting with the called one.
    std::vector<std::string> Chain(const std::string& operation) const {
        // Depth is not looked at, so the chains of several calls to the same operation run
        // together in one list. The result is a single chain only when the log holds one such
        // call. With A forwarding to B it is A, B.
        std::vector<std::string> result;
        for (const Event& event : events)
            if (event.operation == operation)
                result.push_back(event.type);
        return result;
    }

    // Public, so tests can read the depths or empty the log between two walks.
    std::vector<Event> events;
    // Enter of this type, as called by a model object, answers false.
    std::string refuse;
    // Enter for BaseObject answers false, and with it every default Enter.
    bool refuseAll = false;

private:
    // Returns to 0 once the outermost call is done. The refusal by type and the filter for the
    // walk both rely on this to recognise a call made by a model object.
    int m_depth = 0;
};

} // namespace VytTest
