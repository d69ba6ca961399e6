#include "imaging/Converter/Pdf/From/XOCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/XObjectConverter.h"
#include "imaging/Design/BaseDesignObject.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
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
        result.object = XObjectConverter(m_context).Convert(xobject);
        return result;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
