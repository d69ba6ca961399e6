#pragma once

#include "imaging/Processor/BaseObjectsProcessor.h"
#include "imaging/Processor/LoadedContentCache.h"

#include <string>

namespace ZRN {

class ColorInstance;
class ResolveContext;

// Makes a design ready for output, in place: page layouts prepare their
// content, tagged text is resolved and justified, text bound to a variable
// takes its value, image placeholders are hidden or filled from their files,
// symbol images are loaded, and content that asks for it is coloured (grey
// first, then the wanted colour). Variables, fonts and colours come from the
// context. Resolving a design again changes nothing the first pass did:
// frames stay where they were aligned, and content is coloured once. Within
// one resolver a file is loaded and coloured once for each colouring, and
// the placeholders and symbols naming it share that content.
class Resolver : public BaseObjectsProcessor {
public:
    // The context is not owned and must outlive the resolver.
    explicit Resolver(ResolveContext* context);

    using BaseObjectsProcessor::Enter;
    using BaseObjectsProcessor::Leave;
    using BaseObjectsProcessor::Process;

    void Process(ImagePlaceholder& object) override;
    // "Null page layout".
    void Process(DesignPage& object) override;
    // "Null current design" when a symbol must be loaded outside a design.
    void Process(SymbolSpan& object) override;
    void Process(TextRange& object) override;
    void Process(TextDiv& object) override;
    void Process(ImageReference& object) override;
    // Hands the design's managers to the context where it has none.
    bool Enter(Design& object) override;
    bool Enter(DesignObject& object) override;
    // Justification, then alignment of the frame's design object ("Null
    // current design object" outside one); text on a path keeps its matrix.
    void Leave(TextDiv& object) override;

    // Turns the object grey (mode 2 makes rasters black masks) and then
    // into shades of the colour: a process colorizer for device and
    // CIE-based colours, a spot colorizer for the others. Nothing for the
    // empty colour. "Null current design".
    void colorizeObject(BaseObject* object, const ColorInstance& color, int mode);

private:
    // The file's content, coloured when the mode (1 or 2) and the colour ask
    // for it, as a sharing copy from the cache.
    std::shared_ptr<BaseDesignObject> loadContent(const std::string& file, int mode, const ColorInstance& color);

    LoadedContentCache m_loaded;
    Design* m_design = nullptr;
    DesignObject* m_designObject = nullptr;
    ResolveContext* m_context;
};

} // namespace ZRN
