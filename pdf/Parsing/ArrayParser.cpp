#include "pdf/Parsing/ArrayParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/Parsing/NestingGuard.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> ArrayParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read array");
        if (context.GetCurrentToken() != "[")
            VYT_THROW("Not an array");
        NestingGuard level;
        std::shared_ptr<Array> array = Array::Create();
        std::string next;
        for (;;) {
            if (!context.PeekToken(next))
                VYT_THROW("Can't read array item");
            if (next == "]")
                break;
            std::shared_ptr<Object> item = ObjectsParser().ParseObject(context);
            if (!item)
                VYT_THROW("Can't parse array object");
            array->Add(item);
        }
        if (!context.NextToken(true))
            VYT_THROW("Can't read array");
        context.CommitRecord();
        return array;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
