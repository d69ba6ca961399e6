#pragma once

#include <memory>
#include <string>
#include <vector>

namespace PDF {
class Array;
class Object;
} // namespace PDF

namespace ZRN {

class Function;
class Matrix;
class Rect;

namespace ConverterToPDFNew {

class Context;

namespace Utils {

using Operands = std::vector<std::shared_ptr<PDF::Object>>;

// Design values as new PDF values. A matrix is a b c d e f; a rectangle its
// four numbers as stored, not normalised.
std::shared_ptr<PDF::Array> createArrayFrom(const std::vector<int>& values);
std::shared_ptr<PDF::Array> createArrayFrom(const std::vector<float>& values);
std::shared_ptr<PDF::Array> createArrayFrom(const std::vector<bool>& values);
std::shared_ptr<PDF::Array> createArrayFrom(const Matrix& matrix);
std::shared_ptr<PDF::Array> createArrayFrom(const Rect& rect);

// Operand lists of reals, as content operations take them.
Operands createVectorFrom(const std::vector<float>& values);
Operands createVectorFrom(const Matrix& matrix);
void transformToVector(const std::vector<float>& values, Operands& operands);
void transformToVector(const Matrix& matrix, Operands& operands);

// The text of a name, without its slash, in the escaped form that names keep
// inside the PDF layer: space, '%', '(', ')' and '#' become "#xx" with
// upper-case digits, so that reading the name back gives the same bytes.
// Every other byte is the writer's business. The text ends at a NUL byte.
std::string encodeName(const std::string& text);

// A PDF text string of a text the model holds as UTF-8. Bytes that are no
// UTF-8 came from a file whose encoding import could not tell, and go back
// as they came, in a literal string.
std::shared_ptr<PDF::Object> createTextString(const std::string& text);

// Each function written as its own object, the results appended in order.
void createFunctionArray(Context* context, const std::vector<std::shared_ptr<Function>>& functions,
                         const std::shared_ptr<PDF::Array>& array);

// True when the lengths differ or any two elements at the same place do.
bool differ(const std::vector<float>& first, const std::vector<float>& second);

} // namespace Utils
} // namespace ConverterToPDFNew
} // namespace ZRN
