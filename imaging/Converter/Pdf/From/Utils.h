#pragma once

#include <memory>
#include <string>
#include <vector>

namespace PDF {
class Array;
class Object;
} // namespace PDF

namespace ZRN {
namespace ConverterFromPDF {
namespace Utils {

// Strict readings of PDF values: one accepted kind per type, anything else
// throws. Array forms clear the output first and keep what was converted
// before a failing element.

// A boolean only; else "Can't be converted to bool".
bool ConvertToBool(const std::shared_ptr<PDF::Object>& object);
void ConvertToBoolArray(const std::shared_ptr<PDF::Array>& array, std::vector<bool>& values);
// A real or an integer; else "Can't be converted to float".
float ConvertToFloat(const std::shared_ptr<PDF::Object>& object);
// Elements with references resolved.
void ConvertToFloatArray(const std::shared_ptr<PDF::Array>& array, std::vector<float>& values);
// Operands as they stand, references not resolved.
void ConvertToFloatArray(const std::vector<std::shared_ptr<PDF::Object>>& operands, std::vector<float>& values);
// An integer only, a real is refused too; else "Can't be converted to int".
int ConvertToInt(const std::shared_ptr<PDF::Object>& object);
void ConvertToIntArray(const std::shared_ptr<PDF::Array>& array, std::vector<int>& values);
// The text of a name (without the slash) with its "#xx" escapes turned into
// bytes, up to a NUL. An escape of byte 0, a non-hexadecimal digit or a "#"
// too near the end is copied as written. Never fails.
std::string DecodeName(const std::string& name);

} // namespace Utils
} // namespace ConverterFromPDF
} // namespace ZRN
