#include "pdf/Parsing/OperationParser.h"

#include "common/Exception.h"
#include "pdf/Document/Operation.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <string>
#include <vector>

namespace PDF {

std::shared_ptr<Object> OperationParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        std::string next;
        if (!context.PeekToken(next))
            VYT_THROW("Can't read token");
        std::vector<std::shared_ptr<Object>> operands;
        ObjectsParser values;
        while (std::shared_ptr<Object> operand = values.ParseObject(context))
            operands.push_back(operand);
        if (!context.NextToken(true))
            VYT_THROW("Can't read operation");
        std::shared_ptr<Operation> operation =
            Operation::Create(context.GetDocument().get(), context.GetCurrentToken(), operands);
        context.CommitRecord();
        return operation;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
