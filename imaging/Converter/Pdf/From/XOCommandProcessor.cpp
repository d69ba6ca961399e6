/*
 * Runs the two operators that place external or inline objects and reports the outcome in a
 * CommandResult. An inline image goes straight to XObjectConverter. For Do the operand is resolved
 * first, then checked for a leftover name and for hidden optional content, and only then
 * converted. A result is marked skipped when the object is hidden or when a form converts to
 * nothing; failures of the operands throw instead.
 */
#include "imaging/Converter/Pdf/From/XOCommandProcessor.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/MarkedContentCommandProcessor.h"
#include "imaging/Converter/Pdf/From/XObjectConverter.h"
#include "imaging/Design/BaseDesignObject.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Operation.h"

#include <string>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// The form's object number as "N G" and its resource name, as far as the
// operand or the resources of the content at hand tell them.
std::string describeForm(Context& context, const std::shared_ptr<PDF::Object>& operand, const PDF::Group& form) {
    // The operand's own reference wins; the resource entry supplies one only when the operand is
    // not a reference. A form found as Fm1 with object 12 generation 0 reads "12 0 (/Fm1)"; with
    // neither a reference nor a match the text is "(direct)".
    std::shared_ptr<PDF::Reference> reference = PDF::ObjectCast<PDF::Reference>(operand);
    std::string name;
    if (PDF::IResourceProvider* provider = context.GetResourceProvider()) {
        for (const auto& entry : provider->GetResources("XObject")) {
            std::shared_ptr<PDF::Object> value = PDF::DocumentObject::Resolve(entry.second);
            // An entry may resolve to the group itself or to the dictionary the group was built
            // on, so both identities count as a match. The comparison is by address, and equal
            // content in another object does not match.
            if (value.get() != &form && value != form.GetDictionary())
                continue;
            name = "/" + entry.first;
            if (!reference)
                reference = PDF::ObjectCast<PDF::Reference>(entry.second);
            // The first match is taken, so a form listed under several names is described by one
            // of them.
            break;
        }
    }
    std::string text = reference ? std::to_string(reference->GetNumber()) + " " +
                                       std::to_string(reference->GetGeneration())
                                 : std::string("(direct)");
    return name.empty() ? text : text + " (" + name + ")";
}

// An XObject whose OC entry names optional content that is off is not
// drawn, as content bracketed by such marked content.
bool hiddenByOptionalContent(Context& context, const std::shared_ptr<PDF::Object>& xobject) {
    // A form's entries are in the dictionary of its group, while other objects are cast as they
    // stand. Without a dictionary there is no OC entry to read and the object counts as visible.
    std::shared_ptr<PDF::Object> dictionary = xobject;
    if (auto form = PDF::ObjectCast<PDF::Group>(xobject))
        dictionary = form->GetDictionary();
    auto entries = PDF::ObjectCast<PDF::Dictionary>(dictionary);
    std::shared_ptr<PDF::Object> properties =
        entries ? PDF::DocumentObject::Resolve(entries->Get("OC", true, false)) : nullptr;
    // VisibilityOf is asked only when OC resolves to a dictionary, and only an answer of 0 hides
    // the object.
    return PDF::ObjectCast<PDF::Dictionary>(properties) &&
           MarkedContentCommandProcessor::VisibilityOf(context, properties) == 0;
}

} // namespace

CommandResult XOCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        CommandResult result;
        const std::string name = operation.GetName();
        const std::vector<std::shared_ptr<PDF::Object>>& operands = operation.GetOperands();
        if (name == "BI") {
            if (operands.size() != 1)
                VYT_THROW("Invalid inline object parameters");
            result.object = XObjectConverter(m_context).ConvertInlineImage(operands[0]);
            return result;
        }
        if (name != "Do")
            VYT_THROW("Invalid XObject operation");
        if (operands.size() != 1)
            VYT_THROW("Invalid XObject parameters");
        std::shared_ptr<PDF::Object> xobject = PDF::DocumentObject::Resolve(operands[0]);
        if (PDF::ObjectCast<PDF::Name>(xobject))
            VYT_THROW("XObject: unknown name");
        if (hiddenByOptionalContent(*m_context, xobject)) {
            // Set before any conversion, so hidden content costs no decoding and its result
            // carries no object.
            result.skipped = true;
            return result;
        }
        result.object = XObjectConverter(m_context).Convert(xobject);
        auto form = PDF::ObjectCast<PDF::Group>(xobject);
        if (form && !result.object) {
            // The form's address is the key for the warning, and the resource search in
            // describeForm runs only when the warning is to be logged. The form is skipped either
            // way.
            if (m_context->FirstWarning(form.get()))
                LOG_WARNING("Form XObject %s has a Matrix that can't be inverted; it is not drawn",
                            describeForm(*m_context, operands[0], *form).c_str());
            result.skipped = true;
        }
        return result;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
