/*
 * Parses a dictionary inside a context record: success commits it, and every failure rolls it back
 * and returns empty. Keys come from the name parser and values from the general object parser,
 * whose failure fails the whole dictionary. The finished dictionary is then checked for a type
 * that the document has to know about.
 */
#include "pdf/Parsing/DictionaryParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/NameParser.h"
#include "pdf/Parsing/NestingGuard.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> DictionaryParser::ParseObject(ParsingContext& context) {
    return parseDictionary(context);
}

std::shared_ptr<Dictionary> DictionaryParser::parseDictionary(ParsingContext& context) {
    context.BeginRecord();
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read dictionary");
        // Input that starts with something else is no error here: it is given back unreported.
        if (context.GetCurrentToken() != "<") {
            context.RollbackRecord();
            return std::shared_ptr<Dictionary>();
        }
        if (!context.NextToken(true))
            VYT_THROW("Can't read dictionary 2");
        // Angle brackets arrive as single tokens, so "<<" takes two reads.
        if (context.GetCurrentToken() != "<") {
            // A hexadecimal string.
            if (!context.IsQuiet())
                LOG_ERROR("Bad token [%s] pos=%llx", context.GetCurrentToken().c_str(),
                          static_cast<long long>(context.GetStreamDataOffset()));
            context.RollbackRecord();
            return std::shared_ptr<Dictionary>();
        }
        // Stays alive through the parsing of all the values below.
        NestingGuard level;
        std::shared_ptr<Dictionary> dictionary = Dictionary::Create();
        std::string next;
        for (;;) {
            // Only peeks, since a token other than ">" belongs to the key that the name parser
            // reads next.
            if (!context.PeekToken(next))
                VYT_THROW("Can't read dictionary item");
            if (next == ">")
                break;
            std::string key = NameParser::ReadName(context);
            std::shared_ptr<Object> value = ObjectsParser().ParseObject(context);
            if (!value)
                VYT_THROW("Can't parse dictionary item");
            // An entry whose value is null is one the dictionary lacks (every
            // reader takes "/SMask null" as no soft mask); keeping it would make
            // each reader of the key meet a value of the wrong type.
            if (value->IsKindOf(ObjectType::Null)) {
                // Removing, not just skipping, lets a later null cancel an earlier value: "/A 1 /A
                // null" ends without A.
                dictionary->Remove(key);
                continue;
            }
            dictionary->Set(key, value);
        }
        // The first read takes the ">" that was peeked, the second the one that must follow it;
        // only the second still needs checking.
        if (!context.NextToken(true) || !context.NextToken(true))
            VYT_THROW("Can't read dictionary item");
        if (context.GetCurrentToken() != ">")
            VYT_THROW("bad dictionary close tag");

        const std::shared_ptr<Document>& document = context.GetDocument();
        // The document may be absent, in which case nothing is noted.
        if (document && !document->ContainsActions()) {
            if (auto type = ObjectCast<Name>(dictionary->Get("Type", true, false))) {
                if (type->GetValue() == "Action")
                    document->SetContainsActions(true);
                else if (type->GetValue() == "OPI")
                    document->SetContainsOPI(true);
            }
        }
        context.CommitRecord();
        return dictionary;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Dictionary>();
    }
}

} // namespace PDF
