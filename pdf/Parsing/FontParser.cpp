/*
 * Makes a typed font from a dictionary already read, picking the font type by its Subtype and
 * wrapping the dictionary in a reference with the object and generation numbers given to the
 * constructor. Exceptions stop here: they are logged unless the context is quiet, and the caller
 * gets an empty result.
 */
#include "pdf/Parsing/FontParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Font.h"
#include "pdf/Parsing/ParsingContext.h"

#include <exception>
#include <string>

namespace PDF {

namespace {

struct Kind {
    const char* subtype;
    FontType type;
};

// Subtypes are compared exactly, case included; one that is not listed here fails the parse.
const Kind kinds[] = {
    {"Type0", FontType::Type0},
    {"Type1", FontType::Type1},
    {"MMType1", FontType::MMType1},
    {"Type3", FontType::Type3},
    {"TrueType", FontType::TrueType},
    {"CIDFontType0", FontType::CIDFontType0},
    {"CIDFontType2", FontType::CIDFontType2},
};

} // namespace

FontParser::FontParser(const std::shared_ptr<Dictionary>& dictionary, int32_t number, int32_t generation)
    : m_dictionary(dictionary), m_number(number), m_generation(generation) {}

FontParser::~FontParser() = default;

std::shared_ptr<Object> FontParser::ParseObject(ParsingContext& context) {
    try {
        if (!m_dictionary)
            VYT_THROW("Null font dictionary");
        auto subtype = ObjectCast<Name>(DocumentObject::Resolve(m_dictionary->Get("Subtype", true, false)));
        if (!subtype)
            VYT_THROW("Null Subtype entry in font dictionary");
        // Looked up for every type but not checked yet, because a Type 3 font may lack it.
        auto baseFont = ObjectCast<Name>(DocumentObject::Resolve(m_dictionary->Get("BaseFont", true, false)));

        const Kind* kind = nullptr;
        for (const Kind& candidate : kinds)
            if (subtype->GetValue() == candidate.subtype)
                kind = &candidate;
        if (!kind)
            VYT_THROW("Invalid SubType in font dictionary");
        std::string name;
        // Object 12 of generation 0 gets the name "Type_3_12_0"; the numbers keep two such fonts
        // of one document distinct.
        if (kind->type == FontType::Type3) {
            // Type 3 fonts have no name of their own that could tell them apart.
            name = "Type_3_" + std::to_string(m_number) + "_" + std::to_string(m_generation);
        } else {
            if (!baseFont)
                VYT_THROW("Null BaseFont entry in font dictionary");
            name = baseFont->GetValue();
        }

        // The reference is bound to the dictionary at once, so the font receives both the object's
        // identity and its content.
        std::shared_ptr<Reference> reference = Reference::Create(m_number, m_generation);
        reference->SetObject(m_dictionary);
        return Font::Create(context.GetDocument().get(), kind->type, name, std::string(), reference);
    } catch (const std::exception& e) {
        if (!context.IsQuiet())
            LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        if (!context.IsQuiet())
            LOG_ERROR("Unknown Exception");
    }
    // Reached only after one of the handlers above has caught a failure.
    return std::shared_ptr<Object>();
}

} // namespace PDF
