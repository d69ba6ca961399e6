/*
 * Turns a pair of integers and the entries after it into one subsection, numbering the entries by
 * position because their text carries no object number. A missing integer gives an empty result
 * without a report, whereas a bad entry throws, is reported and discards the entries read before
 * it.
 */
#include "pdf/Parsing/CrossReferenceSubsectionParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSubsection.h"
#include "pdf/Parsing/CrossReferenceParser.h"
#include "pdf/Parsing/IntegerParser.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> CrossReferenceSubsectionParser::ParseObject(ParsingContext& context) {
    try {
        int32_t first = 0;
        int32_t count = 0;
        if (!IntegerParser::ReadInt(context, first) || !IntegerParser::ReadInt(context, count))
            return std::shared_ptr<Object>();
        std::shared_ptr<CrossReferenceSubsection> subsection = CrossReferenceSubsection::Create(first, count);
        CrossReferenceParser entries;
        // A zero or negative count runs no iterations, so no entry is read.
        for (int32_t index = 0; index < count; ++index) {
            auto entry = ObjectCast<CrossReference>(entries.ParseObject(context));
            if (!entry)
                VYT_THROW("Can't read xref");
            // Adds as unsigned because signed overflow is undefined; first 10 and index 2 give 12.
            entry->SetObjectNumber(static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(index)));
            subsection->AddEntry(entry, false);
        }
        return subsection;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
