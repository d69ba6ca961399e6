#include "imaging/Converter/Pdf/From/XOCommandProcessor.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/FormConverter.h"
#include "imaging/Converter/Pdf/From/XObjectConverter.h"
#include "imaging/Design/BaseDesignObject.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Operation.h"

#include <string>

namespace ZRN {
namespace ConverterFromPDF {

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
        auto form = PDF::ObjectCast<PDF::Group>(xobject);
        if (form && !FormConverter::HasInvertibleMatrix(*form)) {
            if (m_context->FirstWarning(form.get())) {
                auto reference = PDF::ObjectCast<PDF::Reference>(operands[0]);
                const std::string object = reference ? std::to_string(reference->GetNumber()) + " " +
                                                           std::to_string(reference->GetGeneration())
                                                     : std::string("(direct)");
                LOG_WARNING("Form XObject %s has a Matrix that can't be inverted; it is not drawn", object.c_str());
            }
            result.skipped = true;
            return result;
        }
        result.object = XObjectConverter(m_context).Convert(xobject);
        return result;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
