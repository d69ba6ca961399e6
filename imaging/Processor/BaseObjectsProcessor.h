/*
 * Gives a walk over the design model its set of callbacks and holds no data of its own, so
 * whatever state a walk needs lives in derived classes. Two choices decide which code runs: the
 * compiler picks an overload from the static type of the argument, and the virtual call then picks
 * the override of the concrete processor. Control passes back and forth between the model's Apply,
 * which knows the exact type, and the processor, whose Enter decides whether the walk goes down.
 */
#pragma once

namespace ZRN {

// Forward declarations are enough here because the operations take references. Code that calls
// them needs the full class of its argument: from an incomplete type the compiler can't see the
// base classes, so it can't convert to a more general overload.
class SystemSimpleFont;
class SystemCompositeFont;
class SystemFont;
class PDFSimpleFont;
class PDFCompositeFont;
class PDFFont;
class FontEncodingInstance;
class Font;
class FontManager;
class TensorProductPatchShading;
class LatticeFormGouraudShading;
class FreeFormGouraudShading;
class CoonsPatchShading;
class MeshShading;
class FunctionBasedShading;
class RadialShading;
class AxialShading;
class TilingPattern;
class ShadingPattern;
class ShadingColorSpace;
class SeparationColorSpace;
class PatternColorSpace;
class LabColorSpace;
class IndexedColorSpace;
class ICCBasedColorSpace;
class DeviceNColorSpace;
class DeviceColorSpace;
class DesignNamedColorSpace;
class CalRGBColorSpace;
class CalGrayColorSpace;
class Shading;
class Pattern;
class OutputIntent;
class ColorSpace;
class ColorManager;
class DesignSoftMaskGroup;
class ImagePlaceholder;
class DesignTransparencyGroup;
class DesignPage;
class DesignGroup;
class Design;
class DesignObject;
class BaseDesignObject;
class TextUnit;
class SymbolSpan;
class TextServiceSpan;
class TextRange;
class TextLine;
class TextParagraph;
class TextDiv;
class SampledFunction;
class StitchingFunction;
class PostScriptFunction;
class ExponentialFunction;
class Function;
class ShadingFill;
class TextSpan;
class Text;
class SoftMaskImage;
class RasterImage;
class ImageReference;
class CompositePath;
class Path;
class Object;
class BaseObject;

// The visitor over the design model. A model object's Apply calls Process for
// its own type; a container then calls Enter and, only when Enter returned
// true, applies the processor to its children and calls Leave.
//
// Each specific Process passes the object on to the Process of a more general
// type by default, so a processor overrides the most general operation that
// covers what it handles. Specific Enter and Leave go straight to those of
// BaseObject, except that a transparency group goes through DesignGroup; so
// overriding Enter for BaseObject decides for all containers at once.
// Derived processors that call these operations directly need
// "using BaseObjectsProcessor::Process;" (and Enter, Leave) to see every overload.
class BaseObjectsProcessor {
public:
    // Virtual, so that deleting a derived processor through a pointer to this class also runs the
    // derived destructor.
    virtual ~BaseObjectsProcessor();

    // Overloading works on the type of the expression, not of the object. A Path passed as a
    // BaseObject& selects Process(BaseObject&) and bypasses an override made for Path.
    virtual void Process(SystemSimpleFont& object);
    virtual void Process(SystemCompositeFont& object);
    virtual void Process(SystemFont& object);
    virtual void Process(PDFSimpleFont& object);
    virtual void Process(PDFCompositeFont& object);
    virtual void Process(PDFFont& object);
    virtual void Process(FontEncodingInstance& object);
    virtual void Process(Font& object);
    virtual void Process(FontManager& object);
    virtual void Process(TensorProductPatchShading& object);
    virtual void Process(LatticeFormGouraudShading& object);
    virtual void Process(FreeFormGouraudShading& object);
    virtual void Process(CoonsPatchShading& object);
    virtual void Process(MeshShading& object);
    virtual void Process(FunctionBasedShading& object);
    virtual void Process(RadialShading& object);
    virtual void Process(AxialShading& object);
    virtual void Process(TilingPattern& object);
    virtual void Process(ShadingPattern& object);
    virtual void Process(ShadingColorSpace& object);
    virtual void Process(SeparationColorSpace& object);
    virtual void Process(PatternColorSpace& object);
    virtual void Process(LabColorSpace& object);
    virtual void Process(IndexedColorSpace& object);
    virtual void Process(ICCBasedColorSpace& object);
    virtual void Process(DeviceNColorSpace& object);
    virtual void Process(DeviceColorSpace& object);
    virtual void Process(DesignNamedColorSpace& object);
    virtual void Process(CalRGBColorSpace& object);
    virtual void Process(CalGrayColorSpace& object);
    virtual void Process(Shading& object);
    virtual void Process(Pattern& object);
    virtual void Process(OutputIntent& object);
    virtual void Process(ColorSpace& object);
    virtual void Process(ColorManager& object);
    virtual void Process(DesignSoftMaskGroup& object);
    virtual void Process(ImagePlaceholder& object);
    virtual void Process(DesignTransparencyGroup& object);
    virtual void Process(DesignPage& object);
    virtual void Process(DesignGroup& object);
    virtual void Process(Design& object);
    virtual void Process(DesignObject& object);
    virtual void Process(BaseDesignObject& object);
    virtual void Process(TextUnit& object);
    virtual void Process(SymbolSpan& object);
    virtual void Process(TextServiceSpan& object);
    virtual void Process(TextRange& object);
    virtual void Process(TextLine& object);
    virtual void Process(TextParagraph& object);
    virtual void Process(TextDiv& object);
    virtual void Process(SampledFunction& object);
    virtual void Process(StitchingFunction& object);
    virtual void Process(PostScriptFunction& object);
    virtual void Process(ExponentialFunction& object);
    virtual void Process(Function& object);
    virtual void Process(ShadingFill& object);
    virtual void Process(TextSpan& object);
    virtual void Process(Text& object);
    virtual void Process(SoftMaskImage& object);
    virtual void Process(RasterImage& object);
    virtual void Process(ImageReference& object);
    virtual void Process(CompositePath& object);
    // An override replaces the default hand-over to the more general type. A processor that still
    // wants the general handling must call its base version itself, as BoundingBoxAnalyser does
    // for Path.
    virtual void Process(Path& object);
    virtual void Process(Object& object);
    // The end of the chain of defaults. An override here receives objects for which the processor
    // has nothing more specific, as long as no override on the way stops passing them on.
    virtual void Process(BaseObject& object);

    // A false answer skips the matching Leave along with the children, so state that an override
    // sets up before returning false has to be undone there and then.
    virtual bool Enter(FontManager& object);
    virtual bool Enter(ColorManager& object);
    virtual bool Enter(ImagePlaceholder& object);
    virtual bool Enter(DesignTransparencyGroup& object);
    virtual bool Enter(DesignPage& object);
    virtual bool Enter(DesignGroup& object);
    virtual bool Enter(Design& object);
    virtual bool Enter(DesignObject& object);
    virtual bool Enter(TextLine& object);
    virtual bool Enter(TextParagraph& object);
    virtual bool Enter(TextDiv& object);
    virtual bool Enter(StitchingFunction& object);
    virtual bool Enter(Text& object);
    virtual bool Enter(ImageReference& object);
    virtual bool Enter(CompositePath& object);
    // Returning false here for a Design ends the walk at the top: its pages are not offered unless
    // the more specific Enter overloads are overridden to return true.
    virtual bool Enter(BaseObject& object);

    // The overloads match those of Enter type by type. Keep it so when adding a container, or its
    // Leave resolves to a more general overload than its Enter did.
    virtual void Leave(FontManager& object);
    virtual void Leave(ColorManager& object);
    virtual void Leave(ImagePlaceholder& object);
    // Since the default goes through DesignGroup, a processor that pushes state in Enter for
    // DesignGroup and pops it in Leave stays balanced for transparency groups too, provided it
    // overrides neither or both of the specific pair.
    virtual void Leave(DesignTransparencyGroup& object);
    virtual void Leave(DesignPage& object);
    virtual void Leave(DesignGroup& object);
    virtual void Leave(Design& object);
    virtual void Leave(DesignObject& object);
    virtual void Leave(TextLine& object);
    virtual void Leave(TextParagraph& object);
    virtual void Leave(TextDiv& object);
    virtual void Leave(StitchingFunction& object);
    virtual void Leave(Text& object);
    virtual void Leave(ImageReference& object);
    virtual void Leave(CompositePath& object);
    virtual void Leave(BaseObject& object);
};

} // namespace ZRN
