/*
 * Reads one classic section by checking its "xref" tag and then collecting subsections for as long
 * as the next token starts with a digit. Failures, including input that ends after a subsection,
 * are reported and give an empty pointer, never a partial section.
 */
#include "pdf/Parsing/CrossReferenceSectionParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"
#include "pdf/Parsing/CrossReferenceSubsectionParser.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> CrossReferenceSectionParser::ParseObject(ParsingContext& context) {
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read xref section tag");
        if (context.GetCurrentToken() != "xref") {
            LOG_ERROR("Bad xref section tag [%s]", context.GetCurrentToken().c_str());
            VYT_THROW("Bad xref section tag");
        }
        std::shared_ptr<CrossReferenceSection> section = CrossReferenceSection::Create();
        CrossReferenceSubsectionParser subsections;
        std::string next;
        for (;;) {
            auto subsection = ObjectCast<CrossReferenceSubsection>(subsections.ParseObject(context));
            if (!subsection)
                VYT_THROW("Can't read xref subsection");
            section->AddSubsection(subsection);
            if (!context.PeekToken(next))
                VYT_THROW("Can't read xref subsection tag");
            // The token was only peeked at, so "trailer" or a further "xref" is still there for
            // the caller. The test comes after the first subsection, which makes one subsection
            // the minimum.
            if (next[0] < '0' || next[0] > '9')
                break;
        }
        return section;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
