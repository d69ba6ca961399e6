/*
 * Colours grey images through a lookup table: the callback runs once for each grey value the
 * source depth can hold, the results are rounded to the target's depth, and each sample is then
 * replaced by its table row. The target's colour space must be set beforehand, because its
 * component count sizes the rows. Depth, decode and samples of the target are written last, so a
 * refusal or an exception from the callback leaves them unchanged.
 */
#include "imaging/Processor/GrayColorizing.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/PackedSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ZRN {

// Both conditions must hold: a one-component space of another type, such as DeviceGray, is refused
// as well.
void checkGrayColorSpace(const ColorSpace& space, const char* message) {
    VYT_TRY {
        if (space.GetType() != ColorSpace::Type::ICCBased || space.GetComponentsNumber() != 1)
            VYT_THROW(message, space.GetFamilyName().c_str());
    }
    VYT_CATCH
}

bool colorizeGrayBlock(const ByteColorBlock& source, ByteColorBlock& target,
                       const std::function<void(float x, float* out)>& colorOf) {
    VYT_TRY {
        const int bits = source.GetBitsPerComponent();
        const std::shared_ptr<ColorSpace>& space = target.GetColorSpace();
        const int components = space ? space->GetComponentsNumber() : 0;
        if (bits < 1 || bits > 16 || components < 1)
            return false;
        const std::vector<float>& decode = source.GetDecode();
        const float d0 = decode.size() >= 2 ? decode[0] : 0.0f;
        const float d1 = decode.size() >= 2 ? decode[1] : 1.0f;
        const uint32_t maximum = (1u << bits) - 1;

        // Every grey value the depth can hold, coloured once.
        const size_t n = size_t(components);
        std::vector<float> colors((size_t(maximum) + 1) * n);
        for (uint32_t v = 0; v <= maximum; ++v) {
            // With decode [1 0] an 8-bit sample of 51 becomes 1 - 51/255 = 0.8. The clamp keeps x
            // in 0..1 when the decode pair reaches outside it.
            const float x = std::min(1.0f, std::max(0.0f, d0 + (d1 - d0) * float(v) / float(maximum)));
            colorOf(x, &colors[size_t(v) * n]);
        }

        // A narrow target depth is kept only when it holds every value
        // exactly (a 1-bit image coloured in full-strength inks).
        int targetBits = target.GetBitsPerComponent();
        if (targetBits < 1 || targetBits > 16)
            targetBits = 8;
        if (targetBits < 8) {
            // At 4 bits the scale is 15: 0.2 gives 3 and fits, 0.5 gives 7.5 and forces 8 bits.
            // The tolerance only absorbs float error.
            const float scale = float((1u << targetBits) - 1);
            for (float& value : colors) {
                const float clamped = std::min(1.0f, std::max(0.0f, value));
                if (std::fabs(clamped * scale - std::round(clamped * scale)) > 1e-4f) {
                    targetBits = 8;
                    break;
                }
            }
        }
        const uint32_t targetMaximum = (1u << targetBits) - 1;
        std::vector<uint32_t> table(colors.size());
        for (size_t i = 0; i < colors.size(); ++i)
            table[i] = uint32_t(std::lround(std::min(1.0f, std::max(0.0f, colors[i])) * float(targetMaximum)));

        const uint64_t count = uint64_t(source.GetSamples().size()) * 8 / unsigned(bits);
        const uint8_t* in = source.GetSamples().data();
        std::vector<uint8_t> out;
        if (bits == 8 && targetBits == 8) {
            // Table values are at most 255 here, so narrowing them to bytes loses nothing.
            std::vector<uint8_t> bytes(table.begin(), table.end());
            out.resize(size_t(count) * n);
            uint8_t* to = out.data();
            for (uint64_t i = 0; i < count; ++i, to += n)
                std::memcpy(to, &bytes[size_t(in[i]) * n], n);
        } else {
            PackedSampleWriter writer(out, targetBits, size_t(count) * n);
            // Bits left over after the last full sample are dropped: 5 bytes at 12 bits give 40 /
            // 12 = 3 samples.
            for (uint64_t i = 0; i < count; ++i) {
                const uint32_t* color = &table[size_t(PackedSampleAt(in, i, unsigned(bits))) * n];
                for (size_t c = 0; c < n; ++c)
                    writer.put(color[c]);
            }
        }
        target.SetBitsPerComponent(targetBits);
        target.SetDecode({});
        target.SwapSamples(out);
        return true;
    }
    VYT_CATCH
}

} // namespace ZRN
