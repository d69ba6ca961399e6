#pragma once

#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CommonUtils {
class BitStream;
}

namespace ZRN {

class ByteColorBlock;
struct MeshVertex;

// Separation, DeviceN, Indexed and DesignNamed spaces: the ones whose colours
// stand for other colours. False for a null space.
bool isSpecialColorSpace(const ColorSpace* colorSpace);

// Evaluates the function on its grid of 100 points per input, the first input
// varying fastest, all points in one call: `samples` receives 100^m x n
// values. Functions of more than two inputs (no shading has them) and
// functions without inputs are refused with "Invalid sampled function".
void buildFunctionSamples(Function& function, std::vector<float>& samples);

// One evaluation at the start of the domain, which checks the function's
// fields against its data ("Invalid sampled function" and the like) before
// anything reads its samples as colours.
void checkFunctionEvaluates(Function& function);

// The base of every colour processor. It walks a design, page or group, hands
// each colour, raster, shading, pattern, function and mesh to a virtual
// operation, and puts what comes back into the model: path styles are changed
// in place, rasters and shading fills are replaced in their design objects,
// and shared objects (spaces, shadings, patterns, functions, rasters) are
// never changed but copied. A result that is the argument itself means
// unchanged.
//
// Shadings, patterns and shading functions are processed once per run: later
// users get the first result. New shadings and patterns are registered with
// the colour manager, whose object of the same identifier wins.
//
// Rasters, sampled functions and mesh colours all reach processColorBlock as
// a pair of blocks: a source block and a target block preset in
// getTargetColorSpace. When it returns false the source stays as it is.
class BaseObjectsColorProcessor : public BaseObjectsProcessor {
public:
    // Either may be null: the first design entered fills it in. Only plain
    // pointers are kept; design and manager must outlive the processor.
    BaseObjectsColorProcessor(const std::shared_ptr<Design>& design, const std::shared_ptr<ColorManager>& colorManager);
    ~BaseObjectsColorProcessor() override;

    using BaseObjectsProcessor::Enter;
    using BaseObjectsProcessor::Leave;
    using BaseObjectsProcessor::Process;

    void Process(ImagePlaceholder& object) override;
    void Process(DesignGroup& object) override;
    void Process(DesignObject& object) override;
    void Process(TextRange& object) override;
    void Process(ShadingFill& object) override;
    void Process(TextSpan& object) override;
    // An image mask through its path style, any other raster through
    // processRaster; a replacement goes into the design object that was
    // current when the raster was reached.
    void Process(RasterImage& object) override;
    void Process(ImageReference& object) override;
    void Process(Path& object) override;
    bool Enter(Design& object) override;
    // A shading fill paints in the state of the group around it: whether
    // that overprints is kept while the group is walked.
    bool Enter(DesignGroup& object) override;
    void Leave(DesignGroup& object) override;

    // The space the processor converts into.
    virtual const std::shared_ptr<ColorSpace>& getTargetColorSpace() = 0;
    // Fill, then stroke; true when either was assigned.
    virtual bool processPathStyle(PathStyle& style);
    virtual std::shared_ptr<Shading> processShading(const std::shared_ptr<Shading>& shading);
    virtual std::shared_ptr<Pattern> processPattern(const std::shared_ptr<Pattern>& pattern);
    // A copy by default.
    virtual ColorInstance processColor(const ColorInstance& color);
    // The whole image as one block. Rows that end inside a byte are joined
    // before and padded again after, so each pixel stays in its row; data
    // shorter than the image reads as zero. A converted image keeps the
    // source's soft mask, mask and painting state; a colour key becomes the
    // stencil mask of the pixels it masked.
    virtual std::shared_ptr<RasterImage> processRaster(const std::shared_ptr<RasterImage>& raster);
    virtual std::shared_ptr<Shading> processMesh(const std::shared_ptr<MeshShading>& mesh);
    // A shading function whose outputs lie in the space.
    virtual std::shared_ptr<Function> processFunction(const std::shared_ptr<Function>& function,
                                                      const std::shared_ptr<ColorSpace>& colorSpace);
    // One-output functions, one per component, combined into one.
    virtual std::shared_ptr<Function> processFunctions(const std::vector<std::shared_ptr<Function>>& functions,
                                                       const std::shared_ptr<ColorSpace>& colorSpace);
    // Never converts outputs in a one-component device space.
    virtual std::shared_ptr<Function> processSampledFunction(const std::shared_ptr<SampledFunction>& function,
                                                             const std::shared_ptr<ColorSpace>& colorSpace);
    virtual std::shared_ptr<SampledFunction> convertToSampledFunction(
        const std::vector<std::shared_ptr<Function>>& functions);
    virtual std::shared_ptr<SampledFunction> convertToSampledFunction(const std::shared_ptr<Function>& function);
    // False by default: nothing converted.
    virtual bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target);
    // One vertex or patch of mesh data, from reader to writer.
    virtual bool processMeshVertex(const MeshVertex& format, CommonUtils::BitStream& reader, MeshVertex& outputFormat,
                                   CommonUtils::BitStream& writer);

protected:
    // "Null color manager" / "Null current design" while none is known.
    ColorManager& colorManager() const;
    Design& currentDesign() const;
    // The manager's device grey, which plates are made in, and its white;
    // "Can't find DeviceGray" when the manager has none.
    std::shared_ptr<ColorSpace> deviceGray() const;
    static ColorInstance whiteOf(const std::shared_ptr<ColorSpace>& gray);

    // The block conversion of processSampledFunction, for every output space.
    std::shared_ptr<Function> convertSampledFunction(const std::shared_ptr<SampledFunction>& function,
                                                     const std::shared_ptr<ColorSpace>& colorSpace);
    // The colour of an uncoloured pattern (its base colour through
    // processColor) painting the processed pattern; the processed pattern
    // alone for a coloured one.
    ColorInstance uncolouredPatternColor(const ColorInstance& color, const std::shared_ptr<Pattern>& pattern);
    // Registers a new colour space unless the manager holds one of its
    // identifier, which is then the result.
    std::shared_ptr<ColorSpace> registeredColorSpace(const std::shared_ptr<ColorSpace>& space);
    // Registers a new shading unless the manager holds one of its identifier,
    // which is then the result.
    std::shared_ptr<Shading> registerShading(const std::shared_ptr<Shading>& shading);
    // The current design object no longer paints ("Null design object"
    // without one).
    void hideCurrentObject();
    // Puts the replacement into the current design object ("Null current
    // design object" without one).
    void replaceCurrentObject(const std::shared_ptr<Object>& replacement);
    // Whether the innermost group being walked fills with overprint on.
    bool groupOverprints() const { return !m_groupOverprint.empty() && m_groupOverprint.back(); }
    // Whether the innermost transparency group being walked is a knockout
    // group: its objects composite with the group's backdrop, not with each
    // other.
    bool inKnockoutGroup() const { return !m_groupKnockout.empty() && m_groupKnockout.back(); }
    // Makes an overprinting fill or stroke that does not mark this plate
    // leave the plate beneath it as it is. Elsewhere it paints nothing; in a
    // knockout group it paints white at opacity 0, so that it still knocks
    // out what the group drew before it there and shows the group's backdrop,
    // as its overprint would (with alpha as shape it has no such paint and
    // paints nothing).
    void leavePlateBeneath(ColorInstance& color, float& alpha, bool alphaIsShape);
    // The shading a shading pattern colour paints, or null for any other
    // colour.
    static const Shading* patternShading(const ColorInstance& color);

    DesignObject* currentDesignObject = nullptr;
    std::map<std::string, std::shared_ptr<Shading>> shadingMap;
    std::map<std::string, std::shared_ptr<Pattern>> patternMap;
    std::map<std::string, std::shared_ptr<Function>> functionMap;
    Design* designPtr;
    ColorManager* colorManagerPtr;

private:
    // The space of the samples that the last function conversion produced:
    // a shading whose function changed takes it. Empty when the conversion
    // did not say (then the target space is meant).
    std::shared_ptr<ColorSpace> m_producedSpace;
    std::map<std::string, std::shared_ptr<ColorSpace>> m_functionSpaces;
    // The sampled function that processFunctions built last: when it comes
    // back as it is, the shading keeps its functions.
    std::shared_ptr<SampledFunction> m_lastResampled;

    // The new style of a path or span, or null when processPathStyle leaves
    // the style as it is. Objects imported one after another in one style
    // share it: the next object holding the very style processed last gets
    // the same new style, so a plate keeps one style where its source had
    // one, and objects left as they are keep sharing theirs.
    const CopyOnChange<PathStyle>* processedStyle(const CopyOnChange<PathStyle>& style);
    // The style processed last (held, so that it stays that object) and what
    // it became.
    CopyOnChange<PathStyle> m_lastStyle;
    CopyOnChange<PathStyle> m_lastResult;
    bool m_lastChanged = false;
    // Fill overprint of each group being walked, innermost last.
    std::vector<bool> m_groupOverprint;
    // For each group being walked, whether the transparency group it lies
    // in (itself, or the nearest around it) is a knockout group.
    std::vector<bool> m_groupKnockout;
};

} // namespace ZRN
