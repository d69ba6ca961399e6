/*
 * Picks the dominant colours out of pixel data, then splits pixels into one tint channel per
 * picked colour, with an optional black channel in front. Collecting converts samples to Lab
 * bytes, counts them in a histogram of hue bands and lightness-chroma cells, and groups the
 * frequent cells into hues; the histogram and counters add up over successive collections.
 * ReduceColorsCount may then merge or drop hues, and FinishColorsCollecting(true) gives those left
 * their CMYK colour and channel number. Conversion relies on these numbers, so it comes last.
 * Lookup tables for chroma and hue, and for tints, are filled as pixels need them.
 */
#include "imaging/ColorManagement/MultiColorProcessor.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ICCColorConvertor.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZRN {

namespace {

// Lightness steps (0..100 in fours) by chroma steps (0..252 in fours).
constexpr size_t kCellsPerBand = 26 * 64;
// A hue byte keeps its top five bits as the band key, so keys run 0, 8, 16 and so on to 248.
constexpr size_t kBands = 32;
// Pixels converted to Lab at a time while collecting.
constexpr size_t kChunkPixels = 65536;
constexpr float kPi = 3.14159f;
constexpr float kTwoPi = 6.28318f;
// Points are (chroma, lightness), so paper is chroma 0 at lightness 100.
const Point kPaper(0.0f, 100.0f);

// The key's high byte is lightness / 4 and its low byte chroma / 4. Key 0x0C0A, for lightness 48
// and chroma 40, gives cell 12 * 64 + 10 = 778.
size_t cellIndex(uint16_t toneKey) { return size_t(toneKey >> 8) * 64 + (toneKey & 0x3F); }

Point cornerOf(uint16_t toneKey) { return Point(float((toneKey & 0xFF) * 4), float((toneKey >> 8) * 4)); }

uint8_t clampByte(float value, float high) {
    // The negated test also turns NaN into 0. The cast below drops the fraction, so 127.5 becomes
    // 127.
    if (!(value > 0.0f))
        return 0;
    return uint8_t(std::min(value, high));
}

// Rounded half away from zero, + 128, held to a byte.
uint8_t labAxisByte(float value) {
    const float shifted = std::round(value) + 128.0f;
    return clampByte(shifted, 255.0f);
}

// Neighbouring hue bands, round the circle: band 248 lies beside band 0.
bool neighbourBands(uint8_t a, uint8_t b) {
    // Equal bands give 0 and are not neighbours, so mergeCloseHues does not merge a hue directly
    // into another of its own band.
    const int d = std::abs(int(a >> 3) - int(b >> 3));
    return d == 1 || d == int(kBands) - 1;
}

// Hue difference round the circle of 255 steps.
int hueDifference(int a, int b) {
    // 250 and 5 are 245 steps apart directly but 10 through zero, so the result is 10.
    const int d = std::abs(a - b);
    return std::min(d, 255 - d);
}

} // namespace

// ---- Tone ----

MultiColorProcessor::Tone::Tone(uint16_t key, uint32_t count)
    : L(uint8_t((key >> 8) * 4)),
      C(uint8_t((key & 0xFF) * 4)),
      count(count),
      line(Point(float(C), float(L)), kPaper),
      distance(kPaper.DistanceTo(Point(float(C), float(L)))) {}

uint16_t MultiColorProcessor::Tone::key() const { return ToneKey(L, C); }

bool MultiColorProcessor::Tone::covers(uint16_t toneKey) const {
    return toneKey == key() || std::find(memberKeys.begin(), memberKeys.end(), toneKey) != memberKeys.end();
}

// The tone farther from paper becomes the representative, because it stands for full tint and the
// others are measured against it. The counts add up either way, and the key of the tone that gives
// way joins memberKeys so that covers still finds its pixels.
void MultiColorProcessor::Tone::merge(const Tone& other) {
    auto addKey = [this](uint16_t k) {
        if (std::find(memberKeys.begin(), memberKeys.end(), k) == memberKeys.end())
            memberKeys.push_back(k);
    };
    if (other.distance > distance) {
        line = other.line;
        distance = other.distance;
        count += other.count;
        // The old key must be stored before L and C change, since key() is computed from them.
        addKey(key());
        for (uint16_t k : other.memberKeys)
            addKey(k);
        L = other.L;
        C = other.C;
    } else {
        addKey(other.key());
        count += other.count;
    }
}

// The tint is the cell's distance from paper as a share of the main tone's distance. A main tone
// at lightness 20 and chroma 60 is 100 away from paper; a cell at lightness 68 and chroma 24 is 40
// away and gets 40 * 255 / 100 = 102. A cell farther out than the main tone is held at 255.
uint8_t MultiColorProcessor::Tone::tintOf(uint16_t toneKey) const {
    if (toneKey == key())
        return 255;
    // A main tone in the paper corner has distance 0, which must not reach the division below.
    if (!(distance > 0.0f))
        return 0;
    return clampByte(kPaper.DistanceTo(cornerOf(toneKey)) * 255.0f / distance, 255.0f);
}

// ---- Hue ----

size_t MultiColorProcessor::Hue::toneCount() const {
    // Counts tones, not pixels: the main tone, the cells it absorbed, and the same for each merged
    // tone.
    size_t count = 1 + main.memberKeys.size();
    for (const auto& entry : merged)
        count += 1 + entry.second.memberKeys.size();
    return count;
}

// Merged tones are tinted against this hue's main tone rather than their own, because their pixels
// end up in this hue's channel. Zero means not accepted, so a covered cell whose tint works out as
// 0 looks the same to the caller as one that is not covered.
uint8_t MultiColorProcessor::Hue::accepts(uint8_t hueKey, uint16_t toneKey) const {
    if (hueKey == key && main.covers(toneKey))
        return main.tintOf(toneKey);
    const auto range = merged.equal_range(hueKey);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.covers(toneKey))
            return main.tintOf(toneKey);
    return 0;
}

// The smallest squared distance from the given cell to the main tone or a merged one. A step on
// the 255-step hue circle weighs as much as a step of lightness or chroma.
int MultiColorProcessor::Hue::distanceValue(int hueKey, int c, int l) const {
    auto value = [&](int k, const Tone& tone) {
        const int dh = hueDifference(hueKey, k);
        const int dc = int(tone.C) - c;
        const int dl = int(tone.L) - l;
        return dh * dh + dc * dc + dl * dl;
    };
    int best = value(key, main);
    for (const auto& entry : merged)
        best = std::min(best, value(entry.first, entry.second));
    return best;
}

void MultiColorProcessor::Hue::view() const {
    const float angle = float(key) * kTwoPi / 255.0f;
    LOG_TRACE("Lch=(%i, %i, %i[%i]) Lab=(%i, %i, %i) count=%i tint=%f", int(main.L), int(main.C),
              int(key) * 360 / 255, int(key), int(main.L), int(float(main.C) * std::cos(angle)),
              int(float(main.C) * std::sin(angle)), int(toneCount()), double(main.distance));
}

// ---- Processor ----

MultiColorProcessor::MultiColorProcessor(const std::shared_ptr<ColorManager>& manager) : colorManager(manager) {
    VYT_TRY {
        if (!colorManager)
            VYT_THROW("Null color manager");
        // Bytes a + 128 and b + 128 are the samples of a Lab space whose
        // Range is -128..127.
        labColorSpace = LabColorSpace::Create(true);
        labColorSpace->SetRange({-128.0f, 127.0f, -128.0f, 127.0f});
        cmykColorSpace = colorManager->GetColorSpace("DefaultCMYK");
        if (!cmykColorSpace)
            VYT_THROW("Can't find DefaultCMYK");
    }
    VYT_CATCH
}

MultiColorProcessor::~MultiColorProcessor() = default;

// Scales lightness from a byte to 0..100 and hue from 0..360 degrees to 0..255, both cut down to
// whole numbers. For a = 128, b = 148 the chroma is 20 and the angle 90 degrees, so H is 90 * 255
// / 360 = 63.75, stored as 63.
MultiColorProcessor::Lch MultiColorProcessor::LabToLch(uint8_t l, uint8_t a, uint8_t b) {
    const float lf = float(l) / 2.55f;
    const float af = float(int(a) - 128);
    const float bf = float(int(b) - 128);
    const float chroma = std::sqrt(af * af + bf * bf);
    float h = 0.0f;
    if (a != 128 || b != 128) {
        float angle = std::atan2(bf, af) * 180.0f / kPi;
        // atan2 yields -180..180 degrees; the lower half turns into 180..360, so -90 becomes 270.
        while (angle < 0.0f)
            angle += 360.0f;
        while (angle >= 360.0f)
            angle -= 360.0f;
        h = angle * 255.0f / 360.0f;
    }
    return Lch{clampByte(lf, 100.0f), clampByte(chroma, 255.0f), clampByte(h, 255.0f)};
}

// The convertor returns false and leaves the target empty when the block already has the target's
// colour space and width, in which case the samples are copied as they are.
void MultiColorProcessor::toLabBytes(const ColorBlock<uint8_t>& block, std::vector<uint8_t>& lab) {
    VYT_TRY {
        ByteColorBlock target(labColorSpace, 8);
        if (colorManager->GetColorConvertor()->Process(block, target)) {
            target.SwapSamples(lab);
            return;
        }
        // Already samples of this processor's Lab space.
        lab = block.GetSamples();
    }
    VYT_CATCH
}

void MultiColorProcessor::CollectColors(const ColorBlock<uint8_t>& block) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = block.GetColorSpace();
        const int bits = block.GetBitsPerComponent();
        const size_t components = space ? size_t(std::max(space->GetComponentsNumber(), 0)) : 0;
        if (bits % 8 != 0 || components == 0) {
            // Samples that do not fill whole bytes cannot be compared pixel by pixel as bytes, so
            // the entire block is converted, and the empty run list makes each pixel count once.
            std::vector<uint8_t> lab;
            toLabBytes(block, lab);
            buildHistogram(lab, {});
        } else {
            const std::vector<uint8_t>& samples = block.GetSamples();
            collectRuns(space, bits, block.GetDecode(), samples.data(), samples.size());
        }
        selectHues();
        logHues(true);
    }
    VYT_CATCH
}

void MultiColorProcessor::CollectColors(const std::shared_ptr<ColorSpace>& space, const uint8_t* samples,
                                        size_t size) {
    VYT_TRY {
        if (!space || space->GetComponentsNumber() <= 0)
            VYT_THROW("Null color space");
        collectRuns(space, 8, {}, samples, size);
        selectHues();
        logHues(true);
    }
    VYT_CATCH
}

// Needs a space with at least one component and a width of whole bytes, which both callers check.
// A partial pixel at the end of the data is ignored. Pixels A A A B B become heads A B with runs 3
// 2.
void MultiColorProcessor::collectRuns(const std::shared_ptr<ColorSpace>& space, int bits,
                                      const std::vector<float>& decode, const uint8_t* samples, size_t size) {
    VYT_TRY {
        // A rendered page is mostly runs of one colour (paper above all):
        // only the first pixel of each run is converted to Lab, and the
        // histogram counts it as many times as the run is long. A slice of
        // run heads at a time keeps its Lab bytes in the cache.
        const size_t pixelBytes = size_t(space->GetComponentsNumber()) * size_t(bits / 8);
        const size_t pixels = size / pixelBytes;
        ByteColorBlock part(space, bits);
        part.SetDecode(decode);
        std::vector<uint8_t>& heads = part.GetSamples();
        heads.reserve(std::min(pixels, kChunkPixels) * pixelBytes);
        std::vector<uint32_t> runs;
        runs.reserve(std::min(pixels, kChunkPixels));
        std::vector<uint8_t> lab;
        auto flush = [&]() {
            // heads refers to the samples inside part, so clearing it afterwards empties the block
            // for the next slice while space and decode stay set.
            toLabBytes(part, lab);
            buildHistogram(lab, runs);
            heads.clear();
            runs.clear();
        };
        // The length of the run of pixels equal to the one at `at`, at most
        // `limit`; four-byte pixels (CMYK) compared as words.
        auto runLength = [&](size_t at, size_t limit) {
            const uint8_t* head = samples + at * pixelBytes;
            size_t length = 1;
            if (pixelBytes == 4) {
                uint32_t first;
                // Copied with memcpy because a pixel may start at an address that is not aligned
                // for a 32-bit read.
                std::memcpy(&first, head, 4);
                // The length is tested before the next pixel is read, which keeps the scan inside
                // the buffer when the last run reaches its end.
                for (const uint8_t* q = head + 4; length < limit; ++length, q += 4) {
                    uint32_t next;
                    std::memcpy(&next, q, 4);
                    if (next != first)
                        break;
                }
            } else {
                for (const uint8_t* q = head + pixelBytes; length < limit && std::memcmp(q, head, pixelBytes) == 0;
                     ++length, q += pixelBytes) {
                }
            }
            return length;
        };
        for (size_t i = 0; i < pixels;) {
            // Run lengths are stored in 32 bits; a longer run is split into several entries whose
            // counts still add up.
            const size_t length = runLength(i, std::min<size_t>(pixels - i, UINT32_MAX));
            if (runs.size() == kChunkPixels)
                flush();
            const uint8_t* head = samples + i * pixelBytes;
            heads.insert(heads.end(), head, head + pixelBytes);
            runs.push_back(uint32_t(length));
            i += length;
        }
        if (!runs.empty())
            flush();
    }
    VYT_CATCH
}

// Sorts each pixel into one of four cases: near black, paper, neutral, or a chromatic cell of its
// hue band. An entry of runs is the weight of the pixel at the same position; an empty list gives
// each pixel weight 1.
void MultiColorProcessor::buildHistogram(const std::vector<uint8_t>& lab, const std::vector<uint32_t>& runs) {
    // A table over all 65536 pairs of a and b bytes, with chroma in the high byte and hue in the
    // low one. ConvertToMultiColors fills and reads the same table.
    if (m_chromaHue.empty()) {
        m_chromaHue.assign(65536, 0);
        m_chromaHueKnown.assign(65536, false);
    }
    const size_t pixels = runs.empty() ? lab.size() / 3 : std::min(lab.size() / 3, runs.size());
    const uint8_t* p = lab.data();
    bool haveLast = false;
    uint8_t last[3] = {0, 0, 0};
    uint8_t lastHue = 0;
    uint16_t lastTone = 0;
    Band* lastBand = nullptr;
    for (size_t i = 0; i < pixels; ++i, p += 3) {
        const uint32_t n = runs.empty() ? 1u : runs[i];
        // Below lightness byte 20, about 7.8 of 100, a pixel counts as black whatever its a and b
        // say.
        if (p[0] < 20) {
            neutralCount += n;
            pixelCount += n;
            maxDarkness = 100;
            continue;
        }
        // Only chromatic pixels set last, so a repeat of the latest chromatic colour finds its
        // cell again even with neutral pixels in between.
        if (!(haveLast && p[0] == last[0] && p[1] == last[1] && p[2] == last[2])) {
            const int a = int(p[1]) - 128;
            const int b = int(p[2]) - 128;
            const float s = float(a * a + b * b);
            // s is chroma squared, so the limit is chroma 5. Of these neutrals, the ones with
            // chroma up to 3 and lightness byte 250 or more are skipped without being counted at
            // all, which keeps a mostly blank page from raising the minimum in selectHues.
            if (!(s > 25.0f)) {
                if (p[0] >= 250 && s <= 9.0f)
                    continue; // paper white
                neutralCount += n;
                pixelCount += n;
                // Lightness byte 51 is 20 of 100, giving darkness 80. The largest value seen later
                // becomes full tint in the black channel.
                const uint8_t darkness = clampByte(100.0f - float(p[0]) / 2.55f, 100.0f);
                maxDarkness = std::max(maxDarkness, darkness);
                continue;
            }
            const size_t ab = size_t(p[1]) << 8 | p[2];
            if (!m_chromaHueKnown[ab]) {
                const Lch lch = LabToLch(0, p[1], p[2]);
                m_chromaHue[ab] = uint16_t(lch.C << 8 | lch.H);
                m_chromaHueKnown[ab] = true;
            }
            const unsigned c = m_chromaHue[ab] >> 8;
            const unsigned h = m_chromaHue[ab] & 0xFF;
            const unsigned l = clampByte(float(p[0]) / 2.55f, 100.0f);
            std::memcpy(last, p, 3);
            haveLast = true;
            // Lab bytes 128, 128, 148 give lightness 50, chroma 20 and hue 63: band key 56 and the
            // cell for lightness 48, chroma 20.
            lastHue = uint8_t(h & 0xF8);
            lastTone = ToneKey(l, c);
            lastBand = &histogram[lastHue];
            if (lastBand->position.empty())
                lastBand->position.assign(kCellsPerBand, -1);
        }
        // Every pixel that is not paper white counts towards the cell
        // minimum, chromatic ones too.
        pixelCount += n;
        // position maps a cell to its place in the compact cells list, with -1 for a cell not met
        // yet.
        int32_t& at = lastBand->position[cellIndex(lastTone)];
        if (at < 0) {
            at = int32_t(lastBand->cells.size());
            lastBand->cells.push_back(Cell{0, lastTone});
        }
        lastBand->cells[size_t(at)].count += n;
    }
}

// A cell has to exceed one percent of the counted pixels, rounded: with 1000 pixels the minimum is
// 10 and a cell needs 11. Black gets a channel when neutrals pass the same minimum and the darkest
// of them is darker than 50.
void MultiColorProcessor::selectHues() {
    VYT_TRY {
        const uint32_t minimum = uint32_t(double(pixelCount) * 0.01 + 0.5);
        useBlack = neutralCount > minimum && maxDarkness > 50;
        // Chosen again from the whole histogram: a second collection does
        // not repeat the hues of the first.
        hues.clear();
        m_tints.clear();
        for (auto& entry : histogram) {
            Band& band = entry.second;
            std::stable_sort(band.cells.begin(), band.cells.end(),
                             [](const Cell& x, const Cell& y) { return x.count > y.count; });
            // Sorting has moved the cells, so their positions are written anew; otherwise a later
            // collection would add its pixels to the wrong cells.
            for (size_t i = 0; i < band.cells.size(); ++i)
                band.position[cellIndex(band.cells[i].key)] = int32_t(i);

            std::vector<Tone> tones;
            for (const Cell& cell : band.cells)
                if (cell.count > minimum)
                    tones.emplace_back(cell.key, cell.count);
            // Darkest first, so a group usually starts from a deep tone and the lighter ones are
            // tested against its line to paper. Tones of equal lightness stay in order of pixel
            // count.
            std::stable_sort(tones.begin(), tones.end(), [](const Tone& x, const Tone& y) { return x.L < y.L; });

            std::vector<Tone> groups;
            for (const Tone& tone : tones) {
                const Point point(float(tone.C), float(tone.L));
                int best = -1;
                float bestDistance = 0.0f;
                // A tone joins the group whose line it lies nearest to, provided QDistTo stays
                // under 25, and otherwise starts a group of its own. Tints of one ink lie near one
                // such line, which is why a single channel can carry them.
                for (size_t g = 0; g < groups.size(); ++g) {
                    const float d = groups[g].line.QDistTo(point);
                    if (d < 25.0f && (best < 0 || d < bestDistance)) {
                        best = int(g);
                        bestDistance = d;
                    }
                }
                if (best < 0)
                    groups.push_back(tone);
                else
                    groups[size_t(best)].merge(tone);
            }
            // One band can yield several hues, all with the same key but different main tones.
            for (Tone& group : groups)
                addHue(Hue(entry.first, std::move(group)));
        }
    }
    VYT_CATCH
}

// Holds the list to 255 hues; below that limit a hue is simply appended.
void MultiColorProcessor::addHue(Hue hue) {
    if (hues.size() < 255) {
        hues.push_back(std::move(hue));
        return;
    }
    size_t smallest = 0;
    for (size_t i = 1; i < hues.size(); ++i)
        if (hues[i].toneCount() < hues[smallest].toneCount())
            smallest = i;
    if (hues[smallest].toneCount() > hue.main.count)
        return;
    hues.erase(hues.begin() + std::ptrdiff_t(smallest));
    hues.push_back(std::move(hue));
}

// Does nothing for 0 or for a count that is not below the present one. Black takes one place when
// used, so a count of 4 leaves room for 3 hues. Close hues are merged first, and only then are
// hues dropped. Has to run before createColorants, which numbers the hues that are left.
void MultiColorProcessor::ReduceColorsCount(unsigned count) {
    VYT_TRY {
        if (count == 0 || count >= GetColorantsCount())
            return;
        m_tints.clear();
        if (count == 1 && useBlack) {
            hues.clear();
            return;
        }
        const size_t allowed = useBlack ? count - 1 : count;
        if (hues.size() > allowed)
            mergeCloseHues(allowed);
        while (hues.size() > allowed) {
            // Goes by the number of tones, not pixels; the earliest wins a tie. Pixels of a
            // dropped hue later fall to the nearest remaining one in hueTint.
            size_t smallest = 0;
            for (size_t i = 1; i < hues.size(); ++i)
                if (hues[i].toneCount() < hues[smallest].toneCount())
                    smallest = i;
            hues.erase(hues.begin() + std::ptrdiff_t(smallest));
        }
    }
    VYT_CATCH
}

// Works from the lightest hue to the darkest, merging each into a hue of a neighbouring band whose
// main tone lies close to its own line to paper. Stops once the count is reached or no hue is left
// to try, so more hues than asked for may remain.
void MultiColorProcessor::mergeCloseHues(size_t count) {
    VYT_TRY {
        std::vector<size_t> positions(hues.size());
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = i;
        std::stable_sort(positions.begin(), positions.end(),
                         [this](size_t x, size_t y) { return hues[x].main.L < hues[y].main.L; });
        std::vector<size_t> removed;
        size_t remaining = hues.size();
        while (remaining > count && !positions.empty()) {
            const size_t cur = positions.back();
            const Hue& current = hues[cur];
            int best = -1;
            float bestDistance = 0.0f;
            for (size_t position : positions) {
                const Hue& other = hues[position];
                if (!neighbourBands(current.key, other.key))
                    continue;
                const float d = current.main.line.QDistTo(Point(float(other.main.C), float(other.main.L)));
                if (d < 25.0f && (best < 0 || d < bestDistance)) {
                    best = int(position);
                    bestDistance = d;
                }
            }
            // Once handled, a hue can no longer be chosen as a target, merged or not. This keeps
            // later hues from being merged into one that is about to be erased.
            positions.pop_back();
            if (best < 0)
                continue;
            Hue& target = hues[size_t(best)];
            // Tones merged into the current hue earlier move along with it, or their pixels would
            // lose their hue when it is erased.
            for (const auto& entry : current.merged)
                target.merged.insert(entry);
            target.merged.emplace(current.key, current.main);
            // Erasing waits until the loop is over, and then goes from the highest index down,
            // because positions and the references into hues depend on unchanged indexes.
            removed.push_back(cur);
            --remaining;
        }
        std::sort(removed.begin(), removed.end());
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            hues.erase(hues.begin() + std::ptrdiff_t(*it));
    }
    VYT_CATCH
}

void MultiColorProcessor::FinishColorsCollecting(bool createColorantsNow) {
    VYT_TRY {
        if (createColorantsNow) {
            createColorants();
            LOG_TRACE("Colorants created");
        }
        logHues(false);
    }
    VYT_CATCH
}

// Computes all hue colours in one Lab block, converts it to CMYK and hands out channel numbers in
// list order, after black if there is one. The tint table is emptied because it stores channel
// numbers.
void MultiColorProcessor::createColorants() {
    VYT_TRY {
        m_tints.clear();
        if (hues.empty())
            return;
        ByteColorBlock lab(labColorSpace, 8);
        std::vector<uint8_t>& bytes = lab.GetSamples();
        for (const Hue& hue : hues) {
            // Keys name the lower corner of a cell, so half a cell is added to reach its middle: 2
            // for lightness and chroma, 4 for hue. Lightness 48, chroma 20 and key 56 become 50,
            // 22 and 60, which gives the Lab bytes 127, 130, 150.
            const float lightness = (float(hue.main.L) + 2.0f) * 2.55f;
            const float angle = (float(hue.key) + 4.0f) * kTwoPi / 255.0f;
            const float chroma = float(hue.main.C) + 2.0f;
            bytes.push_back(clampByte(lightness, 255.0f));
            bytes.push_back(labAxisByte(chroma * std::cos(angle)));
            bytes.push_back(labAxisByte(chroma * std::sin(angle)));
        }
        lab.SetDecode({0.0f, 100.0f, -128.0f, 127.0f, -128.0f, 127.0f});
        ByteColorBlock cmyk(cmykColorSpace, 8);
        if (!colorManager->GetColorConvertor()->Process(lab, cmyk) || cmyk.GetSamples().size() < 4 * hues.size())
            VYT_THROW("Can't convert colorants to DefaultCMYK");
        int channel = useBlack ? 1 : 0;
        const std::vector<uint8_t>& out = cmyk.GetSamples();
        for (size_t i = 0; i < hues.size(); ++i) {
            float values[4];
            for (size_t k = 0; k < 4; ++k)
                values[k] = float(out[4 * i + k]) / 255.0f;
            hues[i].colour = ColorInstance(cmykColorSpace, values);
            hues[i].index = channel++;
        }
    }
    VYT_CATCH
}

// The order matches the channels of the converted data: black first when used, then the hues as
// createColorants numbered them.
std::vector<ColorInstance> MultiColorProcessor::GetColorants() const {
    std::vector<ColorInstance> colorants;
    if (useBlack) {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        colorants.emplace_back(cmykColorSpace, black);
    }
    for (const Hue& hue : hues)
        colorants.push_back(hue.colour);
    return colorants;
}

// Writes one byte per channel for each pixel, pixel after pixel, and returns the channel count
// that the caller needs to step through them.
size_t MultiColorProcessor::ConvertToMultiColors(const ColorBlock<uint8_t>& block, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        std::vector<uint8_t> lab;
        toLabBytes(block, lab);
        // Lab bytes become L, C, H in place; a pixel like the one before it
        // takes its result.
        if (m_chromaHue.empty()) {
            m_chromaHue.assign(65536, 0);
            m_chromaHueKnown.assign(65536, false);
        }
        const size_t pixels = lab.size() / 3;
        lab.resize(pixels * 3);
        uint8_t before[3] = {0, 0, 0};
        uint8_t result[3] = {0, 0, 0};
        for (size_t i = 0; i < pixels; ++i) {
            uint8_t* p = &lab[3 * i];
            if (i == 0 || p[0] != before[0] || p[1] != before[1] || p[2] != before[2]) {
                std::memcpy(before, p, 3);
                const size_t ab = size_t(p[1]) << 8 | p[2];
                if (!m_chromaHueKnown[ab]) {
                    // Chroma and hue do not depend on lightness, so 0 is passed for it and the
                    // entry serves every pixel with this a and b.
                    const Lch lch = LabToLch(0, p[1], p[2]);
                    m_chromaHue[ab] = uint16_t(lch.C << 8 | lch.H);
                    m_chromaHueKnown[ab] = true;
                }
                result[0] = clampByte(float(p[0]) / 2.55f, 100.0f);
                result[1] = uint8_t(m_chromaHue[ab] >> 8);
                result[2] = uint8_t(m_chromaHue[ab] & 0xFF);
            }
            std::memcpy(p, result, 3);
        }
        createMultiColorsData(lab, bytes);
        return GetColorantsCount();
    }
    VYT_CATCH
}

// Gives the channel and tint for a cell, worked out once and then remembered. The table is emptied
// wherever hues are chosen, reduced or numbered, and emptying m_tints is enough, since the known
// flags are reset along with it here.
const std::pair<int16_t, uint8_t>& MultiColorProcessor::hueTint(uint8_t hueKey, uint16_t toneKey) {
    if (m_tints.empty()) {
        m_tints.assign(kBands * kCellsPerBand, {0, 0});
        m_tintsKnown.assign(kBands * kCellsPerBand, false);
    }
    // Band key 56 is band 7; with cell 773 the entry is 7 * 1664 + 773 = 12421.
    const size_t at = size_t(hueKey >> 3) * kCellsPerBand + cellIndex(toneKey);
    std::pair<int16_t, uint8_t>& entry = m_tints[at];
    if (m_tintsKnown[at])
        return entry;
    m_tintsKnown[at] = true;
    // The first hue in the list that covers the cell wins, even if a later one covers it too.
    for (const Hue& hue : hues) {
        const uint8_t tint = hue.accepts(hueKey, toneKey);
        if (tint != 0) {
            entry = {int16_t(hue.index), tint};
            return entry;
        }
    }
    // The nearest hue by band, chroma and lightness of the cell corner.
    const Point corner = cornerOf(toneKey);
    const Hue* nearest = nullptr;
    int best = 0;
    // Cells too rare to have entered a hue, or whose hue was dropped, land here, so a chromatic
    // pixel still gets a channel.
    for (const Hue& hue : hues) {
        const int value = hue.distanceValue(hueKey, int(corner.x), int(corner.y));
        if (!nearest || value < best) {
            nearest = &hue;
            best = value;
        }
    }
    if (nearest)
        entry = {int16_t(nearest->index), nearest->main.tintOf(toneKey)};
    return entry;
}

// Expects L, C, H bytes with L in 0..100. The output starts zeroed, so a pixel that is skipped as
// paper carries no tint in any channel.
void MultiColorProcessor::createMultiColorsData(const std::vector<uint8_t>& lch, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        const size_t channels = GetColorantsCount();
        const size_t pixels = lch.size() / 3;
        bytes.assign(pixels * channels, 0);
        if (channels == 0)
            return;
        const uint8_t* p = lch.data();
        uint8_t* out = bytes.data();
        for (size_t i = 0; i < pixels; ++i, p += 3, out += channels) {
            // Equal neighbours share their result; the first pixel has nothing before it to look
            // back at.
            if (i > 0 && p[0] == p[-3] && p[1] == p[-2] && p[2] == p[-1]) {
                std::memcpy(out, out - channels, channels);
                continue;
            }
            const unsigned L = p[0];
            const unsigned C = p[1];
            if (L >= 99 && C <= 3)
                continue; // paper
            // Dark or nearly grey pixels go to black alone, as does everything when there are no
            // hues. Without a black channel such pixels fall through to the nearest hue.
            if (useBlack && (L < 10 || C < 5 || hues.empty())) {
                // Scaled so that the darkest neutral collected gets full tint: with maxDarkness
                // 80, lightness 60 gives 40 * 255 / 80 = 127. The divisor is above 50 whenever
                // useBlack was set.
                out[0] = clampByte(float(100 - int(L)) * 255.0f / float(maxDarkness), 255.0f);
                continue;
            }
            if (hues.empty())
                continue;
            const std::pair<int16_t, uint8_t>& tint = hueTint(uint8_t(p[2] & 0xF8), ToneKey(L, C));
            // The cast turns a negative index into a huge number, so the one comparison rejects
            // both ends.
            if (size_t(tint.first) < channels)
                out[tint.first] = tint.second;
        }
    }
    VYT_CATCH
}

// Runs a single colour through the block conversion as one 8-bit pixel, so it gets the same
// channels as image data, in steps of 1/255. An empty colour leaves tints as they were.
void MultiColorProcessor::ConvertToMultiColors(const ColorInstance& color, std::vector<float>& tints) {
    VYT_TRY {
        if (color.IsEmpty())
            return;
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        const std::vector<float>& components = color.GetValue().components;
        const size_t n = size_t(std::max(space->GetComponentsNumber(), 0));
        ByteColorBlock block(space, 8);
        std::vector<uint8_t>& samples = block.GetSamples();
        std::vector<float> decode;
        if (space->GetType() == ColorSpace::Type::Lab) {
            // The same byte layout as labColorSpace: lightness times 2.55, a and b shifted by 128.
            // Components the colour lacks are taken as 0.
            decode = {0.0f, 100.0f, -128.0f, 127.0f, -128.0f, 127.0f};
            for (size_t i = 0; i < n; ++i) {
                const float value = i < components.size() ? components[i] : 0.0f;
                samples.push_back(i == 0 ? clampByte(value * 2.55f, 255.0f) : labAxisByte(value));
            }
        } else {
            // Each component over its space's range: 0..1 becomes x 255.
            space->GetDefaultDecode(decode, 8);
            decode.resize(2 * n, 0.0f);
            for (size_t i = 0; i < n; ++i) {
                const float value = i < components.size() ? components[i] : 0.0f;
                const float span = decode[2 * i + 1] - decode[2 * i];
                // A range of zero width would divide by zero, so its sample is 0. Over the range
                // 0..1 a value of 0.5 becomes 127.
                samples.push_back(span != 0.0f ? clampByte((value - decode[2 * i]) / span * 255.0f, 255.0f) : 0);
            }
        }
        block.SetDecode(decode);
        std::vector<uint8_t> bytes;
        ConvertToMultiColors(block, bytes);
        tints.resize(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            tints[i] = float(bytes[i]) / 255.0f;
    }
    VYT_CATCH
}

void MultiColorProcessor::logHues(bool beforeReducing) const {
    if (beforeReducing)
        LOG_TRACE("There are %i colors found (before reducing)", int(GetColorantsCount()));
    else
        LOG_TRACE("There are %i colors found", int(GetColorantsCount()));
    for (const Hue& hue : hues)
        hue.view();
}

} // namespace ZRN
