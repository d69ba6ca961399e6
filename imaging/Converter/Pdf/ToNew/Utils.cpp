/*
 * Turns numbers, matrices, rectangles and strings into the PDF objects that arrays and content
 * operators are made of. The matrix overloads flatten their argument through valuesOf and then
 * join the float path, so a matrix has the same element order as an array and as operands. No
 * state is kept between calls: the create functions return new containers, while transformToVector
 * and createFunctionArray append to one the caller owns.
 */
#include "imaging/Converter/Pdf/ToNew/Utils.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/Document/TextString.h"

namespace ZRN {
namespace ConverterToPDFNew {
namespace Utils {

namespace {

std::vector<float> valuesOf(const Matrix& matrix) {
    std::vector<float> values;
    matrix.ToVector(values);
    return values;
}

} // namespace

std::shared_ptr<PDF::Array> createArrayFrom(const std::vector<int>& values) {
    VYT_TRY {
        std::shared_ptr<PDF::Array> array = PDF::Array::Create();
        for (int value : values)
            array->Add(PDF::Integer::Create(value));
        return array;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Array> createArrayFrom(const std::vector<float>& values) {
    VYT_TRY {
        std::shared_ptr<PDF::Array> array = PDF::Array::Create();
        for (float value : values)
            array->Add(PDF::Real::Create(value));
        return array;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Array> createArrayFrom(const std::vector<bool>& values) {
    VYT_TRY {
        std::shared_ptr<PDF::Array> array = PDF::Array::Create();
        for (bool value : values)
            array->Add(PDF::Boolean::Create(value));
        return array;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Array> createArrayFrom(const Matrix& matrix) {
    VYT_TRY {
        return createArrayFrom(valuesOf(matrix));
    }
    VYT_CATCH
}

// The vector type is spelled out because a bare brace list could fit more than one overload; this
// one writes reals.
std::shared_ptr<PDF::Array> createArrayFrom(const Rect& rect) {
    VYT_TRY {
        return createArrayFrom(std::vector<float>{rect.x0, rect.y0, rect.x1, rect.y1});
    }
    VYT_CATCH
}

Operands createVectorFrom(const std::vector<float>& values) {
    VYT_TRY {
        Operands operands;
        transformToVector(values, operands);
        return operands;
    }
    VYT_CATCH
}

Operands createVectorFrom(const Matrix& matrix) {
    VYT_TRY {
        return createVectorFrom(valuesOf(matrix));
    }
    VYT_CATCH
}

// Operands already in the list stay in front: a list of one becomes seven after a matrix is
// appended.
void transformToVector(const std::vector<float>& values, Operands& operands) {
    VYT_TRY {
        operands.reserve(operands.size() + values.size());
        for (float value : values)
            operands.push_back(PDF::Real::Create(value));
    }
    VYT_CATCH
}

void transformToVector(const Matrix& matrix, Operands& operands) {
    VYT_TRY {
        transformToVector(valuesOf(matrix), operands);
    }
    VYT_CATCH
}

std::string encodeName(const std::string& text) {
    VYT_TRY {
        static const char hexDigits[] = "0123456789ABCDEF";
        std::string result;
        result.reserve(text.size());
        for (char ch : text) {
            // A std::string can hold NUL bytes inside, so the loop must stop by itself.
            if (ch == '\0')
                break;
            switch (ch) {
            case ' ':
            case '%':
            case '(':
            case ')':
            // '#' opens an escape, so it needs one too: "A#42" left as it is would read back as
            // "AB".
            case '#': {
                // High half first, then low: '(' is 0x28 and gives "#28".
                const unsigned char byte = static_cast<unsigned char>(ch);
                result += '#';
                result += hexDigits[byte >> 4];
                result += hexDigits[byte & 15];
                break;
            }
            default:
                result += ch;
            }
        }
        return result;
    }
    VYT_CATCH
}

// UTF-8 is recognised by a round trip through UTF-16. Malformed bytes, such as a lone 0xE9, don't
// come back unchanged, and that selects the literal string.
std::shared_ptr<PDF::Object> createTextString(const std::string& text) {
    VYT_TRY {
        icu::UnicodeString unicode = CommonUtils::String::UTF8ToUnicodeString(text);
        if (CommonUtils::String::UTF16ToUTF8(unicode) != text)
            return PDF::CharString::Create(text);
        return PDF::TextString::Create(unicode);
    }
    VYT_CATCH
}

// If a function fails to convert, the results before it are already in the array.
void createFunctionArray(Context* context, const std::vector<std::shared_ptr<Function>>& functions,
                         const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        FunctionsConverter converter(context);
        for (const std::shared_ptr<Function>& function : functions)
            array->Add(converter.Convert(function));
    }
    VYT_CATCH
}

// Exact comparison without tolerance: 0 equals -0, but a NaN makes a list differ even from itself.
bool differ(const std::vector<float>& first, const std::vector<float>& second) {
    VYT_TRY {
        return first != second;
    }
    VYT_CATCH
}

} // namespace Utils
} // namespace ConverterToPDFNew
} // namespace ZRN
