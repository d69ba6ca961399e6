/*
 * Joins the tokens between "<" and ">" into one run of digits, checks them, packs each pair into a
 * byte and has the bytes decrypted before the object is made. All reading happens inside one
 * record, which is committed on success and rolled back on any failure, and a failure yields an
 * empty result.
 */
#include "pdf/Parsing/HexStringParser.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

namespace {

int hexValue(char c) {
    return CommonUtils::String::HexDigitValue(static_cast<unsigned char>(c));
}

} // namespace

std::shared_ptr<Object> HexStringParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read hex");
        if (context.GetCurrentToken() != "<")
            VYT_THROW("Not a hexstring");
        std::string digits;
        for (;;) {
            if (!context.NextToken(true))
                VYT_THROW("Can't read hex");
            if (context.GetCurrentToken() == ">")
                break;
            digits += context.GetCurrentToken();
        }
        // Checked before packing, because the negative value of a bad digit would otherwise be
        // mixed into a byte.
        for (char c : digits) {
            if (hexValue(c) < 0)
                VYT_THROW("Bad hexstring: contains bad digits");
        }
        // An odd final digit is the high half of its byte.
        if (digits.size() % 2)
            digits += '0';
        std::string bytes(digits.size() / 2, '\0');
        // For "<41 4>" the digits are "414", padded to "4140", which gives the bytes 0x41 and
        // 0x40.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(hexValue(digits[2 * i]) * 16 + hexValue(digits[2 * i + 1]));
        decryptString(context, bytes);
        context.CommitRecord();
        return HexString::Create(std::move(bytes));
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
