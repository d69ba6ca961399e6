#include "pdf/Parsing/ContentParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Operation.h"
#include "pdf/Parsing/OperationParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <string>

namespace PDF {

std::shared_ptr<Object> ContentParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        std::shared_ptr<Content> content = Content::Create(context.GetDocument().get());
        std::string next;
        while (context.PeekToken(next)) {
            auto operation = ObjectCast<Operation>(OperationParser().ParseObject(context));
            if (!operation)
                break;
            content->AddOperation(operation);
        }
        context.CommitRecord();
        return content;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
