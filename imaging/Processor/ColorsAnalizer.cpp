/*
 * Gathers the colours that a walk over design objects meets into one running colour mode and two
 * sets of names. The Process overloads hand styles, shadings and pictures to the analyse methods;
 * colour spaces end in analyzeColorSpace, which only records names, and colours end in combine,
 * which only updates the mode. Pictures, sampled function tables and mesh colours share one route,
 * rasterModes, which touches no member, so its result can be kept in a process-wide list and
 * replayed into another analyser. Nothing here resets the findings, so they grow for as long as
 * the object is used.
 */
#include "imaging/Processor/ColorsAnalizer.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/PackedSamples.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/MeshShading.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/ShadingFill.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Processor/BaseObjectsColorProcessor.h"
#include "pdf/BaseTypes/DataSource.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace ZRN {

namespace {

// Colours handed to the colour space per call: bounds the scratch memory
// whatever the image size.
constexpr uint64_t kChunkSamples = uint64_t(1) << 20;

// One decode pair per component as PDF reads samples: the given pairs, or
// the space's own ([0 2^b - 1] for indices, [0 1] for the rest).
struct Decoding {
    // Both lists are indexed by component and have the same length.
    std::vector<double> low;
    std::vector<double> high;
    // True when each pair equals the space's own range, so that samples may be used without
    // decoding.
    bool isDefault = true;
    // True when some end lies below 0 or above 1. The default pair of an index deeper than 1 bit
    // sets it too, so it means something only for spaces that are not indexed.
    bool outsideUnit = false;
};

// A component without a full pair in the list falls back to its default. With decode {1, 0, 0} and
// two components, the first gets low 1 and high 0, while the second would need four values and
// gets 0 and 1; isDefault is then false and outsideUnit stays false.
Decoding decodingOf(const std::vector<float>& decode, size_t components, int bits, bool indexed) {
    Decoding result;
    const double maximum = std::ldexp(1.0, bits) - 1.0;
    for (size_t c = 0; c < components; ++c) {
        double low = 0;
        double high = indexed ? maximum : 1.0;
        if (decode.size() >= 2 * (c + 1)) {
            low = decode[2 * c];
            high = decode[2 * c + 1];
        }
        // The comparison is exact, so a decode that spells out the default pairs still takes the
        // quick routes in rasterModes.
        result.isDefault = result.isDefault && low == 0 && high == (indexed ? maximum : 1.0);
        result.outsideUnit = result.outsideUnit || low < 0 || low > 1 || high < 0 || high > 1;
        result.low.push_back(low);
        result.high.push_back(high);
    }
    return result;
}

} // namespace

// Placements of one picture share its samples: what they add is kept for the
// last few rasters, so that one decode serves every page that places them,
// also across analysers (a page's analysis, then the document's). An entry
// holds no samples, and only weak references, so that a source freed and
// another made at its address is never taken for it. The model is
// single-threaded.
struct ColorsAnalizer::RasterKey {
    // The source and the space are compared by identity, the other fields by value.
    std::weak_ptr<PDF::DataSource> data;
    int64_t size = -1;
    std::weak_ptr<ColorSpace> space;
    int bits = 0;
    int64_t width = 0;
    int64_t height = 0;
    std::vector<float> decode;

    // In the initialisers the parameters hide the members of the same name, so the move takes from
    // the parameter and not from a member not yet built.
    RasterKey(const std::shared_ptr<PDF::DataSource>& data, int64_t size, const std::shared_ptr<ColorSpace>& space,
              int bits, int64_t width, int64_t height, std::vector<float> decode)
        : data(data), size(size), space(space), bits(bits), width(width), height(height), decode(std::move(decode)) {}

    // An entry whose source or space has gone locks to null and matches nothing, not even another
    // expired key, because ours and ourSpace must be set first. An empty decode and a spelled-out
    // default are different keys, which costs a second decode but gives the same modes.
    bool matches(const RasterKey& other) const {
        const std::shared_ptr<PDF::DataSource> ours = data.lock();
        const std::shared_ptr<ColorSpace> ourSpace = space.lock();
        return ours && ourSpace && ours == other.data.lock() && ourSpace == other.space.lock() && size == other.size &&
               bits == other.bits && width == other.width && height == other.height && decode == other.decode;
    }
};

namespace {

// Small enough that findRasterModes can simply scan the entries in order.
constexpr size_t kKeptRasters = 8;

} // namespace

// The list is made at the first call and then shared by every analyser in the process.
std::deque<std::pair<ColorsAnalizer::RasterKey, ColorsAnalizer::RasterModes>>& ColorsAnalizer::keptRasters() {
    static std::deque<std::pair<RasterKey, RasterModes>> kept;
    return kept;
}

// The pointer leads into the shared list and holds until its entry is dropped, so use it before
// keeping further results. A hit does not move the entry to the front: entries leave in the order
// they were added, not by last use.
const ColorsAnalizer::RasterModes* ColorsAnalizer::findRasterModes(const RasterKey& key) {
    for (const auto& entry : keptRasters())
        if (entry.first.matches(key))
            return &entry.second;
    return nullptr;
}

// Makes no search for an equal key, so call it only after findRasterModes has missed; otherwise
// duplicates push other rasters out.
void ColorsAnalizer::keepRasterModes(RasterKey key, RasterModes result) {
    auto& kept = keptRasters();
    // Newest first; sources gone are dropped with the oldest.
    kept.emplace_front(std::move(key), std::move(result));
    while (kept.size() > kKeptRasters)
        kept.pop_back();
}

// Names are matched whole and by exact case, so "all" would still count as a spot.
ColorsAnalizer::ColorsAnalizer() : ignoredColorantNames{"All", "upath", ".currentglobal"} {}

ColorsAnalizer::~ColorsAnalizer() = default;

// The mode so far goes in first and the new one second; keep that order, since combining is not
// free of order.
void ColorsAnalizer::combine(ColorMode mode) {
    colorMode = combineColorModes(colorMode, mode);
}

// The cast selects the overload for the base type. Without it the call would resolve to this same
// method and recurse without end.
void ColorsAnalizer::Process(DesignGroup& object) {
    VYT_TRY {
        Process(static_cast<BaseDesignObject&>(object));
    }
    VYT_CATCH
}

// The const view picks the const getter, in keeping with a walk that changes nothing. The style is
// counted before the base class goes on with the object, so its mode is combined first.
void ColorsAnalizer::Process(TextRange& object) {
    VYT_TRY {
        analyzePathStyle(std::as_const(object).GetStyleParameters().pathStyle);
        BaseObjectsProcessor::Process(object);
    }
    VYT_CATCH
}

void ColorsAnalizer::Process(TextSpan& object) {
    VYT_TRY {
        analyzePathStyle(std::as_const(object).GetPathStyle());
        BaseObjectsProcessor::Process(object);
    }
    VYT_CATCH
}

void ColorsAnalizer::Process(Path& object) {
    VYT_TRY {
        analyzePathStyle(std::as_const(object).GetPathStyle());
        BaseObjectsProcessor::Process(object);
    }
    VYT_CATCH
}

// Here the base class comes first and the shading's colours are combined after it. A fill without
// a shading adds nothing of its own.
void ColorsAnalizer::Process(ShadingFill& object) {
    VYT_TRY {
        BaseObjectsProcessor::Process(object);
        if (object.GetShading())
            analyzeShading(object.GetShading());
    }
    VYT_CATCH
}

// The key is built before any sample is loaded, so a known picture costs only a lookup. After a
// miss the result is added first and kept second, because keeping it moves its contents away.
void ColorsAnalizer::Process(RasterImage& object) {
    VYT_TRY {
        BaseObjectsProcessor::Process(object);
        const RasterImageDescriptor& descriptor = object.GetDescriptor();
        if (descriptor.imageMask) {
            // A mask's samples only say where to paint; the colour comes from the style, so
            // neither a colour space nor data is needed.
            analyzePathStyle(object.GetPathStyle());
            return;
        }
        if (!descriptor.colorSpace || !object.GetData())
            return;
        RasterKey key{object.GetData(), object.GetData()->GetSize(), descriptor.colorSpace,
                      descriptor.bitsPerComponent, descriptor.width, descriptor.height, object.GetDecode()};
        if (const RasterModes* known = findRasterModes(key)) {
            // Replaying the kept modes has the same effect on this analyser as decoding the
            // picture again.
            addRasterModes(*known, *descriptor.colorSpace);
            return;
        }
        ByteColorBlock block(descriptor.colorSpace, descriptor.bitsPerComponent);
        block.LoadSamples(object.GetData());
        RasterModes result = rasterModes(block.GetSamples(), descriptor.colorSpace, object.GetDecode(),
                                         descriptor.bitsPerComponent, descriptor.width, descriptor.height);
        addRasterModes(result, *descriptor.colorSpace);
        keepRasterModes(std::move(key), std::move(result));
    }
    VYT_CATCH
}

// Fill comes before stroke. An empty colour is skipped by analyzeColor, so a style with only a
// stroke colour adds just that one.
void ColorsAnalizer::analyzePathStyle(const PathStyle& style) {
    VYT_TRY {
        analyzeColor(style.fillColor);
        analyzeColor(style.strokeColor);
    }
    VYT_CATCH
}

// Records the names of the colour's space and then the mode of this single colour. A colour that
// is not empty must have a space, as it is used without a test.
void ColorsAnalizer::analyzeColor(const ColorInstance& color) {
    VYT_TRY {
        if (color.IsEmpty())
            return;
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        analyzeColorSpace(*space);
        if (space->GetType() == ColorSpace::Type::Pattern) {
            // An uncoloured pattern paints in the colour its components give
            // in the pattern space's base.
            const std::shared_ptr<ColorSpace> base = static_cast<const PatternColorSpace&>(*space).GetBaseColorSpace();
            // The constructor below gets a bare pointer with no length, so the count has to match
            // the base first: a base of four components needs exactly four values here, and any
            // other number is passed over.
            const std::vector<float>& components = color.GetValue().components;
            if (base && components.size() == size_t(base->GetComponentsNumber()))
                analyzeColor(ColorInstance(base, components.data()));
            // Follows the pattern even when a base colour was counted above; analyzePattern
            // decides whether the tile's own colours matter.
            if (const std::shared_ptr<Pattern> pattern = color.GetPattern())
                analyzePattern(pattern);
            // The pattern space itself is never asked for a mode, which comes from the base colour
            // and the pattern alone.
            return;
        }
        combine(space->GetColorMode(color.GetValue().components, 1));
    }
    VYT_CATCH
}

// The identifier is stored before the content is followed, which is what ends the recursion: a
// tile painting with itself comes back here, the insertion fails and the call returns. The set
// lasts as long as the analyser, so a later page skips the pattern too, its findings being already
// in.
void ColorsAnalizer::analyzePattern(const std::shared_ptr<Pattern>& pattern) {
    VYT_TRY {
        // Each pattern once: a tile may use its own pattern again.
        if (!visitedPatterns.insert(pattern->GetGlobalResourceID()).second)
            return;
        if (pattern->GetPatternType() == 2) {
            // The cast relies on the pattern type tested just above; the same holds for the tiling
            // branch.
            const std::shared_ptr<Shading>& shading = static_cast<const ShadingPattern&>(*pattern).GetShading();
            if (shading)
                analyzeShading(shading);
        } else if (pattern->GetPatternType() == 1) {
            // An uncoloured tile's colours are not painted: the colour it
            // is used with is.
            const auto& tiling = static_cast<const TilingPattern&>(*pattern);
            // Applying this analyser to the tile sends its objects back through the Process
            // overloads, so what they use lands in the same mode and sets as the page's own
            // content.
            const std::shared_ptr<DesignGroup>& content = tiling.GetContent();
            if (content && tiling.GetPaintType() != 2)
                content->Apply(*this);
        }
    }
    VYT_CATCH
}

// Adds names only and leaves the colour mode alone. It recurses into the spaces that others are
// built on: an indexed space over a separation called Gold records the family names of both and
// the spot name Gold.
void ColorsAnalizer::analyzeColorSpace(const ColorSpace& space) {
    VYT_TRY {
        // The pattern space has no family of its own: its patterns count.
        std::string family = space.GetFamilyName();
        if (!family.empty())
            colorSpaceNames.insert(std::move(family));
        switch (space.GetType()) {
        case ColorSpace::Type::Separation: {
            // An ignored colorant still leaves its family name recorded above; only the spot name
            // is held back.
            const std::string& name = static_cast<const SeparationColorSpace&>(space).GetColorantName();
            if (!ignoredColorantNames.count(name))
                spotColorNames.insert(name);
            break;
        }
        case ColorSpace::Type::DeviceN: {
            const auto& deviceN = static_cast<const DeviceNColorSpace&>(space);
            // Attributes may be absent, and a colorant in them may have no space. Those present
            // are analysed in full, so their families count beside that of the outer space.
            if (const auto& attributes = deviceN.GetAttributes()) {
                for (const auto& colorant : attributes->GetColorants())
                    if (colorant.second)
                        analyzeColorSpace(*colorant.second);
            }
            // A name that also came from the attributes stays single, as the set drops repeats.
            for (const std::string& name : deviceN.GetColorantNames())
                if (!ignoredColorantNames.count(name))
                    spotColorNames.insert(name);
            break;
        }
        case ColorSpace::Type::Indexed:
            if (const auto& base = static_cast<const IndexedColorSpace&>(space).GetBaseColorSpace())
                analyzeColorSpace(*base);
            break;
        // Other spaces contribute their family name and nothing more.
        default:
            break;
        }
    }
    VYT_CATCH
}

// One source of colours is used, in this order: the single function, the list of functions, the
// mesh data. A mesh with a function holds function inputs in its data rather than colours, so the
// data is read only when there is no function. Types up to 3 without a function add just their
// space.
void ColorsAnalizer::analyzeShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace> space = shading->GetColorSpace();
        if (!space)
            return;
        // The space counts whatever its colours turn out to be.
        analyzeColorSpace(*space);
        if (shading->GetFunction())
            analyzeFunction(shading->GetFunction(), space);
        else if (!shading->GetFunctions().empty())
            analyzeFunctionOutputs(shading->GetFunctions(), space);
        else if (shading->GetShadingType() > 3)
            if (auto mesh = std::dynamic_pointer_cast<MeshShading>(shading))
                analyzeMeshShading(*mesh);
    }
    VYT_CATCH
}

// Reads the colours from the function's own fields where its type allows, and samples its outputs
// otherwise. The type numbers are those of PDF, and the casts depend on them.
void ColorsAnalizer::analyzeFunction(const std::shared_ptr<Function>& function,
                                     const std::shared_ptr<ColorSpace>& space) {
    VYT_TRY {
        switch (function->GetType()) {
        case 0: {
            auto& sampled = static_cast<SampledFunction&>(*function);
            // Evaluation checks every field against the data first.
            checkFunctionEvaluates(sampled);
            // Range holds a low and a high for each output, so 8 numbers mean 4 outputs. A table
            // that does not fit the space's components adds no colours.
            const size_t outputs = sampled.GetRange().size() / 2;
            if (outputs != size_t(space->GetComponentsNumber()))
                return;
            // The number of colours is the product of the grid sizes: two inputs with sizes 16 and
            // 8 give 128.
            int64_t count = 1;
            for (size_t i = 0; i < sampled.GetDomain().size() / 2; ++i)
                count *= sampled.GetSize()[i];
            ByteColorBlock block(space, sampled.GetBitsPerSample());
            block.LoadSamples(sampled.GetSamples());
            // Without a Decode array PDF reads the samples through Range. The table goes on as one
            // row of count colours, because its bits run on without the padding a picture has at
            // each row's end.
            const std::vector<float>& decode = sampled.GetDecode().empty() ? sampled.GetRange() : sampled.GetDecode();
            analyzeRasterData(block.GetSamples(), space, decode, sampled.GetBitsPerSample(), count, 1);
            return;
        }
        case 2: {
            const auto& exponential = static_cast<const ExponentialFunction&>(*function);
            // Only the two end colours are looked at, not the blends between them.
            for (const std::vector<float>* values : {&exponential.GetC0(), &exponential.GetC1()}) {
                ColorInstance color(space);
                color.SetComponents(*values);
                analyzeColor(color);
            }
            return;
        }
        case 3:
            // Every part paints in the same space and may be of any type, so each goes through
            // this method again. The bounds are not consulted: a part counts in full however short
            // its stretch.
            for (const std::shared_ptr<Function>& part :
                 static_cast<const StitchingFunction&>(*function).GetFunctions())
                if (part)
                    analyzeFunction(part, space);
            return;
        default:
            // The braces make a list of one, which analyzeFunctionOutputs takes as a function
            // giving all components.
            analyzeFunctionOutputs({function}, space);
            return;
        }
    }
    VYT_CATCH
}

// Builds a list of colours with their components side by side, then asks the space for one mode
// over all of them. If the functions do not fit the space, nothing is added, not even the part
// already sampled.
void ColorsAnalizer::analyzeFunctionOutputs(const std::vector<std::shared_ptr<Function>>& functions,
                                            const std::shared_ptr<ColorSpace>& space) {
    VYT_TRY {
        const size_t components = size_t(space->GetComponentsNumber());
        std::vector<float> colors;
        std::vector<float> samples;
        size_t count = 0;
        if (functions.size() == 1) {
            if (!functions[0] || size_t(functions[0]->GetOutputsCount()) != components)
                return;
            buildFunctionSamples(*functions[0], colors);
            count = colors.size() / components;
        } else {
            // Functions are matched to components by position, so there must be one for each. A
            // space of one component with one function was dealt with above.
            if (functions.size() != components)
                return;
            for (size_t c = 0; c < components; ++c) {
                if (!functions[c] || functions[c]->GetOutputsCount() != 1)
                    return;
                buildFunctionSamples(*functions[c], samples);
                // The first function fixes the number of colours and sizes the buffer; the others
                // must give as many samples.
                if (c == 0) {
                    count = samples.size();
                    colors.assign(count * components, 0.0f);
                }
                if (samples.size() != count)
                    return;
                // With three components, sample 10 of the second function goes to place 10 * 3 + 1
                // = 31.
                for (size_t i = 0; i < count; ++i)
                    colors[i * components + c] = samples[i];
            }
        }
        combine(space->GetColorMode(colors, count));
    }
    VYT_CATCH
}

// Walks the mesh records, picks out the colour samples and leaves flags and coordinates behind.
// The samples are then packed again at the same depth without gaps, so that they can be read as
// one picture row whose width is the number of colours.
void ColorsAnalizer::analyzeMeshShading(const MeshShading& shading) {
    VYT_TRY {
        MeshVertex format;
        shading.GetDataLayout(format);
        const int components = format.colorValues;
        const int bits = format.bitsPerComponent;
        if (!format.colorSpace || components < 1 || bits < 1 || bits > 32 || !shading.GetData())
            return;
        ByteColorBlock block(format.colorSpace, bits);
        block.LoadSamples(shading.GetData());
        const std::vector<uint8_t>& data = block.GetSamples();
        const uint64_t totalBits = uint64_t(data.size()) * 8;
        auto bitsAt = [&data](uint64_t at, unsigned count) {
            // Reads bits from the highest down: three bits from position 2 of the byte 10110100
            // are 110, which gives 6. A count above 32 would not fit the value.
            uint32_t value = 0;
            for (uint64_t end = at + count; at < end; ++at)
                value = value << 1 | uint32_t(data[size_t(at / 8)] >> (7 - at % 8) & 1u);
            return value;
        };

        std::vector<uint32_t> values;
        // Every record starts on a byte boundary; one that would end past
        // the data, or has no bits at all, ends the walk.
        for (uint64_t position = 0; position < totalBits;) {
            // A plain vertex layout holds unless the mesh has both a flag and patch records.
            int recordBits = format.vertexBits;
            int colorOffset = format.vertexColorOffset;
            if (format.bitsPerFlag > 0 && format.firstPatchBits > 0) {
                // The test keeps the flag read inside the data, and the cap keeps it within what
                // bitsAt can return. The position stays on the flag: record sizes and colour
                // offsets count from there.
                const unsigned flagBits = unsigned(std::min(format.bitsPerFlag, 32));
                if (position + flagBits > totalBits)
                    break;
                // Flag 0 starts a new patch. Any other value continues from the one before and
                // uses the shorter layout for such patches.
                const bool first = bitsAt(position, flagBits) == 0;
                recordBits = first ? format.firstPatchBits : format.nextPatchBits;
                colorOffset = first ? format.firstPatchColorOffset : format.nextPatchColorOffset;
            }
            // The offset must lie inside the record, or the unsigned count below would wrap to a
            // huge number.
            if (recordBits <= 0 || colorOffset < 0 || colorOffset >= recordBits ||
                position + uint64_t(recordBits) > totalBits)
                break;
            // Rounds down to whole colours. A record of 74 bits with colours from bit 48 leaves 26
            // bits; at 8 bits and 3 components that is 3 samples, and the last 2 bits are ignored.
            const uint64_t count = uint64_t(recordBits - colorOffset) / unsigned(bits) / unsigned(components) *
                                   unsigned(components);
            for (uint64_t v = 0; v < count; ++v)
                values.push_back(bitsAt(position + uint64_t(colorOffset) + v * unsigned(bits), unsigned(bits)));
            // Rounds up to the next byte: from position 0, a record of 74 bits leads to 80.
            position = (position + uint64_t(recordBits) + 7) / 8 * 8;
        }
        if (values.empty())
            return;
        std::vector<uint8_t> packed;
        PackedSampleWriter writer(packed, bits, values.size());
        for (uint32_t value : values)
            writer.put(value);
        analyzeRasterData(packed, format.colorSpace, format.colorDecode, bits,
                          int64_t(values.size() / size_t(components)), 1);
    }
    VYT_CATCH
}

// The uncached way in, used for function tables and mesh colours; pictures go through the kept
// results instead.
void ColorsAnalizer::analyzeRasterData(const std::vector<uint8_t>& samples, const std::shared_ptr<ColorSpace>& space,
                                       const std::vector<float>& decode, int bits, int64_t width, int64_t height) {
    VYT_TRY {
        if (space)
            addRasterModes(rasterModes(samples, space, decode, bits, width, height), *space);
    }
    VYT_CATCH
}

// The space can count while the list of modes is empty, as with a buffer shorter than one row.
void ColorsAnalizer::addRasterModes(const RasterModes& result, const ColorSpace& space) {
    if (result.spaceCounts)
        analyzeColorSpace(space);
    for (ColorMode mode : result.modes)
        combine(mode);
}

// Unusable sizes or depths give an empty result, and data without one full row gives only the
// space. Rows are padded to whole bytes: 5 pixels of 3 components at 1 bit are 15 bits, so 2
// bytes, and 7 bytes of data then hold 3 rows, the odd byte being ignored. It must stay free of
// member state, since its result is reused by other analysers.
ColorsAnalizer::RasterModes ColorsAnalizer::rasterModes(const std::vector<uint8_t>& samples,
                                                        const std::shared_ptr<ColorSpace>& space,
                                                        const std::vector<float>& decode, int bits, int64_t width,
                                                        int64_t height) {
    VYT_TRY {
        RasterModes result;
        if (!space || bits < 1 || bits > 32 || width <= 0 || height <= 0)
            return result;
        result.spaceCounts = true;
        const int components = space->GetComponentsNumber();
        if (components < 1)
            return result;
        const size_t n = size_t(components);
        const bool indexed = space->GetType() == ColorSpace::Type::Indexed;
        const uint64_t rowSamples = uint64_t(width) * n;
        const uint64_t rowBytes = (rowSamples * unsigned(bits) + 7) / 8;
        const uint64_t rows = std::min<uint64_t>(uint64_t(height), samples.size() / rowBytes);
        if (rows == 0)
            return result;
        const Decoding decoding = decodingOf(decode, n, bits, indexed);

        // Whole bytes read as they are: one byte per component.
        if (bits == 8 && decoding.isDefault) {
            // At 8 bits a row has no padding, so all rows form one run and need no copy. The count
            // passed is in colours, not in samples.
            result.modes.push_back(space->GetColorMode(samples.data(), size_t(uint64_t(width) * rows), 8));
            return result;
        }

        const double maximum = std::ldexp(1.0, bits) - 1.0;
        // The value a sample stands for, through its component's pair.
        auto decoded = [&](uint32_t value, size_t c) {
            // At 4 bits the value 5 becomes 5 / 15, a third, through the pair 0 to 1, and two
            // thirds through the pair 1 to 0.
            return decoding.low[c] + double(value) * (decoding.high[c] - decoding.low[c]) / maximum;
        };
        const bool floats = !indexed && decoding.outsideUnit;
        // Narrow depths look their values up once per component.
        std::vector<uint8_t> table;
        if (!floats && bits <= 8) {
            // One entry per value and component: at 4 bits with 4 components there are 64, and
            // value 5 of component 2 stands at 5 * 4 + 2 = 22.
            table.resize((size_t(1) << bits) * n);
            for (uint32_t v = 0; v < (1u << bits); ++v)
                for (size_t c = 0; c < n; ++c) {
                    const double x = decoded(v, c);
                    // An index is rounded and held within 0 to 255 but not scaled. Any other value
                    // is held within 0 to 1 and stretched to a byte, so a third becomes 85.
                    table[v * n + c] = indexed ? uint8_t(std::lround(std::min(255.0, std::max(0.0, x))))
                                               : uint8_t(std::lround(std::min(1.0, std::max(0.0, x)) * 255.0));
                }
        }
        auto byteOf = [&](uint32_t value, size_t c) -> uint8_t {
            // The table is empty only for depths above 8 bits, which are worked out sample by
            // sample below.
            if (!table.empty())
                return table[value * n + c];
            if (indexed)
                return uint8_t(std::lround(std::min(255.0, std::max(0.0, decoded(value, c)))));
            // The high byte of a 16-bit unit, as it is stored first.
            if (bits == 16 && decoding.isDefault)
                return uint8_t(value >> 8);
            // Takes the other deep samples: 16 bits with a decode of their own, and depths such as
            // 12 bits. Rounding here can differ from taking the high byte: 255 out of 65535 would
            // give 1, where the high byte is 0.
            return uint8_t(std::lround(std::min(1.0, std::max(0.0, decoded(value, c))) * 255.0));
        };

        const uint64_t rowsPerChunk = std::max<uint64_t>(1, kChunkSamples / rowSamples);
        std::vector<uint8_t> bytes;
        std::vector<float> values;
        for (uint64_t first = 0; first < rows; first += rowsPerChunk) {
            // A picture 4000 wide with 4 components has 16000 samples a row, so a chunk takes 65
            // rows. A row larger than the chunk limit is still taken whole, and the last chunk may
            // be shorter.
            const uint64_t last = std::min(rows, first + rowsPerChunk);
            const size_t count = size_t((last - first) * rowSamples);
            if (floats)
                values.resize(count);
            else
                bytes.resize(count);
            size_t out = 0;
            for (uint64_t row = first; row < last; ++row) {
                // Each row is found from its own byte offset, which steps over the padding bits of
                // the row before.
                const uint8_t* data = samples.data() + row * rowBytes;
                // The row index restarts with every row, while the output index runs on through
                // the chunk and so leaves the padding out.
                for (uint64_t i = 0; i < rowSamples; ++i, ++out) {
                    const uint32_t value = PackedSampleAt(data, i, unsigned(bits));
                    const size_t c = size_t(i % n);
                    // Floats keep values a byte would lose: a pair from -100 to 100 turns sample 0
                    // into -100, which byteOf would clamp to 0.
                    if (floats)
                        values[out] = float(decoded(value, c));
                    else
                        bytes[out] = byteOf(value, c);
                }
            }
            const size_t colors = count / n;
            // One mode is stored per chunk, from top to bottom, and addRasterModes combines them
            // in that order.
            result.modes.push_back(floats ? space->GetColorMode(values, colors)
                                          : space->GetColorMode(bytes.data(), colors, 8));
        }
        return result;
    }
    VYT_CATCH
}

} // namespace ZRN
