#include "pdf/Parsing/ArrayParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Parsing/NestingGuard.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"
#include "pdf/Parsing/SharedScalars.h"

#include <vector>

namespace PDF {

std::shared_ptr<Object> ArrayParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read array");
        if (context.GetCurrentToken() != "[")
            VYT_THROW("Not an array");
        NestingGuard level;
        // Collected apart so that the array is given exactly its size: a
        // large file holds hundreds of thousands of text arrays.
        std::vector<std::shared_ptr<Object>> items;
        std::string next;
        for (;;) {
            if (!context.PeekToken(next))
                VYT_THROW("Can't read array item");
            if (next == "]")
                break;
            std::shared_ptr<Object> item = ObjectsParser().ParseObject(context);
            if (!item)
                VYT_THROW("Can't parse array object");
            // Numbers of rectangles, borders and widths repeat throughout
            // a file; an array's integers are never changed after reading.
            if (auto integer = ObjectCast<Integer>(item))
                item = SharedScalars::GetInteger(integer->GetValue());
            items.push_back(std::move(item));
        }
        if (!context.NextToken(true))
            VYT_THROW("Can't read array");
        std::shared_ptr<Array> array = Array::Create();
        array->SetItems(items);
        context.CommitRecord();
        return array;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
