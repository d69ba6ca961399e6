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
        if (!Parse(context, [&content](const std::shared_ptr<Operation>& operation) { content->AddOperation(operation); }))
            return std::shared_ptr<Object>();
        // A list grown by doubling would hold up to twice the room it needs
        // for as long as the content is kept.
        content->GetOperations().shrink_to_fit();
        return content;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

bool ContentParser::Parse(ParsingContext& context, const OperationSink& sink) {
    OperationParser operations(m_rereading, m_refusedForms);
    int dropped = 0;
    std::string next;
    // A failed operation consumes at least one token, so the loop ends.
    for (;;) {
        std::shared_ptr<Operation> operation;
        try {
            if (!context.PeekToken(next))
                break;
            operation = ObjectCast<Operation>(operations.ParseObject(context));
        } catch (...) {
            VYT_REPORT_PARSE_FAILURE(context);
            return false;
        }
        if (operation)
            sink(operation);
        else
            ++dropped;
    }
    if (dropped > 0 && !m_rereading)
        LOG_WARNING("%i operations of a content stream could not be read and were dropped", dropped);
    return true;
}

} // namespace PDF
