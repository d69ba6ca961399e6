#include "pdf/Parsing/ContentParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Operation.h"
#include "pdf/Parsing/OperationParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <string>

namespace PDF {

std::shared_ptr<Object> ContentParser::ParseObject(ParsingContext& context) {
    try {
        std::shared_ptr<Content> content = Content::Create(context.GetDocument().get());
        OperationParser operations;
        int dropped = 0;
        std::string next;
        // A failed operation consumes at least one token, so the loop ends.
        while (context.PeekToken(next)) {
            if (auto operation = ObjectCast<Operation>(operations.ParseObject(context)))
                content->AddOperation(operation);
            else
                ++dropped;
        }
        if (dropped > 0)
            LOG_WARNING("%i operations of a content stream could not be read and were dropped", dropped);
        // Every page of a document stays parsed; a list grown by doubling
        // would hold up to twice the room it needs.
        content->GetOperations().shrink_to_fit();
        return content;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
