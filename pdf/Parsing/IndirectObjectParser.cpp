/*
 * Reads the two header numbers, the "obj" tag, one value of any kind through ObjectsParser and the
 * "endobj" tag, in that order, then wraps the value in an IndirectObject. One record spans the
 * whole sequence, so a failure at any step rolls back to the first number and returns an empty
 * result.
 */
#include "pdf/Parsing/IndirectObjectParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/Parsing/IntegerParser.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <exception>

namespace PDF {

std::shared_ptr<Object> IndirectObjectParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    // Declared outside the try block so that the handler can log them.
    int32_t number = 0;
    int32_t generation = 0;
    try {
        // Input that does not start with two integers gives an empty result without a log entry.
        if (!IntegerParser::ReadInt(context, number) || !IntegerParser::ReadInt(context, generation)) {
            context.RollbackRecord();
            return std::shared_ptr<Object>();
        }
        if (!context.NextToken(true))
            VYT_THROW("Can't read indirect object");
        if (context.GetCurrentToken() != "obj")
            VYT_THROW("Can't parse indirect object [obj tag]");
        // In "12 0 obj endobj" this call gives an empty result, so an object without a value
        // fails.
        std::shared_ptr<Object> value = ObjectsParser().ParseObject(context);
        if (!value)
            VYT_THROW("Can't parse indirect object [object]");
        if (!context.NextToken(true))
            VYT_THROW("Can't read indirect object");
        if (context.GetCurrentToken() != "endobj")
            VYT_THROW("Can't parse indirect object [endobj tag]");
        std::shared_ptr<IndirectObject> object = IndirectObject::Create(number, generation);
        object->SetObject(value);
        context.CommitRecord();
        return object;
    } catch (const std::exception& e) {
        if (!context.IsQuiet()) {
            LOG_ERROR("Bad indirect object [%i %i]", number, generation);
            LOG_ERROR("Exception: %s", e.what());
        }
    } catch (...) {
        if (!context.IsQuiet())
            LOG_ERROR("Unknown Exception.");
    }
    context.RollbackRecord();
    return std::shared_ptr<Object>();
}

} // namespace PDF
