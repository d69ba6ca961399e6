#include "imaging/Converter/Pdf/From/MarkedContentCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/MarkedContent.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Operation.h"

#include <functional>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

const std::string MarkedContentCommandProcessor::TagPrefix = "XXQvtdTag";

namespace {

// Whether the array (references followed) holds this very object.
bool listed(const std::shared_ptr<PDF::Object>& value, const PDF::Object* object) {
    auto array = PDF::ObjectCast<PDF::Array>(PDF::DocumentObject::Resolve(value));
    if (!array)
        return false;
    for (int i = 0; i < array->GetSize(); ++i)
        if (array->Get(i, true).get() == object)
            return true;
    return false;
}

} // namespace

CommandResult MarkedContentCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        const std::string name = operation.GetName();
        if (name == "BMC")
            beginTagged(operation);
        else if (name == "BDC")
            beginWithProperties(operation);
        else if (name == "EMC")
            m_context->PopMarkedContent();
        return CommandResult();
    }
    VYT_CATCH
}

void MarkedContentCommandProcessor::beginTagged(const PDF::Operation& operation) {
    const auto& operands = operation.GetOperands();
    if (operands.size() != 1)
        VYT_THROW("Invalid BMC parameters");
    auto tagName = PDF::ObjectCast<PDF::Name>(operands[0]);
    if (!tagName)
        VYT_THROW("Invalid BMC tag parameter");
    // Names keep their #xx escapes in the PDF layer: the writer escapes
    // blanks and other bytes of a tag.
    const std::string decoded = Utils::DecodeName(tagName->GetValue());
    std::string tag;
    if (decoded.compare(0, TagPrefix.size(), TagPrefix) == 0)
        tag = decoded.substr(TagPrefix.size());
    push(MarkedContent(tag));
}

void MarkedContentCommandProcessor::beginWithProperties(const PDF::Operation& operation) {
    const auto& operands = operation.GetOperands();
    if (operands.size() != 2)
        VYT_THROW("Invalid BDC parameters");
    auto tagName = PDF::ObjectCast<PDF::Name>(operands[0]);
    if (!tagName)
        VYT_THROW("Invalid BDC tag parameter");
    std::shared_ptr<PDF::Object> properties = PDF::DocumentObject::Resolve(operands[1]);
    if (!PDF::ObjectCast<PDF::Dictionary>(properties))
        VYT_THROW("Invalid BDC properties parameter");
    // Only optional content can hide what it brackets; structure tags (Span,
    // Artifact, P with MCID) never do.
    int visibility = 1;
    const std::string tag = Utils::DecodeName(tagName->GetValue());
    MarkedContent record(visibility);
    if (tag == "OC")
        record.visibility = VisibilityOf(*m_context, properties);
    else
        record.mark = KeptMark(tag, *PDF::ObjectCast<PDF::Dictionary>(properties));
    push(record);
}

std::shared_ptr<const ContentMark> MarkedContentCommandProcessor::KeptMark(const std::string& tag,
                                                                         const PDF::Dictionary& properties) {
    // What readers use without a structure tree: text extraction takes
    // ActualText for the glyphs it brackets, accessibility Alt, Lang and E.
    // MCID and the like only link to a structure tree, which is not kept.
    static const char* const kept[] = {"ActualText", "Alt", "E", "Lang"};
    ContentMark::Properties values;
    for (const char* key : kept) {
        std::shared_ptr<PDF::Object> value = properties.Get(key, true, false);
        if (auto literal = PDF::ObjectCast<PDF::CharString>(value))
            values.emplace_back(key, literal->GetBytes());
        else if (auto hex = PDF::ObjectCast<PDF::HexString>(value))
            values.emplace_back(key, hex->GetBytes());
    }
    if (values.empty())
        return nullptr;
    return std::make_shared<const ContentMark>(tag, std::move(values));
}

void MarkedContentCommandProcessor::push(MarkedContent record) {
    // Marked content nested in hidden content is hidden too, whatever it
    // says itself.
    if (m_context->HasMarkedContent() && m_context->GetMarkedContent().visibility == 0)
        record.visibility = 0;
    m_context->PushMarkedContent(record);
}

int MarkedContentCommandProcessor::VisibilityOf(Context& context, const std::shared_ptr<PDF::Object>& properties) {
    std::shared_ptr<PDF::Document> document = context.GetDocument();
    std::shared_ptr<PDF::Catalog> catalog = document ? document->GetCatalog() : nullptr;
    if (!catalog)
        VYT_THROW("PDF catalog is absent");
    if (!catalog->GetDictionary())
        VYT_THROW("PDF catalog dictionary is null");
    auto ocProperties =
        PDF::ObjectCast<PDF::Dictionary>(catalog->GetDictionary()->Get("OCProperties", true, false));
    auto configuration = ocProperties ? PDF::ObjectCast<PDF::Dictionary>(ocProperties->Get("D", true, false)) : nullptr;
    if (!configuration)
        return 1;
    // The base state says what a group not listed is; under OFF the ON
    // array lists the groups shown, otherwise the OFF array those hidden.
    auto baseState = PDF::ObjectCast<PDF::Name>(configuration->Get("BaseState", true, false));
    const bool baseOff = baseState && baseState->GetValue() == "OFF";
    auto groupOn = [&](const PDF::Object* group) {
        return baseOff ? listed(configuration->Get("ON", true, false), group)
                       : !listed(configuration->Get("OFF", true, false), group);
    };
    auto dictionary = PDF::ObjectCast<PDF::Dictionary>(properties);
    auto type = dictionary ? PDF::ObjectCast<PDF::Name>(dictionary->Get("Type", true, false)) : nullptr;
    if (!type || type->GetValue() != "OCMD")
        return groupOn(properties.get()) ? 1 : 0;
    return membershipOn(*dictionary, groupOn) ? 1 : 0;
}

namespace {

// A visibility expression: a group, or an array [/And ...], [/Or ...] or
// [/Not x] of expressions. What cannot be read counts as on, and nesting
// deeper than readers go as well.
bool expressionOn(const std::shared_ptr<PDF::Object>& value, const std::function<bool(const PDF::Object*)>& groupOn,
                  int depth) {
    std::shared_ptr<PDF::Object> resolved = PDF::DocumentObject::Resolve(value);
    auto array = PDF::ObjectCast<PDF::Array>(resolved);
    if (!array)
        return PDF::ObjectCast<PDF::Dictionary>(resolved) ? groupOn(resolved.get()) : true;
    auto op = array->GetSize() > 0 ? PDF::ObjectCast<PDF::Name>(array->Get(0, true)) : nullptr;
    if (!op || depth > 32)
        return true;
    const std::string name = op->GetValue();
    if (name == "Not")
        return array->GetSize() < 2 || !expressionOn(array->Get(1, false), groupOn, depth + 1);
    const bool all = name == "And";
    if (!all && name != "Or")
        return true;
    for (int i = 1; i < array->GetSize(); ++i)
        if (expressionOn(array->Get(i, false), groupOn, depth + 1) != all)
            return !all;
    return all;
}

} // namespace

// An optional-content membership dictionary: its visibility expression VE
// when it has one, else its policy P (AnyOn unless AllOn, AnyOff or AllOff)
// over the groups OCGs names; without groups it hides nothing.
bool MarkedContentCommandProcessor::membershipOn(const PDF::Dictionary& membership,
                                                 const std::function<bool(const PDF::Object*)>& groupOn) {
    if (auto expression = PDF::ObjectCast<PDF::Array>(membership.Get("VE", true, false)))
        return expressionOn(expression, groupOn, 0);
    std::vector<const PDF::Object*> groups;
    std::shared_ptr<PDF::Object> value = membership.Get("OCGs", true, false);
    if (auto array = PDF::ObjectCast<PDF::Array>(value)) {
        for (int i = 0; i < array->GetSize(); ++i)
            if (PDF::ObjectCast<PDF::Dictionary>(array->Get(i, true)))
                groups.push_back(array->Get(i, true).get());
    } else if (PDF::ObjectCast<PDF::Dictionary>(value)) {
        groups.push_back(value.get());
    }
    if (groups.empty())
        return true;
    auto policy = PDF::ObjectCast<PDF::Name>(membership.Get("P", true, false));
    const std::string rule = policy ? policy->GetValue() : "AnyOn";
    size_t on = 0;
    for (const PDF::Object* group : groups)
        on += groupOn(group) ? 1 : 0;
    if (rule == "AllOn")
        return on == groups.size();
    if (rule == "AnyOff")
        return on < groups.size();
    if (rule == "AllOff")
        return on == 0;
    return on > 0;
}

} // namespace ConverterFromPDF
} // namespace ZRN
