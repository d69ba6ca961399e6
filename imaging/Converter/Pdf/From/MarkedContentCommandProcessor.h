#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"
#include "imaging/Converter/Pdf/From/MarkedContent.h"

#include <functional>
#include <memory>
#include <string>

namespace PDF {
class Dictionary;
class Object;
} // namespace PDF

namespace ZRN {
namespace ConverterFromPDF {

// Keeps the context's marked-content stack for BMC, BDC and EMC. A BMC
// named "XXQvtdTag" and a tag carries that tag to the objects inside; a BDC
// tagged OC is optional content and is hidden when the document's default
// configuration turns its group off; any other marked content is visible,
// unless it lies inside hidden content. A BDC whose properties readers use
// on their own (ActualText, Alt, Lang, E) is kept as a mark, written back
// around what it brackets.
// MP and DP change nothing.
class MarkedContentCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // "Invalid BMC parameters", "Invalid BMC tag parameter", "Invalid BDC
    // parameters", "Invalid BDC tag parameter", "Invalid BDC properties
    // parameter"; for optional content also "PDF catalog is absent" and
    // "PDF catalog dictionary is null". A failed BMC or BDC pushes nothing.
    CommandResult ProcessCommand(const PDF::Operation& operation) override;

    // The prefix of the marked-content names that carry design tags.
    static const std::string TagPrefix;

    // 1 when the optional-content group or membership dictionary is on in
    // the document's default configuration, else 0; "PDF catalog is absent",
    // "PDF catalog dictionary is null". Also what decides whether an XObject
    // naming one in its OC entry is drawn.
    static int VisibilityOf(Context& context, const std::shared_ptr<PDF::Object>& properties);

    // The mark of a BDC with this tag and these properties: its ActualText,
    // Alt, E and Lang strings; null when it has none of them.
    static std::shared_ptr<const ContentMark> KeptMark(const std::string& tag, const PDF::Dictionary& properties);

private:
    void beginTagged(const PDF::Operation& operation);
    void beginWithProperties(const PDF::Operation& operation);
    void push(MarkedContent record);
    static bool membershipOn(const PDF::Dictionary& membership,
                             const std::function<bool(const PDF::Object*)>& groupOn);
};

} // namespace ConverterFromPDF
} // namespace ZRN
