/*
 * Recognises a colour space from an array that has already been read, so no tokens are taken from
 * the context and there is no record to roll back. The context only supplies the owning document
 * and says whether failures are logged.
 */
#include "pdf/Parsing/ColorSpaceParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Parsing/ParsingContext.h"

#include <exception>

namespace PDF {

namespace {

// Names outside this list, such as DeviceRGB, yield an empty result.
const char* const families[] = {"CalGray", "CalRGB", "Lab", "ICCBased", "Indexed", "Separation", "DeviceN", "Pattern"};

} // namespace

ColorSpaceParser::ColorSpaceParser(const std::shared_ptr<Array>& array, int32_t number, int32_t generation)
    : m_array(array), m_number(number), m_generation(generation) {}

ColorSpaceParser::~ColorSpaceParser() = default;

std::shared_ptr<Object> ColorSpaceParser::ParseObject(ParsingContext& context) {
    try {
        if (!m_array || m_array->GetSize() == 0)
            VYT_THROW("Null color space array");
        // The first item may itself be a reference, so it is resolved before being tested as a
        // name.
        auto family = ObjectCast<Name>(DocumentObject::Resolve(m_array->Get(0, true)));
        if (!family)
            VYT_THROW("Bad color space array");
        for (const char* candidate : families) {
            if (family->GetValue() != candidate)
                continue;
            // The reference carries the numbers given to the constructor and is bound to the array
            // already in hand.
            std::shared_ptr<Reference> reference = Reference::Create(m_number, m_generation);
            reference->SetObject(m_array);
            return ColorSpace::Create(context.GetDocument().get(), reference);
        }
        // An unlisted family is no error, so this return skips the logging below.
        return std::shared_ptr<Object>();
    } catch (const std::exception& e) {
        if (!context.IsQuiet())
            LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        if (!context.IsQuiet())
            LOG_ERROR("Unknown Exception");
    }
    return std::shared_ptr<Object>();
}

} // namespace PDF
