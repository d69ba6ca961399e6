#pragma once

#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZRN {

class ColorSpaceSimplifier;
class DeviceNColorSpace;
class MultiColorProcessor;
class SeparationColorSpace;

// Splits a page's colours into new spot colorants "Color1", "Color2", ...
// and a DeviceN space over them, in two passes:
// - collecting (after StartColorsCollection): applying the converter renders
//   the page (288 dpi, CMYK, trim box, no antialiasing, resolved first) and
//   feeds its pixels to the multi-colour processor; the content is not
//   visited;
// - converting (after FinishColorsCollection or PopulateCollectedColors):
//   every colour becomes a tint of one colorant, every sample block samples
//   of the DeviceN space.
// The Separation "All" (exact name) and the spot colorants of the keep list
// (names folded in ASCII) stay as they are, in colours, images and
// shadings alike.
//
// A created DeviceN holds at most DeviceNColorSpace::MaxCreatedColorants
// colorants: collection ends by reducing to that many.
class MultiColorConverter : public BaseObjectsColorProcessor {
public:
    MultiColorConverter(const std::shared_ptr<Design>& design, const std::shared_ptr<ColorManager>& colorManager);
    // Applies a split result made earlier, possibly on another page or in
    // another document.
    MultiColorConverter(std::shared_ptr<MultiColorProcessor> processor, const std::shared_ptr<Design>& design,
                        const std::shared_ptr<ColorManager>& colorManager);
    ~MultiColorConverter() override;

    void StartColorsCollection();
    // 0 means no limit (that of the DeviceN space still holds).
    void ReduceColorsCount(unsigned count);
    // Ends collection, creating the colorants, then PopulateCollectedColors.
    void FinishColorsCollection();
    // The processor with collection finished and colorants created; no
    // colour space is made.
    std::shared_ptr<MultiColorProcessor> GetResult();
    // Creates and registers Color1.. and the DeviceN over them; "Empty
    // colorants list" when the processor found none.
    void PopulateCollectedColors();
    void SetKeepColorants(const std::vector<std::string>& names);

    using BaseObjectsColorProcessor::Enter;
    bool Enter(DesignPage& object) override;
    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override;
    ColorInstance processColor(const ColorInstance& color) override;
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override;

    const std::vector<std::shared_ptr<ColorSpace>>& GetSeparations() const { return separations; }

private:
    void ensureProcessor();
    void finishCollecting();
    // Listed without regard to ASCII case.
    bool isListed(const std::string& name) const;
    // A space whose content stays as it is: Separation "All" or listed, a
    // DeviceN of listed colorants only.
    bool isKept(const ColorSpace& space) const;
    ColorSpaceSimplifier& simplify();
    // The colour as a tint of its first inked colorant; empty when no
    // colorant takes ink (the colour then stays as it is).
    ColorInstance convertColor(const ColorInstance& color);

    std::unique_ptr<ColorSpaceSimplifier> simplifier;
    std::shared_ptr<MultiColorProcessor> processor;
    bool collecting = false;
    std::vector<std::shared_ptr<ColorSpace>> separations;
    std::shared_ptr<ColorSpace> deviceNColorSpace;
    std::vector<std::string> keepColorants;
    // Results by colour: the same colour on many objects converts once.
    std::map<std::pair<const ColorSpace*, std::vector<float>>, ColorInstance> m_converted;
    // The manager the processor shares.
    std::shared_ptr<ColorManager> m_colorManager;
};

} // namespace ZRN
