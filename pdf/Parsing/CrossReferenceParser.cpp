/*
 * Turns one table line into a CrossReference, so that "0000000017 00000 n" gives offset 17,
 * generation 0 and in use; failures are reported and come back as an empty pointer.
 */
#include "pdf/Parsing/CrossReferenceParser.h"

#include "common/Exception.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Parsing/IntegerParser.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> CrossReferenceParser::ParseObject(ParsingContext& context) {
    try {
        int64_t offset = 0;
        int32_t generation = 0;
        if (!IntegerParser::ReadUnsigned64(context, offset) || !IntegerParser::ReadInt(context, generation))
            return std::shared_ptr<Object>();
        if (!context.NextToken(true))
            VYT_THROW("Can't read XRef [inUse]");
        const std::string& token = context.GetCurrentToken();
        // Writers differ in what they put there; one byte is taken as it is.
        if (token.size() > 1 && token[0] != 'n' && token[0] != 'f')
            VYT_THROW("Can't read XRef [bad inUse]");
        // Only a leading "n" means in use. A single byte of another kind passes the check above
        // and counts as not in use.
        return CrossReference::Create(offset, generation, token[0] == 'n');
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
