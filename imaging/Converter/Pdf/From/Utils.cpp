/*
 * Turns single PDF values, arrays and operand lists into C++ values, and undoes the escapes in
 * names. The scalar functions test the object's kind by cast and throw when no accepted kind fits.
 * The PDF array forms share one template that takes the scalar function as its element converter,
 * so an element obeys the same rules as a lone value.
 */
#include "imaging/Converter/Pdf/From/Utils.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"

namespace ZRN {
namespace ConverterFromPDF {
namespace Utils {

namespace {

template <class Value, class Convert>
void convertArray(const std::shared_ptr<PDF::Array>& array, std::vector<Value>& values, Convert convert) {
    // Clearing comes before the null test, so a null array gives an empty result and not the
    // values of an earlier call.
    values.clear();
    if (!array)
        return;
    for (int i = 0; i < array->GetSize(); ++i)
        values.push_back(convert(array->Get(i, true)));
}

} // namespace

bool ConvertToBool(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        if (auto value = PDF::ObjectCast<PDF::Boolean>(object))
            return value->GetValue();
        VYT_THROW("Can't be converted to bool");
    }
    VYT_CATCH
}

void ConvertToBoolArray(const std::shared_ptr<PDF::Array>& array, std::vector<bool>& values) {
    VYT_TRY {
        convertArray(array, values, ConvertToBool);
    }
    VYT_CATCH
}

// Integers are accepted because PDF writes whole numbers without a point. A float holds whole
// numbers exactly only up to 16777216, so 16777217 comes out as 16777216.
float ConvertToFloat(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        if (auto value = PDF::ObjectCast<PDF::Real>(object))
            return value->GetValue();
        if (auto value = PDF::ObjectCast<PDF::Integer>(object))
            return static_cast<float>(value->GetValue());
        VYT_THROW("Can't be converted to float");
    }
    VYT_CATCH
}

void ConvertToFloatArray(const std::shared_ptr<PDF::Array>& array, std::vector<float>& values) {
    VYT_TRY {
        convertArray(array, values, ConvertToFloat);
    }
    VYT_CATCH
}

void ConvertToFloatArray(const std::vector<std::shared_ptr<PDF::Object>>& operands, std::vector<float>& values) {
    VYT_TRY {
        values.clear();
        for (const auto& operand : operands)
            values.push_back(ConvertToFloat(operand));
    }
    VYT_CATCH
}

int ConvertToInt(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        if (auto value = PDF::ObjectCast<PDF::Integer>(object))
            return value->GetValue();
        VYT_THROW("Can't be converted to int");
    }
    VYT_CATCH
}

void ConvertToIntArray(const std::shared_ptr<PDF::Array>& array, std::vector<int>& values) {
    VYT_TRY {
        convertArray(array, values, ConvertToInt);
    }
    VYT_CATCH
}

// One pass that never rereads its output: "A#20B" gives "A B", and "#2341" gives "#41", since the
// "#" made from "#23" is not taken as the start of another escape.
std::string DecodeName(const std::string& name) {
    std::string result;
    const size_t end = name.find('\0');
    const size_t size = end == std::string::npos ? name.size() : end;
    // Enough room for any result, as an escape shrinks three bytes to one and other bytes are
    // copied singly.
    result.reserve(size);
    for (size_t at = 0; at < size; ++at) {
        // Both digits must lie before size: in "A#2" the "#" is at 1 and 1 + 2 is not below 3, so
        // it is copied.
        if (name[at] == '#' && at + 2 < size) {
            const int high = CommonUtils::String::HexDigitValue(static_cast<unsigned char>(name[at + 1]));
            const int low = CommonUtils::String::HexDigitValue(static_cast<unsigned char>(name[at + 2]));
            // The last test is false only when both digits are 0, which keeps "#00" as text and a
            // NUL out of the result.
            if (high >= 0 && low >= 0 && (high | low) != 0) {
                result += static_cast<char>(high * 16 + low);
                // Skips the two digits; the loop's own increment passes the "#".
                at += 2;
                continue;
            }
        }
        result += name[at];
    }
    return result;
}

} // namespace Utils
} // namespace ConverterFromPDF
} // namespace ZRN
