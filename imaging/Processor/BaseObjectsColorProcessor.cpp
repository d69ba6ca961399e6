/*
 * Walks a design and passes its colours through two hooks: processColor for single colours and
 * processColorBlock for blocks of samples. As written here both leave colours as they are, so a
 * derived class supplies the conversion. Styles, images, shadings, patterns and functions are
 * taken apart down to those hooks and rebuilt only around what changed. "Unchanged" is mostly
 * signalled by handing back the same pointer, so callers compare pointers. A rebuilt image or
 * shading fill goes into the design object processed last, which must therefore be visited before
 * its content. Shadings, patterns and functions are remembered by resource id, so a shared one is
 * converted once.
 */
#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include "common/Data/BitStream.h"
#include "common/Data/Data.h"
#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/ColorManagement/Shadings/MeshShading.h"
#include "imaging/ColorManagement/Shadings/MeshVertex.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/ShadingFill.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/TextSpan.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZRN {

namespace {

// A sampled function of 100 samples per input and 16 bits over `samples`
// (n outputs per point). Each value is stored against its Range pair, so
// outputs beyond 0..1 (Lab, CalRGB) keep their values.
std::shared_ptr<SampledFunction> makeSampledFunction(const std::vector<float>& domain, const std::vector<float>& range,
                                                     const std::vector<float>& samples) {
    // The samples lie point by point, so i % outputs selects the output a sample belongs to. The
    // Range must hold at least one pair; the callers complete it to one pair per output first.
    const size_t outputs = range.size() / 2;
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const float low = range[2 * (i % outputs)];
        const float high = range[2 * (i % outputs) + 1];
        // A pair with equal ends stays at 0, which avoids a division by zero. Otherwise the
        // value's place within the pair is clamped to 0..1 and scaled to 16 bits: 50 in a Range of
        // -100 to 100 gives 0.75, stored as 49151.
        float fraction = 0;
        if (high != low)
            fraction = std::min(1.0f, std::max(0.0f, (samples[i] - low) / (high - low)));
        SampleReader::WriteWord(&bytes[2 * i], uint16_t(std::lround(fraction * 65535.0f)));
    }
    std::shared_ptr<SampledFunction> function = SampledFunction::Create();
    function->SetDomain(domain);
    function->SetRange(range);
    // The 100 must match the grid buildFunctionSamples evaluates: one input gives 100 points, two
    // give 100 x 100 with the first input varying fastest.
    function->SetSize(std::vector<int32_t>(domain.size() / 2, 100));
    function->SetBitsPerSample(16);
    function->SetSamples(RasterImage::CreateSampleData(bytes));
    return function;
}

// The first Range pair of the function for each output it lacks is [0 1].
void completeRange(std::vector<float>& range, size_t outputs) {
    // Surplus values and a trailing half pair are cut before the loop fills up. With five values
    // and three outputs, four values are kept and one pair 0, 1 is added, giving six.
    range.resize(std::min(range.size(), 2 * outputs) & ~size_t(1));
    while (range.size() < 2 * outputs) {
        range.push_back(0);
        range.push_back(1);
    }
}

// Moves `bits` bits from reader to writer unchanged.
void copyBits(CommonUtils::BitStream& reader, CommonUtils::BitStream& writer, int bits) {
    // At most 32 bits move per step, so 70 bits go as 32, 32 and 6. A count of zero or less copies
    // nothing.
    for (; bits > 0; bits -= 32) {
        const unsigned chunk = unsigned(std::min(bits, 32));
        writer.writeValue(chunk, reader.readValue(chunk));
    }
}

// The first `bits` bits of the bytes, most significant first; missing bytes
// are zero bits.
void writeBits(CommonUtils::BitStream& writer, const std::vector<uint8_t>& bytes, int64_t bits) {
    // A last partial byte gives its high bits. For 12 bits the first byte is written whole and the
    // second is shifted right by 4, so that its upper half follows.
    for (size_t i = 0; bits > 0; ++i, bits -= 8) {
        const uint8_t byte = i < bytes.size() ? bytes[i] : 0;
        if (bits >= 8)
            writer.writeValue(8, byte);
        else
            writer.writeValue(unsigned(bits), uint32_t(byte >> (8 - bits)));
    }
}

// The stencil mask that masks what a colour key masks: 1 (not painted) where
// every component of the pixel lies in its range. `samples` are the image's
// rows joined without padding; the mask's rows are padded to whole bytes.
std::shared_ptr<RasterImage> colorKeyStencil(const std::vector<uint8_t>& samples,
                                             const RasterImageDescriptor& descriptor,
                                             const std::vector<int32_t>& ranges) {
    // The descriptor must have a colour space here; processRaster has already returned for images
    // without one.
    const unsigned components = unsigned(descriptor.colorSpace->GetComponentsNumber());
    const unsigned bits = unsigned(descriptor.bitsPerComponent);
    // The key needs a lowest and a highest value per component. With fewer there is no stencil,
    // and the converted image gets no mask from the key.
    if (components == 0 || ranges.size() < 2 * size_t(components))
        return nullptr;
    const uint64_t width = uint64_t(descriptor.width);
    // Ten pixels take two bytes, the last six bits of the second being padding.
    const uint64_t rowBytes = (width + 7) / 8;
    // All bits start as 0, painted, so only the pixels that match the key need to be touched
    // below.
    std::vector<uint8_t> mask(size_t(rowBytes * uint64_t(descriptor.height)), 0);
    const SampleReader reader(int(bits), samples.data());
    // Counts pixels through the whole image and does not restart with a row, because the joined
    // rows have no padding between them. In an image 10 pixels wide the second row starts at pixel
    // 10.
    uint64_t pixel = 0;
    for (uint64_t y = 0; y < uint64_t(descriptor.height); ++y) {
        for (uint64_t x = 0; x < width; ++x, ++pixel) {
            // One component outside its range settles that the pixel is painted, and the loop
            // below stops there. An image without components would have every pixel keyed, which
            // the check above rules out.
            bool keyed = true;
            for (unsigned c = 0; c < components && keyed; ++c) {
                const int64_t value = reader.GetSample(unsigned((pixel * components + c) * bits));
                keyed = value >= ranges[2 * c] && value <= ranges[2 * c + 1];
            }
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the second byte of its
            // row.
            if (keyed)
                mask[size_t(y * rowBytes + x / 8)] |= uint8_t(0x80u >> (x % 8));
        }
    }
    // A stencil has the image's size and resolution but no colour space: its single bit only says
    // whether a pixel is painted.
    RasterImageDescriptor stencil;
    stencil.width = descriptor.width;
    stencil.height = descriptor.height;
    stencil.xResolution = descriptor.xResolution;
    stencil.yResolution = descriptor.yResolution;
    stencil.bitsPerComponent = 1;
    stencil.imageMask = true;
    std::shared_ptr<RasterImage> result = RasterImage::Create(stencil);
    // With this Decode an image mask paints where the sample is 0 and leaves out where it is 1,
    // which is why keyed pixels are set to 1 above.
    result->SetDecode({0.0f, 1.0f});
    result->SetData(RasterImage::CreateSampleData(mask));
    return result;
}

// Keeps a tile walk from leaving another design object current.
class CurrentObjectKeeper {
public:
    // Binds to the pointer itself and notes its present value, so the keeper must not outlive the
    // variable it was given.
    explicit CurrentObjectKeeper(DesignObject*& current) : m_current(current), m_saved(current) {}
    // Restoring in the destructor also covers a walk that is left by an exception.
    ~CurrentObjectKeeper() { m_current = m_saved; }

private:
    DesignObject*& m_current;
    DesignObject* m_saved;
};

} // namespace

// Null is not special, and neither is Pattern, which falls under the default; callers handle
// pattern colours on a path of their own.
bool isSpecialColorSpace(const ColorSpace* colorSpace) {
    if (!colorSpace)
        return false;
    switch (colorSpace->GetType()) {
    case ColorSpace::Type::Separation:
    case ColorSpace::Type::DeviceN:
    case ColorSpace::Type::Indexed:
    case ColorSpace::Type::DesignNamed:
        return true;
    default:
        return false;
    }
}

// Evaluates the function on a regular grid over its Domain and replaces the contents of samples
// with the results, all outputs of one point next to each other. Throws unless there are one or
// two inputs and between 1 and MaxOutputs outputs.
void buildFunctionSamples(Function& function, std::vector<float>& samples) {
    VYT_TRY {
        const int inputs = function.GetInputsCount();
        const int outputs = function.GetOutputsCount();
        if (inputs < 1 || inputs > 2 || outputs < 1 || outputs > SampledFunction::MaxOutputs)
            VYT_THROW("Invalid sampled function");
        const std::vector<float>& domain = function.GetDomain();
        const int points = inputs == 1 ? 100 : 10000;
        std::vector<float> values(size_t(points) * size_t(inputs));
        for (int p = 0; p < points; ++p) {
            // The point number is read as digits in base 100, one per input, lowest first. Point
            // 1234 takes step 34 of the first input and step 12 of the second.
            int k = p;
            for (int i = 0; i < inputs; ++i, k /= 100) {
                // A hundred points span 99 steps, so step 0 falls on the lower end of the Domain
                // and step 99 on the upper end. Dividing by 100 would miss the upper end.
                const float step = (domain[2 * i + 1] - domain[2 * i]) / 99.0f;
                values[size_t(p) * inputs + i] = domain[2 * i] + float(k % 100) * step;
            }
        }
        samples.assign(size_t(points) * size_t(outputs), 0.0f);
        function.Evaluate(values.data(), samples.data(), points);
    }
    VYT_CATCH
}

// A trial run at the lower end of the Domain, with 0 for an input that has no Domain pair. The
// outputs are dropped: the call matters only for an exception Evaluate may throw, which then comes
// before any samples are converted.
void checkFunctionEvaluates(Function& function) {
    VYT_TRY {
        const int inputs = function.GetInputsCount();
        std::vector<float> in(size_t(std::max(inputs, 0)));
        for (int i = 0; i < inputs && size_t(2 * i) < function.GetDomain().size(); ++i)
            in[size_t(i)] = function.GetDomain()[size_t(2 * i)];
        std::vector<float> out(size_t(std::max(function.GetOutputsCount(), 0)));
        function.Evaluate(in.data(), out.data(), 1);
    }
    VYT_CATCH
}

// Either argument may be empty; entering the first design then fills the gap. Only plain pointers
// are kept, so the caller must keep both the design and the colour manager alive during the walk.
BaseObjectsColorProcessor::BaseObjectsColorProcessor(const std::shared_ptr<Design>& design,
                                                     const std::shared_ptr<ColorManager>& colorManager)
    : designPtr(design.get()), colorManagerPtr(colorManager.get()) {}

BaseObjectsColorProcessor::~BaseObjectsColorProcessor() = default;

// Usable once the constructor or an entered design has supplied a manager; before that it throws,
// so callers need no null check.
ColorManager& BaseObjectsColorProcessor::colorManager() const {
    if (!colorManagerPtr)
        VYT_THROW("Null color manager");
    return *colorManagerPtr;
}

// A manager that does not know DeviceGray is an error here, so the result is never null.
std::shared_ptr<ColorSpace> BaseObjectsColorProcessor::deviceGray() const {
    std::shared_ptr<ColorSpace> gray = colorManager().GetColorSpace("DeviceGray", false);
    if (!gray)
        VYT_THROW("Can't find DeviceGray");
    return gray;
}

// Device gray is additive: 1 is white and 0 is black. The space passed in must have a single
// component.
ColorInstance BaseObjectsColorProcessor::whiteOf(const std::shared_ptr<ColorSpace>& gray) {
    ColorInstance white(gray);
    white.SetComponents(std::vector<float>{1.0f});
    return white;
}

// Answers the design given at construction or, without one, the first design entered.
Design& BaseObjectsColorProcessor::currentDesign() const {
    if (!designPtr)
        VYT_THROW("Null current design");
    return *designPtr;
}

// The style is reached by reference and edited in place, so the changed flag that processPathStyle
// returns is not needed.
void BaseObjectsColorProcessor::Process(ImagePlaceholder& object) {
    VYT_TRY {
        processPathStyle(object.GetPathStyle());
    }
    VYT_CATCH
}

// The style may be shared with other objects. It is exchanged as a whole, and only when its
// colours changed, so that unchanged styles remain shared.
void BaseObjectsColorProcessor::Process(DesignGroup& object) {
    VYT_TRY {
        if (const CopyOnChange<PathStyle>* processed = processedStyle(object.GetSharedPathStyle()))
            object.SetSharedPathStyle(*processed);
    }
    VYT_CATCH
}

// Must run before the object's content is processed: replaceCurrentObject and hideCurrentObject
// act on the design object noted here. It is a plain pointer and takes no ownership.
void BaseObjectsColorProcessor::Process(DesignObject& object) {
    currentDesignObject = &object;
}

// As with placeholders, the range's own style parameters are changed directly and nothing has to
// be put back.
void BaseObjectsColorProcessor::Process(TextRange& object) {
    VYT_TRY {
        processPathStyle(object.GetStyleParameters().pathStyle);
    }
    VYT_CATCH
}

// The fill itself is not modified: when processShading hands back a different shading, a clone
// carrying it takes the fill's place in the current design object. A fill without a shading is
// left alone.
void BaseObjectsColorProcessor::Process(ShadingFill& object) {
    VYT_TRY {
        const std::shared_ptr<Shading> shading = object.GetShading();
        if (!shading)
            return;
        const std::shared_ptr<Shading> result = processShading(shading);
        if (result == shading)
            return;
        std::shared_ptr<ShadingFill> copy = BaseObject::CloneAs<ShadingFill>(object, false);
        copy->SetShading(result);
        replaceCurrentObject(copy);
    }
    VYT_CATCH
}

// Spans commonly share one style, so this goes through processedStyle and its memory of the last
// style rather than processing the colours for each span.
void BaseObjectsColorProcessor::Process(TextSpan& object) {
    VYT_TRY {
        if (const CopyOnChange<PathStyle>* processed = processedStyle(object.GetSharedPathStyle()))
            object.SetSharedPathStyle(*processed);
    }
    VYT_CATCH
}

// Handles an image in two ways: a stencil mask is painted in the colour of its style, while other
// images have their samples converted and then the Matte of their soft mask. The source image is
// not altered; a replacement is built and put into the design object. The image must be owned by a
// shared pointer, since shared_from_this is used.
void BaseObjectsColorProcessor::Process(RasterImage& object) {
    VYT_TRY {
        // A tiling pattern walked below may visit design objects of its tile.
        DesignObject* const holder = currentDesignObject;
        const std::shared_ptr<RasterImage> raster = std::static_pointer_cast<RasterImage>(object.shared_from_this());
        std::shared_ptr<RasterImage> replacement = raster;
        if (object.GetDescriptor().imageMask) {
            // The samples of a stencil hold no colour, only where to paint. A copy of the style is
            // processed, and the image is cloned only if that copy changed.
            PathStyle style = object.GetPathStyle();
            if (processPathStyle(style)) {
                replacement = BaseObject::CloneAs<RasterImage>(object, true);
                replacement->GetPathStyle() = style;
            }
        } else {
            // Getting the same pointer back means the samples stayed as they were. Even then the
            // Matte below may still need a new image.
            replacement = processRaster(raster);
            const std::shared_ptr<SoftMaskImage> mask = replacement ? replacement->GetSoftMask() : nullptr;
            const std::shared_ptr<ColorSpace>& space = object.GetDescriptor().colorSpace;
            // The Matte is a colour of the source's space, whatever the
            // replacement's is.
            if (mask && space && mask->GetMatte().size() == size_t(space->GetComponentsNumber())) {
                // Components are given in the order of the source's space, and a Matte with any
                // other number of them is passed over by the check above, because the constructor
                // reads from a plain pointer.
                const ColorInstance matte(space, mask->GetMatte().data());
                const ColorInstance processed = processColor(matte);
                if (processed != matte) {
                    // The replacement can still point to the source's own mask, so the new Matte
                    // goes into a clone and the source keeps its old one.
                    auto maskCopy = BaseObject::CloneAs<SoftMaskImage>(*mask, true);
                    maskCopy->SetMatte(processed.GetValue().components);
                    // Reached with unconverted samples but a changed Matte: the image is cloned
                    // first, or the new mask would be set on the source.
                    if (replacement == raster)
                        replacement = BaseObject::CloneAs<RasterImage>(object, true);
                    replacement->SetSoftMask(maskCopy);
                }
            }
        }
        if (!replacement || replacement == raster)
            return;
        currentDesignObject = holder;
        replaceCurrentObject(replacement);
    }
    VYT_CATCH
}

// Loads the samples, lets processColorBlock convert them in one go and builds a new image of the
// same size in the space, depth and Decode the target block then reports. An image with no colour
// space, size or depth, or one the hook declines, comes back as the same pointer. Masks, style and
// interpolation are carried over. A colour key becomes a stencil only where no other mask is
// present, since after the conversion its ranges would name the wrong samples.
std::shared_ptr<RasterImage> BaseObjectsColorProcessor::processRaster(const std::shared_ptr<RasterImage>& raster) {
    // Rows are stored in whole bytes, but the hook gets samples without gaps. A gray row of 10
    // one-bit pixels occupies 16 bits, so its 6 padding bits are removed before the conversion and
    // added again after it if the new row needs them. Short data is filled with zeros first, so
    // that every row exists. The target is offered at most 8 bits: 16 becomes 8, 4 stays 4, but an
    // indexed image of 4 bits gets 8.
    VYT_TRY {
        RasterImageDescriptor descriptor = raster->GetDescriptor();
        if (!descriptor.colorSpace || descriptor.width <= 0 || descriptor.height <= 0 ||
            descriptor.bitsPerComponent <= 0)
            return raster;
        const uint64_t rows = uint64_t(descriptor.height);
        const uint64_t rowBits = uint64_t(descriptor.width) * unsigned(descriptor.colorSpace->GetComponentsNumber()) *
                                 unsigned(descriptor.bitsPerComponent);
        ByteColorBlock source(descriptor.colorSpace, descriptor.bitsPerComponent);
        source.SetDecode(raster->GetDecode());
        source.LoadSamples(raster->GetData());
        source.GetSamples().resize(descriptor.GetCheckedDataSize(false), 0);
        if (rowBits % 8 != 0)
            CommonUtils::Data::JoinRows(source.GetSamples(), rowBits, rows);

        // Indices carry no precision of their own: the colours they pick
        // keep eight bits.
        const bool indexed = descriptor.colorSpace->GetType() == ColorSpace::Type::Indexed;
        ByteColorBlock target(getTargetColorSpace(), indexed ? 8 : std::min(descriptor.bitsPerComponent, 8));
        if (!processColorBlock(source, target))
            return raster;

        descriptor.colorSpace = target.GetColorSpace();
        descriptor.bitsPerComponent = target.GetBitsPerComponent();
        const int components = descriptor.colorSpace ? descriptor.colorSpace->GetComponentsNumber() : 0;
        const uint64_t targetRowBits =
            uint64_t(descriptor.width) * unsigned(components) * unsigned(descriptor.bitsPerComponent);
        std::vector<uint8_t> samples;
        target.SwapSamples(samples);
        // Exactly width x height pixels, in rows of whole bytes.
        if (targetRowBits % 8 != 0)
            CommonUtils::Data::PadRows(samples, targetRowBits, rows);
        else
            samples.resize(size_t(targetRowBits / 8 * rows), 0);
        std::shared_ptr<RasterImage> result = RasterImage::Create(descriptor);
        result->SetDecode(target.GetDecode());
        result->SetData(RasterImage::CreateSampleData(samples));
        // What masked the source masks the plate: a colour key, which names
        // source samples, as the stencil of the pixels it masks.
        result->SetSoftMask(raster->GetSoftMask());
        result->SetMask(raster->GetMask());
        if (!raster->GetColorKeyMask().empty() && !raster->GetSoftMask() && !raster->GetMask())
            result->SetMask(colorKeyStencil(source.GetSamples(), raster->GetDescriptor(), raster->GetColorKeyMask()));
        result->GetPathStyle() = raster->GetPathStyle();
        result->SetInterpolate(raster->GetInterpolate());
        return result;
    }
    VYT_CATCH
}

void BaseObjectsColorProcessor::Process(ImageReference& object) {
    VYT_TRY {
        processPathStyle(object.GetPathStyle());
    }
    VYT_CATCH
}

// A path's style is exchanged the same way as a group's; a null result means the path keeps what
// it has.
void BaseObjectsColorProcessor::Process(Path& object) {
    VYT_TRY {
        if (const CopyOnChange<PathStyle>* processed = processedStyle(object.GetSharedPathStyle()))
            object.SetSharedPathStyle(*processed);
    }
    VYT_CATCH
}

// Remembers the last style processed, so a run of objects sharing one style costs a single
// conversion and goes on sharing the result. Null means unchanged. Otherwise the pointer refers to
// m_lastResult, which the next call may overwrite, so callers must copy from it at once.
const CopyOnChange<PathStyle>* BaseObjectsColorProcessor::processedStyle(const CopyOnChange<PathStyle>& style) {
    VYT_TRY {
        if (!m_lastStyle.SharesWith(style)) {
            // Work is done on a copy, because other objects may hold the same style and have not
            // been visited yet.
            PathStyle result = style.Get();
            // A pattern's content processed meanwhile goes through here too:
            // what is remembered is set once this style is done.
            const bool changed = processPathStyle(result);
            m_lastStyle = style;
            m_lastResult = changed ? CopyOnChange<PathStyle>(std::move(result)) : CopyOnChange<PathStyle>();
            // The flag is needed because an unchanged style is remembered too: the next object
            // sharing it gets null without any processing.
            m_lastChanged = changed;
        }
        return m_lastChanged ? &m_lastResult : nullptr;
    }
    VYT_CATCH
}

// A design or manager given to the constructor takes precedence, and with nested designs the first
// one entered stays current. If the general Enter refuses the design, neither pointer is set.
bool BaseObjectsColorProcessor::Enter(Design& object) {
    VYT_TRY {
        if (!Enter(static_cast<BaseObject&>(object)))
            return false;
        if (!designPtr)
            designPtr = &object;
        if (!colorManagerPtr)
            colorManagerPtr = object.GetColorManager().get();
        return true;
    }
    VYT_CATCH
}

// Pushes one entry on the overprint stack and one on the knockout stack, but only for a group that
// is really entered. A plain group takes the knockout state around it; a transparency group brings
// its own, so a non-knockout one inside a knockout group switches the state off. The comparison
// has to come before the push, while inKnockoutGroup still answers for the outside.
bool BaseObjectsColorProcessor::Enter(DesignGroup& object) {
    VYT_TRY {
        if (!BaseObjectsProcessor::Enter(object))
            return false;
        m_groupOverprint.push_back(object.GetPathStyle().fillOverprint);
        // A plain group (a clip, a state) is no compositing step of its own.
        const auto* transparency = dynamic_cast<const DesignTransparencyGroup*>(&object);
        const bool knockout = transparency ? transparency->IsKnockout() : inKnockoutGroup();
        // A style shared across the group's edge is processed anew inside it.
        if (knockout != inKnockoutGroup())
            m_lastStyle = CopyOnChange<PathStyle>();
        m_groupKnockout.push_back(knockout);
        return true;
    }
    VYT_CATCH
}

// Undoes what Enter pushed. The remembered style is dropped here as well when the knockout state
// differs, because the colours chosen for a style can depend on that state, as leavePlateBeneath
// shows.
void BaseObjectsColorProcessor::Leave(DesignGroup& object) {
    VYT_TRY {
        if (!m_groupOverprint.empty())
            m_groupOverprint.pop_back();
        if (!m_groupKnockout.empty()) {
            // Read before the pop to compare with the state after it. Leaving a non-knockout group
            // that lies in a knockout one goes from false to true and forgets the last style.
            const bool knockout = inKnockoutGroup();
            m_groupKnockout.pop_back();
            if (knockout != inKnockoutGroup())
                m_lastStyle = CopyOnChange<PathStyle>();
        }
        BaseObjectsProcessor::Leave(object);
    }
    VYT_CATCH
}

// Makes a paint that puts nothing on the plate. Normally an empty colour does: the object is not
// painted and what lies beneath stays.
void BaseObjectsColorProcessor::leavePlateBeneath(ColorInstance& color, float& alpha, bool alphaIsShape) {
    VYT_TRY {
        if (inKnockoutGroup() && !alphaIsShape) {
            // In a knockout group an object must still remove the earlier objects of its group, so
            // it is painted fully transparent, letting the group's backdrop show; white is just a
            // valid colour to carry that. If alpha counts as shape, alpha 0 would leave no shape
            // to knock anything out, so that case takes the empty colour instead.
            color = whiteOf(deviceGray());
            alpha = 0;
        } else {
            color = ColorInstance();
        }
    }
    VYT_CATCH
}

// Answers the shading behind a pattern colour, and null for any other colour. The pointer is
// borrowed from the pattern and is good only as long as the pattern lives.
const Shading* BaseObjectsColorProcessor::patternShading(const ColorInstance& color) {
    const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
    if (!space || space->GetType() != ColorSpace::Type::Pattern)
        return nullptr;
    const std::shared_ptr<Pattern> pattern = color.GetPattern();
    // Pattern type 2 is a shading pattern and type 1 a tiling pattern; the cast below is unchecked
    // and relies on this test.
    if (!pattern || pattern->GetPatternType() != 2)
        return nullptr;
    return static_cast<const ShadingPattern&>(*pattern).GetShading().get();
}

// Converts the fill and the stroke colour in place and tells whether at least one of them changed.
// Empty colours, which mean no paint, are skipped, and so is a pattern colour that has no pattern.
bool BaseObjectsColorProcessor::processPathStyle(PathStyle& style) {
    VYT_TRY {
        bool changed = false;
        for (ColorInstance* slot : {&style.fillColor, &style.strokeColor}) {
            const ColorInstance color = *slot;
            if (color.IsEmpty())
                continue;
            const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
            ColorInstance result;
            if (space->GetType() == ColorSpace::Type::Pattern) {
                const std::shared_ptr<Pattern> pattern = color.GetPattern();
                if (!pattern)
                    continue;
                // The pattern goes first, because the colour is then rebuilt around the pattern
                // that came out. The components of an uncoloured pattern are converted in the same
                // step.
                result = uncolouredPatternColor(color, processPattern(pattern));
            } else {
                result = processColor(color);
            }
            if (result != color) {
                *slot = result;
                changed = true;
            }
        }
        return changed;
    }
    VYT_CATCH
}

// Converts a pattern once per resource id. A shading pattern gets a clone if its shading changed;
// a coloured tiling pattern gets a clone whose content is walked by this same processor, so
// patterns and images inside the tile are converted too. The outcome is registered with the colour
// manager and remembered, also when it is the original pattern.
std::shared_ptr<Pattern> BaseObjectsColorProcessor::processPattern(const std::shared_ptr<Pattern>& pattern) {
    VYT_TRY {
        const std::string id = pattern->GetGlobalResourceID();
        auto found = patternMap.find(id);
        if (found != patternMap.end())
            return found->second;
        std::shared_ptr<Pattern> result;
        if (pattern->GetPatternType() == 2) {
            const auto& shadingPattern = static_cast<const ShadingPattern&>(*pattern);
            if (shadingPattern.GetShading()) {
                const std::shared_ptr<Shading> shading = processShading(shadingPattern.GetShading());
                // processShading returns its argument for an unchanged shading, so comparing the
                // pointers is enough, and no clone is made then.
                if (shading != shadingPattern.GetShading()) {
                    auto copy = BaseObject::CloneAs<ShadingPattern>(shadingPattern, false);
                    copy->SetShading(shading);
                    result = copy;
                }
            }
        } else if (pattern->GetPatternType() == 1 && static_cast<const TilingPattern&>(*pattern).GetPaintType() != 2) {
            // An uncoloured tile has no colours of its own (renderers may
            // still read what its content sets): it stays as it is, and
            // the colour it is painted in is processed where it is used.
            auto copy = BaseObject::CloneAs<TilingPattern>(*pattern, false);
            if (copy->GetContent()) {
                // Design objects inside the tile become current during the walk. Without the
                // keeper, a replacement made afterwards for the object that uses the pattern would
                // land in the tile's last object.
                CurrentObjectKeeper keeper(currentDesignObject);
                copy->GetContent()->Apply(*this);
            }
            result = copy;
        }
        if (!result || result == pattern) {
            // The original is stored in the map as well, so later uses skip the work.
            result = pattern;
        } else if (!colorManager().AddPattern(result)) {
            // The manager did not take the copy. The pattern it holds under the same id is used
            // instead, so users of equal patterns share one object; if it finds none, the copy
            // serves unregistered.
            std::shared_ptr<Pattern> existing = colorManager().GetPattern(result->GetGlobalResourceID());
            if (existing)
                result = existing;
        }
        patternMap[id] = result;
        return result;
    }
    VYT_CATCH
}

// The hook for single colours. Returning an equal colour means no change, and returning an empty
// one means that nothing is painted.
ColorInstance BaseObjectsColorProcessor::processColor(const ColorInstance& color) {
    return color;
}

// An uncoloured tiling pattern paints in the colour its components give in
// the pattern space's base: that colour is processed as any other, and the
// pattern space is rebuilt over the space it went into. A coloured pattern
// (no base) carries no components.
ColorInstance BaseObjectsColorProcessor::uncolouredPatternColor(const ColorInstance& color,
                                                                const std::shared_ptr<Pattern>& pattern) {
    // When there is no base space, or the number of components does not fit it, the colour is made
    // from the pattern alone. Otherwise a tint of 0.4 over a spot base that processColor turns
    // into four process components yields a pattern colour with those four, in a pattern space
    // over the new base.
    VYT_TRY {
        const auto space = std::static_pointer_cast<PatternColorSpace>(color.GetColorSpace());
        const std::shared_ptr<ColorSpace> base = space->GetBaseColorSpace();
        if (!base || color.GetValue().components.size() != size_t(base->GetComponentsNumber()))
            return ColorInstance(space, pattern);
        const ColorInstance painted(base, color.GetValue().components.data());
        const ColorInstance processed = processColor(painted);
        const std::shared_ptr<ColorSpace> processedSpace = processed.GetColorSpace();
        // No paint stays no paint.
        if (!processedSpace)
            return processed;
        std::shared_ptr<ColorSpace> patternSpace = space;
        if (processedSpace->GetGlobalResourceID() != base->GetGlobalResourceID()) {
            // Compared by resource id, so a conversion that stays in the same space keeps the
            // existing pattern space and only the components change.
            std::shared_ptr<PatternColorSpace> rebuilt = PatternColorSpace::Create();
            rebuilt->SetBaseColorSpace(processedSpace);
            patternSpace = registeredColorSpace(rebuilt);
        }
        ColorInstance result(patternSpace, pattern);
        ColorInstance::ColorValue value = result.GetValue();
        value.components = processed.GetValue().components;
        result.SetValue(std::move(value));
        return result;
    }
    VYT_CATCH
}

// Makes equal spaces share one object: the caller must go on with the returned space, which may be
// an earlier one with the same id instead of the argument.
std::shared_ptr<ColorSpace> BaseObjectsColorProcessor::registeredColorSpace(const std::shared_ptr<ColorSpace>& space) {
    VYT_TRY {
        if (colorManager().AddColorSpace(space))
            return space;
        std::shared_ptr<ColorSpace> existing = colorManager().GetColorSpace(space->GetGlobalResourceID());
        return existing ? existing : space;
    }
    VYT_CATCH
}

// The hook for samples. False means the target is ignored and the source data kept. An override
// that returns true must have filled the target, and it may also change the target's space, depth
// and Decode, since the callers read these back rather than assume what they asked for.
bool BaseObjectsColorProcessor::processColorBlock(const ByteColorBlock&, ByteColorBlock&) {
    return false;
}

// Works like registeredColorSpace: the result may be a shading registered earlier under the same
// id, so the argument should not be used after the call.
std::shared_ptr<Shading> BaseObjectsColorProcessor::registerShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        if (colorManager().AddShading(shading))
            return shading;
        std::shared_ptr<Shading> existing = colorManager().GetShading(shading->GetGlobalResourceID());
        return existing ? existing : shading;
    }
    VYT_CATCH
}

// Hides the whole design object that holds the content, not just the content being processed, and
// throws if no design object has been visited.
void BaseObjectsColorProcessor::hideCurrentObject() {
    VYT_TRY {
        if (!currentDesignObject)
            VYT_THROW("Null design object");
        currentDesignObject->SetHidden(true);
    }
    VYT_CATCH
}

// Callers do this as their last step, because the design object then lets go of the object being
// processed. Throws if there is no current design object.
void BaseObjectsColorProcessor::replaceCurrentObject(const std::shared_ptr<Object>& replacement) {
    VYT_TRY {
        if (!currentDesignObject)
            VYT_THROW("Null current design object");
        currentDesignObject->SetObject(replacement);
    }
    VYT_CATCH
}

// Finds where a shading keeps its colours and converts them there: in one function, in an array of
// functions or in the mesh data. Functions are tested first, because a mesh with a function stores
// parameters and not colours in its vertices. A shading without a colour space passes through.
// Results are remembered by id, unchanged ones included.
std::shared_ptr<Shading> BaseObjectsColorProcessor::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::string id = shading->GetGlobalResourceID();
        auto found = shadingMap.find(id);
        if (found != shadingMap.end())
            return found->second;
        std::shared_ptr<Shading> result = shading;
        const std::shared_ptr<ColorSpace> space = shading->GetColorSpace();
        if (space) {
            std::shared_ptr<Shading> converted;
            std::shared_ptr<Function> function;
            // processFunction and processFunctions report the space of their result through this
            // member; clearing it keeps the space of an earlier shading from being taken for this
            // one.
            m_producedSpace.reset();
            if (shading->GetFunction()) {
                function = processFunction(shading->GetFunction(), space);
                // The same function back means no conversion took place. Clearing the local
                // pointer keeps the original shading in use.
                if (function == shading->GetFunction())
                    function.reset();
            } else if (!shading->GetFunctions().empty()) {
                // An array is first resampled into one new function, so the result cannot be
                // compared with the input. It is compared with the resampled function noted in
                // m_lastResampled instead; if they are the same, the shading keeps its array.
                m_lastResampled.reset();
                function = processFunctions(shading->GetFunctions(), space);
                if (function == m_lastResampled)
                    function.reset();
            } else if (shading->GetShadingType() > 3) {
                // Types 4 to 7 are the mesh shadings. If the object is not a MeshShading it stays
                // as it is.
                if (auto mesh = std::dynamic_pointer_cast<MeshShading>(shading)) {
                    std::shared_ptr<Shading> processed = processMesh(mesh);
                    if (processed != shading)
                        converted = processed;
                }
            }
            if (function) {
                // The samples now describe colours of the space the
                // conversion produced, so the copy takes that space.
                converted = BaseObject::CloneAs<Shading>(*shading, true);
                converted->SetFunction(function);
                // The space the hook really produced comes first; the target space is only used
                // when none was reported.
                converted->SetColorSpace(m_producedSpace ? m_producedSpace : getTargetColorSpace());
            }
            if (converted)
                result = registerShading(converted);
        }
        shadingMap[id] = result;
        return result;
    }
    VYT_CATCH
}

// Returns the converted function, and through m_producedSpace the colour space its outputs now
// belong to. Type 0 is a sampled function already and is used directly; other types are resampled
// first.
std::shared_ptr<Function> BaseObjectsColorProcessor::processFunction(const std::shared_ptr<Function>& function,
                                                                     const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        // One function may colour shadings of several spaces (a 0 to 1 ramp
        // of two spot colours): the result is kept per pair.
        std::string id = function->GetGlobalResourceID();
        if (colorSpace) {
            // The zero byte separates the two ids. Without it, "ab" with "c" and "a" with "bc"
            // would share one entry.
            id += '\0';
            id += colorSpace->GetGlobalResourceID();
        }
        auto found = functionMap.find(id);
        if (found != functionMap.end()) {
            // A remembered function must also bring back its space, because processShading reads
            // m_producedSpace right after the call.
            m_producedSpace = m_functionSpaces[id];
            return found->second;
        }
        std::shared_ptr<SampledFunction> sampled;
        if (function->GetType() == 0)
            sampled = std::static_pointer_cast<SampledFunction>(function);
        else
            sampled = convertToSampledFunction(function);
        m_producedSpace.reset();
        std::shared_ptr<Function> result = processSampledFunction(sampled, colorSpace);
        // Resampled but not converted: the function stays as it was.
        if (result == sampled)
            result = function;
        functionMap[id] = result;
        m_functionSpaces[id] = m_producedSpace;
        return result;
    }
    VYT_CATCH
}

// Stores the resampled function before converting it, so that processShading can tell a conversion
// from mere resampling. Nothing is remembered per array here; the shading's own entry covers
// repeated use.
std::shared_ptr<Function> BaseObjectsColorProcessor::processFunctions(
    const std::vector<std::shared_ptr<Function>>& functions, const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        std::shared_ptr<SampledFunction> sampled = convertToSampledFunction(functions);
        m_lastResampled = sampled;
        return processSampledFunction(sampled, colorSpace);
    }
    VYT_CATCH
}

// A device space with one component is gray and is left as it is. Everything else, a missing space
// included, goes on to the conversion.
std::shared_ptr<Function> BaseObjectsColorProcessor::processSampledFunction(
    const std::shared_ptr<SampledFunction>& function, const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (colorSpace && colorSpace->GetType() == ColorSpace::Type::Device && colorSpace->GetComponentsNumber() == 1)
            return function;
        return convertSampledFunction(function, colorSpace);
    }
    VYT_CATCH
}

// Treats the function's sample table as a block of colours, one per grid point, and converts it
// like an image. Order, Size, Domain and Encode are copied because the grid stays the same; only
// the outputs get a new number, Range and Decode. If the hook declines, the same function comes
// back and m_producedSpace is left untouched.
std::shared_ptr<Function> BaseObjectsColorProcessor::convertSampledFunction(
    const std::shared_ptr<SampledFunction>& function, const std::shared_ptr<ColorSpace>& colorSpace) {
    // For 100 points with three outputs of 16 bits, 600 bytes go in, and a four-component target
    // of 16 bits gives 800. Samples of 32 bits are offered a 16-bit target. Where the function has
    // no Decode, its Range maps the samples to values.
    VYT_TRY {
        checkFunctionEvaluates(*function);
        const int bits = function->GetBitsPerSample();
        ByteColorBlock source(colorSpace, bits);
        source.SetDecode(function->GetDecode().empty() ? function->GetRange() : function->GetDecode());
        source.LoadSamples(function->GetSamples());
        ByteColorBlock target(getTargetColorSpace(), std::min(bits, 16));
        if (!processColorBlock(source, target))
            return function;
        std::shared_ptr<SampledFunction> result = SampledFunction::Create();
        result->SetOrder(function->GetOrder());
        result->SetSize(function->GetSize());
        result->SetDomain(function->GetDomain());
        result->SetEncode(function->GetEncode());
        result->SetBitsPerSample(target.GetBitsPerComponent());
        std::vector<float> range;
        if (target.GetColorSpace())
            target.GetColorSpace()->GetDefaultDecode(range, target.GetBitsPerComponent());
        result->SetRange(range);
        result->SetDecode(target.GetDecode());
        std::vector<uint8_t> samples;
        target.SwapSamples(samples);
        result->SetSamples(RasterImage::CreateSampleData(samples));
        m_producedSpace = target.GetColorSpace();
        return result;
    }
    VYT_CATCH
}

// Resamples a function of one or two inputs. Only sampled and calculator functions must have a
// Range, so others may borrow the target's default, cut to the function's outputs: 0 1 0 1 0 1 0 1
// shrinks to 0 1 for a single output.
std::shared_ptr<SampledFunction> BaseObjectsColorProcessor::convertToSampledFunction(
    const std::shared_ptr<Function>& function) {
    VYT_TRY {
        std::vector<float> samples;
        buildFunctionSamples(*function, samples);
        std::vector<float> range = function->GetRange();
        if (range.empty())
            getTargetColorSpace()->GetDefaultDecode(range, 16);
        completeRange(range, size_t(function->GetOutputsCount()));
        std::vector<float> domain = function->GetDomain();
        domain.resize(size_t(2 * function->GetInputsCount()));
        return makeSampledFunction(domain, range, samples);
    }
    VYT_CATCH
}

// Merges an array of functions, one per colour component, into one function with that many
// outputs. The Domain of the first serves for all. An empty array or a null entry throws.
std::shared_ptr<SampledFunction> BaseObjectsColorProcessor::convertToSampledFunction(
    const std::vector<std::shared_ptr<Function>>& functions) {
    VYT_TRY {
        if (functions.empty() || !functions.front())
            VYT_THROW("Invalid sampled function");
        const size_t count = functions.size();
        std::vector<float> combined;
        std::vector<float> range;
        std::vector<float> samples;
        size_t perFunction = 0;
        for (size_t j = 0; j < count; ++j) {
            if (!functions[j])
                VYT_THROW("Invalid sampled function");
            buildFunctionSamples(*functions[j], samples);
            // The first function sets how many samples each of the others must deliver, and the
            // combined table is sized from it once.
            if (j == 0) {
                perFunction = samples.size();
                combined.resize(perFunction * count);
            }
            // Every function must cover the grid of the first, one output each.
            if (samples.size() != perFunction)
                VYT_THROW("Invalid sampled function");
            // Interleaves the results so that each point has its components side by side: with
            // three functions, sample 5 of the second goes to 5 * 3 + 1 = 16.
            for (size_t k = 0; k < perFunction; ++k)
                combined[k * count + j] = samples[k];
            // Each output is stored against its own function's Range.
            std::vector<float> own = functions[j]->GetRange();
            // Exactly one pair per function is kept, so the joined Range has as many pairs as
            // there are functions, which makeSampledFunction relies on when it counts outputs.
            completeRange(own, 1);
            range.insert(range.end(), own.begin(), own.end());
        }
        std::vector<float> domain = functions.front()->GetDomain();
        domain.resize(size_t(2 * functions.front()->GetInputsCount()));
        return makeSampledFunction(domain, range, combined);
    }
    VYT_CATCH
}

// Reads the mesh record by record and writes a second stream with converted colours; coordinates
// and flags are copied bit by bit. If no record changed, the same mesh is returned. Otherwise a
// clone takes the new data. Its Decode keeps the first four numbers, the x and y limits, followed
// by the limits of the new colours, or the new space's defaults if the hook gave none.
std::shared_ptr<Shading> BaseObjectsColorProcessor::processMesh(const std::shared_ptr<MeshShading>& mesh) {
    VYT_TRY {
        ByteColorBlock data(mesh->GetColorSpace(), mesh->GetBitsPerComponent());
        data.LoadSamples(mesh->GetData());
        const std::vector<uint8_t>& bytes = data.GetSamples();
        CommonUtils::BitStream reader(CommonUtils::BitStream::Read);
        reader.attach(bytes.data(), bytes.size());
        CommonUtils::BitStream writer(CommonUtils::BitStream::Write);
        MeshVertex format;
        mesh->GetDataLayout(format);
        MeshVertex output;
        bool changed = false;
        while (!reader.isEnd() && !reader.isOverrun()) {
            // Noted to detect a record that consumed nothing, which would otherwise keep this loop
            // running forever.
            const uint64_t start = reader.getReadPosition();
            // Each call overwrites output, and after the loop the clone takes its space, depth and
            // Decode from the last record. The hook must therefore produce the same format for all
            // records of a mesh.
            if (processMeshVertex(format, reader, output, writer))
                changed = true;
            // A record without bits would never reach the end.
            if (reader.getReadPosition() == start)
                break;
        }
        if (!changed)
            return mesh;
        auto copy = BaseObject::CloneAs<MeshShading>(*mesh, true);
        std::vector<uint8_t> written;
        writer.assign(written);
        copy->SetData(RasterImage::CreateSampleData(written));
        std::vector<float> decode(mesh->GetDecode().begin(),
                                  mesh->GetDecode().begin() + std::min<size_t>(4, mesh->GetDecode().size()));
        std::vector<float> colorDecode = output.colorDecode;
        if (colorDecode.empty() && output.colorSpace)
            output.colorSpace->GetDefaultDecode(colorDecode, output.bitsPerComponent);
        decode.insert(decode.end(), colorDecode.begin(), colorDecode.end());
        copy->SetDecode(decode);
        copy->SetBitsPerComponent(output.bitsPerComponent);
        copy->SetColorSpace(output.colorSpace);
        return copy;
    }
    VYT_CATCH
}

// Copies one record, which is an optional flag, then coordinates, then colours, and converts the
// colours on the way. True means they were converted and outputFormat describes them; otherwise it
// equals the input format. Reader and writer are both moved on to a byte boundary at the end, so
// that each record starts on a whole byte.
bool BaseObjectsColorProcessor::processMeshVertex(const MeshVertex& format, CommonUtils::BitStream& reader,
                                                  MeshVertex& outputFormat, CommonUtils::BitStream& writer) {
    VYT_TRY {
        int recordBits = format.vertexBits;
        int colorOffset = format.vertexColorOffset;
        if (format.bitsPerFlag > 0) {
            // The flag decides the size: 0 starts a new patch, other values continue an edge of
            // the previous one and so carry fewer points and colours. The layout's sizes include
            // the flag, which has been read by now, so its bits are subtracted. With an 8-bit
            // flag, a first patch of 488 bits whose colours start at 392 has 480 left, 384 of them
            // coordinates and 96 colours.
            const unsigned flagBits = unsigned(std::min(format.bitsPerFlag, 32));
            const uint32_t flag = reader.readValue(flagBits);
            writer.writeValue(flagBits, flag);
            recordBits = (flag == 0 ? format.firstPatchBits : format.nextPatchBits) - int(flagBits);
            colorOffset = (flag == 0 ? format.firstPatchColorOffset : format.nextPatchColorOffset) - int(flagBits);
        }
        outputFormat = format;
        if (recordBits <= 0 || colorOffset < 0 || colorOffset > recordBits) {
            // The layout leaves no room for a sensible record. Both streams still go to the next
            // byte boundary, and processMesh stops if the reader has not moved at all.
            reader.alignRead();
            writer.alignWrite();
            return false;
        }
        copyBits(reader, writer, colorOffset);

        const int colorBits = recordBits - colorOffset;
        std::vector<uint8_t> colors;
        colors.reserve(size_t(colorBits + 7) / 8);
        for (int left = colorBits; left > 0; left -= 8) {
            // A last partial byte is moved up to the high bits, where writeBits expects it: of 12
            // colour bits, the final 4 are shifted left by 4.
            if (left >= 8)
                colors.push_back(uint8_t(reader.readValue(8)));
            else
                colors.push_back(uint8_t(reader.readValue(unsigned(left)) << (8 - left)));
        }
        const int valueBits = format.colorValues * format.bitsPerComponent;
        const int colorCount = valueBits > 0 ? colorBits / valueBits : 0;

        bool converted = false;
        if (format.colorSpace) {
            // The swap hands the bytes over without copying, so colors does not hold them until
            // they are swapped back.
            ByteColorBlock source(format.colorSpace, format.bitsPerComponent);
            source.SetDecode(format.colorDecode);
            source.SwapSamples(colors);
            ByteColorBlock target(getTargetColorSpace(), 8);
            converted = processColorBlock(source, target);
            if (converted) {
                // Passed on to processMesh, which writes these values into the header of the new
                // mesh.
                outputFormat.colorSpace = target.GetColorSpace();
                outputFormat.bitsPerComponent = target.GetBitsPerComponent();
                outputFormat.colorDecode = target.GetDecode();
                // A target without a colour space has no components, so no colour bits are written
                // for the record.
                outputFormat.colorValues = target.GetColorSpace() ? target.GetColorSpace()->GetComponentsNumber() : 0;
                // Exactly the record's colours: padding samples of the
                // source's last byte are no colours.
                writeBits(writer, target.GetSamples(),
                          int64_t(colorCount) * outputFormat.colorValues * outputFormat.bitsPerComponent);
            } else {
                // The hook declined, so the original bytes return to colors for the unchanged
                // write below.
                source.SwapSamples(colors);
            }
        }
        if (!converted)
            writeBits(writer, colors, colorBits);
        reader.alignRead();
        writer.alignWrite();
        return converted;
    }
    VYT_CATCH
}

} // namespace ZRN
