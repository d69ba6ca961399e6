#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "pdf/Document/Operation.h"

#include <string>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

CommandResult GSCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        const std::string name = operation.GetName();
        if (name == "q")
            m_context->PushGraphicsState();
        else if (name == "Q")
            m_context->PopGraphicsState();
        else if (name == "cm")
            concatMatrix(operation);
        else if (name == "w" || name == "J" || name == "j" || name == "M" || name == "d" || name == "ri" ||
                 name == "i" || name == "gs")
            ; // Line settings, intent, flatness and ExtGState are not read yet.
        else
            VYT_THROW("Invalid graphics state operation");
        return CommandResult();
    }
    VYT_CATCH
}

void GSCommandProcessor::concatMatrix(const PDF::Operation& operation) {
    if (operation.GetOperands().size() != 6)
        VYT_THROW("Bad cm operands");
    std::vector<float> values;
    Utils::ConvertToFloatArray(operation.GetOperands(), values);
    m_context->GetGraphicsState().ConcatMatrix(Matrix(values));
}

} // namespace ConverterFromPDF
} // namespace ZRN
