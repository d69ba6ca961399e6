/*
 * Gives a processor its default behaviour for the model's types, from fonts and colour spaces to
 * design nodes, text, functions and paths. An overload of Process, Enter or Leave casts its
 * argument to a more general type and calls the same name again, until the BaseObject overload
 * ends the chain by doing nothing or, for Enter, by returning true. The calls are unqualified, so
 * a derived class that overrides a general overload also receives the specific types that forward
 * to it. An override that does not call on stops the chain there. The casts need the complete
 * class definitions, hence the long include list.
 */
#include "imaging/Processor/BaseObjectsProcessor.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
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
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/MeshShading.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"
#include "imaging/Design/BaseDesignObject.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/PDFCompositeFont.h"
#include "imaging/FontManagement/PDFFont.h"
#include "imaging/FontManagement/PDFSimpleFont.h"
#include "imaging/FontManagement/SystemCompositeFont.h"
#include "imaging/FontManagement/SystemFont.h"
#include "imaging/FontManagement/SystemSimpleFont.h"
#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/Object.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/ShadingFill.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Objects/Text/TextUnit.h"
#include "imaging/Objects/TextSpan.h"

namespace ZRN {

// The destructor is virtual, since BaseObjectsColorProcessor overrides it, so deleting a derived
// processor through a pointer to this class also runs the derived destructor.
BaseObjectsProcessor::~BaseObjectsProcessor() = default;

// The cast selects the next overload at compile time; without it the call would pick this same
// function again and recurse without end. The full route here is SystemSimpleFont, SystemFont,
// Font, Object, BaseObject, and an override at any of these steps takes over from that point.
void BaseObjectsProcessor::Process(SystemSimpleFont& object) {
    // The VYT_TRY and VYT_CATCH pairs nest, one for each forwarding step. A SystemSimpleFont that
    // meets no override is inside four of them by the time it reaches the BaseObject overload,
    // which has none of its own.
    VYT_TRY {
        Process(static_cast<SystemFont&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(SystemCompositeFont& object) {
    VYT_TRY {
        Process(static_cast<SystemFont&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(SystemFont& object) {
    VYT_TRY {
        Process(static_cast<Font&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(PDFSimpleFont& object) {
    VYT_TRY {
        Process(static_cast<PDFFont&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(PDFCompositeFont& object) {
    VYT_TRY {
        Process(static_cast<PDFFont&>(object));
    }
    VYT_CATCH
}

// Simple and composite PDF fonts meet here, while system fonts meet in the SystemFont overload.
// Overriding one of the two separates the families; overriding Font handles both together.
void BaseObjectsProcessor::Process(PDFFont& object) {
    VYT_TRY {
        Process(static_cast<Font&>(object));
    }
    VYT_CATCH
}

// Goes straight to Font, so overrides for PDFFont or SystemFont do not see encoding instances.
void BaseObjectsProcessor::Process(FontEncodingInstance& object) {
    VYT_TRY {
        Process(static_cast<Font&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(Font& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

// Skips the Object step: an override of Process(Object&) is not called for a font manager. The
// same holds for OutputIntent, ColorManager and Design.
void BaseObjectsProcessor::Process(FontManager& object) {
    VYT_TRY {
        Process(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// Forwards to MeshShading and not to CoonsPatchShading, so an override for Coons patches does not
// catch tensor patches. A processor that treats both alike must override both, or MeshShading.
void BaseObjectsProcessor::Process(TensorProductPatchShading& object) {
    VYT_TRY {
        Process(static_cast<MeshShading&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(LatticeFormGouraudShading& object) {
    VYT_TRY {
        Process(static_cast<MeshShading&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(FreeFormGouraudShading& object) {
    VYT_TRY {
        Process(static_cast<MeshShading&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(CoonsPatchShading& object) {
    VYT_TRY {
        Process(static_cast<MeshShading&>(object));
    }
    VYT_CATCH
}

// Common step of the four mesh types: tensor, lattice, free-form and Coons. Function-based, radial
// and axial shadings bypass it and go to Shading directly, so an override here sees mesh shadings
// without having to test the type.
void BaseObjectsProcessor::Process(MeshShading& object) {
    VYT_TRY {
        Process(static_cast<Shading&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(FunctionBasedShading& object) {
    VYT_TRY {
        Process(static_cast<Shading&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(RadialShading& object) {
    VYT_TRY {
        Process(static_cast<Shading&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(AxialShading& object) {
    VYT_TRY {
        Process(static_cast<Shading&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(TilingPattern& object) {
    VYT_TRY {
        Process(static_cast<Pattern&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(ShadingPattern& object) {
    VYT_TRY {
        Process(static_cast<Pattern&>(object));
    }
    VYT_CATCH
}

// The eleven concrete colour spaces from here to CalGrayColorSpace are siblings in the dispatch:
// they all forward to ColorSpace and none passes through another. Overriding SeparationColorSpace,
// for example, leaves DeviceNColorSpace untouched.
void BaseObjectsProcessor::Process(ShadingColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(SeparationColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(PatternColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(LabColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(IndexedColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(ICCBasedColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(DeviceNColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(DeviceColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(DesignNamedColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(CalRGBColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(CalGrayColorSpace& object) {
    VYT_TRY {
        Process(static_cast<ColorSpace&>(object));
    }
    VYT_CATCH
}

// All seven concrete shadings end up here, the four mesh types one step later than the others. A
// shading is not a ShadingFill in this dispatch: the fill has its own overload and goes to Object.
void BaseObjectsProcessor::Process(Shading& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(Pattern& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(OutputIntent& object) {
    VYT_TRY {
        Process(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(ColorSpace& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(ColorManager& object) {
    VYT_TRY {
        Process(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// Lets an override for DesignGroup handle soft mask groups too. With no override the route is
// DesignSoftMaskGroup, DesignGroup, BaseDesignObject, Object, BaseObject.
void BaseObjectsProcessor::Process(DesignSoftMaskGroup& object) {
    VYT_TRY {
        Process(static_cast<DesignGroup&>(object));
    }
    VYT_CATCH
}

// Process passes through BaseDesignObject here, but Enter and Leave for the same type go directly
// to BaseObject. An override for BaseDesignObject therefore covers the Process call alone.
void BaseObjectsProcessor::Process(ImagePlaceholder& object) {
    VYT_TRY {
        Process(static_cast<BaseDesignObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(DesignTransparencyGroup& object) {
    VYT_TRY {
        Process(static_cast<DesignGroup&>(object));
    }
    VYT_CATCH
}

// A page is not treated as a group: it joins the chain at BaseDesignObject, so an override of
// Process(DesignGroup&) is not called for pages.
void BaseObjectsProcessor::Process(DesignPage& object) {
    VYT_TRY {
        Process(static_cast<BaseDesignObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(DesignGroup& object) {
    VYT_TRY {
        Process(static_cast<BaseDesignObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(Design& object) {
    VYT_TRY {
        Process(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(DesignObject& object) {
    VYT_TRY {
        Process(static_cast<BaseDesignObject&>(object));
    }
    VYT_CATCH
}

// Meeting point of pages, groups, placeholders and design objects. An override here must not pass
// the same object back to one of those overloads, because their default would forward it here
// again and the two would call each other endlessly.
void BaseObjectsProcessor::Process(BaseDesignObject& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(TextUnit& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

// Goes through TextRange, so a processor that overrides TextRange, as BaseObjectsColorProcessor
// does, gets symbol spans there as well.
void BaseObjectsProcessor::Process(SymbolSpan& object) {
    VYT_TRY {
        Process(static_cast<TextRange&>(object));
    }
    VYT_CATCH
}

// Sibling of TextRange and not a case of it: an override for TextRange leaves service spans alone,
// and one for TextUnit receives both unless the TextRange override keeps its objects.
void BaseObjectsProcessor::Process(TextServiceSpan& object) {
    VYT_TRY {
        Process(static_cast<TextUnit&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(TextRange& object) {
    VYT_TRY {
        Process(static_cast<TextUnit&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(TextLine& object) {
    VYT_TRY {
        Process(static_cast<TextUnit&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(TextParagraph& object) {
    VYT_TRY {
        Process(static_cast<TextUnit&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(TextDiv& object) {
    VYT_TRY {
        Process(static_cast<TextUnit&>(object));
    }
    VYT_CATCH
}

// The four function kinds forward to Function independently. A stitching function is the one among
// them that also has Enter and Leave overloads.
void BaseObjectsProcessor::Process(SampledFunction& object) {
    VYT_TRY {
        Process(static_cast<Function&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(StitchingFunction& object) {
    VYT_TRY {
        Process(static_cast<Function&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(PostScriptFunction& object) {
    VYT_TRY {
        Process(static_cast<Function&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(ExponentialFunction& object) {
    VYT_TRY {
        Process(static_cast<Function&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(Function& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(ShadingFill& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

// Forwards to Object and not to TextUnit, despite the similar names. Overriding TextUnit does not
// reach text spans, nor Text itself.
void BaseObjectsProcessor::Process(TextSpan& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(Text& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

// Delivers a soft mask image to any override for RasterImage. Code in such an override must expect
// masks as well as ordinary images, unless the processor also overrides this overload.
void BaseObjectsProcessor::Process(SoftMaskImage& object) {
    VYT_TRY {
        Process(static_cast<RasterImage&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(RasterImage& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(ImageReference& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

// Does not pass through Path, so a processor that overrides Path is not handed the composite as a
// path.
void BaseObjectsProcessor::Process(CompositePath& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Process(Path& object) {
    VYT_TRY {
        Process(static_cast<Object&>(object));
    }
    VYT_CATCH
}

// Last shared step for everything except the managers, the output intent and the design, which go
// to BaseObject themselves.
void BaseObjectsProcessor::Process(Object& object) {
    VYT_TRY {
        Process(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// End of every Process chain. It must not forward further, and being empty it lets a processor
// override just the types it cares about.
void BaseObjectsProcessor::Process(BaseObject&) {}

// Enter follows the same scheme but hands back the result of the overload it calls, so an
// override's false travels unchanged to the original caller.
bool BaseObjectsProcessor::Enter(FontManager& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    // The return is inside the block and nothing follows this line, so the function relies on
    // VYT_CATCH not running on to the closing brace: leaving a bool function without a value is
    // undefined.
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(ColorManager& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(ImagePlaceholder& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// The one Enter overload with an intermediate step. Through it BaseObjectsColorProcessor, which
// overrides Enter for DesignGroup, also records the state of transparency groups.
bool BaseObjectsProcessor::Enter(DesignTransparencyGroup& object) {
    VYT_TRY {
        return Enter(static_cast<DesignGroup&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(DesignPage& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(DesignGroup& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(Design& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(DesignObject& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(TextLine& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(TextParagraph& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(TextDiv& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(StitchingFunction& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(Text& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(ImageReference& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

bool BaseObjectsProcessor::Enter(CompositePath& object) {
    VYT_TRY {
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// Default answer for all Enter overloads: true unless an override on the way decides otherwise.
bool BaseObjectsProcessor::Enter(BaseObject&) {
    return true;
}

void BaseObjectsProcessor::Leave(FontManager& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(ColorManager& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(ImagePlaceholder& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// Must take the same route as Enter for this type. BaseObjectsColorProcessor keeps per-group
// stacks through its DesignGroup overrides of both, and a transparency group that reached one but
// not the other would leave them out of balance.
void BaseObjectsProcessor::Leave(DesignTransparencyGroup& object) {
    VYT_TRY {
        Leave(static_cast<DesignGroup&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(DesignPage& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(DesignGroup& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(Design& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(DesignObject& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(TextLine& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(TextParagraph& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(TextDiv& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(StitchingFunction& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(Text& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(ImageReference& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

void BaseObjectsProcessor::Leave(CompositePath& object) {
    VYT_TRY {
        Leave(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// End of every Leave chain: with no override on the way, leaving a container has no effect.
void BaseObjectsProcessor::Leave(BaseObject&) {}

} // namespace ZRN
