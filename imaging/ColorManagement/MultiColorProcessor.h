#pragma once

#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/Objects/Geom/Line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ZRN {

class ColorManager;
class ColorSpace;
class LabColorSpace;
template <class Sample>
class ColorBlock;

// The engine of colour splitting. It learns a page's colours from rendered
// pixels, groups them into a few colorants (an optional black for greys and
// very dark pixels, and one colorant per hue cluster, each with a colour in
// the default CMYK space) and converts colours and sample blocks into tints
// of those colorants.
//
// Everything works on 8-bit Lab samples (L x 2.55, a + 128, b + 128) and on
// their cylindrical form, L 0..100, chroma 0..255 and hue 0..255 (a full
// turn is 255 steps), quantised into hue bands of 8 steps and tone cells of
// 4 lightness by 4 chroma steps.
//
// Use: CollectColors, optionally ReduceColorsCount, FinishColorsCollecting
// with true, then GetColorants and any number of ConvertToMultiColors. The
// processor shares its colour manager, so it outlives the design it was
// collected from (a split result may be applied to another document).
class MultiColorProcessor {
public:
    // One lightness-chroma cell and the cells merged into it.
    class Tone {
    public:
        // The cell of a tone key with its pixel count.
        Tone(uint16_t key, uint32_t count);

        uint16_t key() const;
        // The own key or one of the member keys.
        bool covers(uint16_t key) const;
        // Merges another tone of the same hue band; the one farther from
        // paper white represents the group.
        void merge(const Tone& other);
        // 255 for the own key, else the distance of the key's cell corner
        // from paper white scaled by this tone's distance.
        uint8_t tintOf(uint16_t key) const;

        uint8_t L;
        uint8_t C;
        uint32_t count;
        Line line;
        float distance;
        std::vector<uint16_t> memberKeys;
    };

    // One colorant candidate: a hue band's main tone and the main tones of
    // neighbouring hues merged into it.
    class Hue {
    public:
        Hue(uint8_t key, Tone main) : key(key), main(std::move(main)) {}

        // The number of cells the hue covers.
        size_t toneCount() const;
        // The tint of a pixel of this hue band and tone cell; 0 when the
        // hue does not own the cell.
        uint8_t accepts(uint8_t hueKey, uint16_t toneKey) const;
        // Squared distance of a cell (hue key, corner chroma and lightness)
        // from the nearest of the hue's tones.
        int distanceValue(int hueKey, int c, int l) const;
        // One log line about the hue.
        void view() const;

        uint8_t key;
        Tone main;
        std::multimap<uint8_t, Tone> merged;
        ColorInstance colour;
        int index = 0;
    };

    struct Cell {
        uint32_t count;
        uint16_t key;
    };

    // "Can't find DefaultCMYK" when the manager has no default CMYK space.
    explicit MultiColorProcessor(const std::shared_ptr<ColorManager>& colorManager);
    ~MultiColorProcessor();
    MultiColorProcessor(const MultiColorProcessor&) = delete;
    MultiColorProcessor& operator=(const MultiColorProcessor&) = delete;

    // Adds the block's pixels (any space the ICC convertor takes) to the
    // histogram and selects the hues again from the whole histogram.
    void CollectColors(const ColorBlock<uint8_t>& block);
    // The same for 8-bit samples of the space that lie elsewhere (a
    // rendered page), `size` bytes of them, with the space's default decode.
    void CollectColors(const std::shared_ptr<ColorSpace>& space, const uint8_t* samples, size_t size);
    // At most `count` colorants; 0 means no limit.
    void ReduceColorsCount(unsigned count);
    // Creates the colorants when asked, then logs the result.
    void FinishColorsCollecting(bool createColorantsNow);
    // The colorant colours in channel order: black (0, 0, 0, 1) first when
    // black is used, then one per hue.
    std::vector<ColorInstance> GetColorants() const;
    // One byte per colorant per pixel (0 no ink, 255 full) into `bytes`;
    // returns the colorant count.
    size_t ConvertToMultiColors(const ColorBlock<uint8_t>& block, std::vector<uint8_t>& bytes);
    // One value 0..1 per colorant; an empty colour leaves `tints` as it was.
    void ConvertToMultiColors(const ColorInstance& color, std::vector<float>& tints);

    size_t GetColorantsCount() const { return hues.size() + (useBlack ? 1 : 0); }
    const std::vector<Hue>& GetHues() const { return hues; }
    bool UsesBlack() const { return useBlack; }
    uint8_t GetMaxDarkness() const { return maxDarkness; }
    uint32_t GetPixelCount() const { return pixelCount; }
    uint32_t GetNeutralCount() const { return neutralCount; }

    // L, C and H of Lab bytes.
    struct Lch {
        uint8_t L;
        uint8_t C;
        uint8_t H;
    };
    static Lch LabToLch(uint8_t l, uint8_t a, uint8_t b);
    static uint16_t ToneKey(unsigned L, unsigned C) { return uint16_t(((L >> 2) << 8) | (C >> 2)); }

private:
    // A histogram band: cells in order of arrival, with their positions by
    // cell index for constant-time lookup.
    struct Band {
        std::vector<Cell> cells;
        std::vector<int32_t> position;
    };

    void toLabBytes(const ColorBlock<uint8_t>& block, std::vector<uint8_t>& lab);
    // Adds the samples' pixels to the histogram; the space has components
    // and `bits` is a multiple of 8.
    void collectRuns(const std::shared_ptr<ColorSpace>& space, int bits, const std::vector<float>& decode,
                     const uint8_t* samples, size_t size);
    // Pixel i of the Lab bytes counts runs[i] times, once when runs is empty.
    void buildHistogram(const std::vector<uint8_t>& lab, const std::vector<uint32_t>& runs);
    void selectHues();
    void addHue(Hue hue);
    void mergeCloseHues(size_t count);
    void createColorants();
    void createMultiColorsData(const std::vector<uint8_t>& lch, std::vector<uint8_t>& bytes);
    // Channel and tint of a chromatic pixel by hue band and tone cell,
    // worked out once per cell.
    const std::pair<int16_t, uint8_t>& hueTint(uint8_t hueKey, uint16_t toneKey);
    // "There are %i colors found", before reducing or not, and each hue.
    void logHues(bool beforeReducing) const;

    std::map<uint8_t, Band> histogram;
    uint32_t pixelCount = 0;
    uint32_t neutralCount = 0;
    bool useBlack = false;
    uint8_t maxDarkness = 0;
    std::vector<Hue> hues;
    std::shared_ptr<ColorManager> colorManager;
    std::shared_ptr<LabColorSpace> labColorSpace;
    std::shared_ptr<ColorSpace> cmykColorSpace;

    // C and H by (a, b) bytes, computed on first sight: the trigonometry runs
    // once per chroma-hue pair.
    std::vector<uint16_t> m_chromaHue;
    std::vector<bool> m_chromaHueKnown;
    // Hue tints by (band, cell); cleared whenever the hues change.
    std::vector<std::pair<int16_t, uint8_t>> m_tints;
    std::vector<bool> m_tintsKnown;
};

} // namespace ZRN
