#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CommonUtils {
class IHashProcessor;
}

namespace ZRN {

class Matrix;
class Rect;

// Feeds the content of a resource identifier into a hash, in a byte layout
// that does not depend on the host: numbers as 4 bytes, least significant
// first (floats as their IEEE single-precision bits), flags as one byte 1 or
// 0, texts as their bytes without a terminator.
class ResourceHash {
public:
    explicit ResourceHash(CommonUtils::IHashProcessor& hash) : m_hash(hash) {}

    ResourceHash& Integer(int32_t value);
    ResourceHash& Integers(const std::vector<int32_t>& values);
    ResourceHash& Float(float value);
    ResourceHash& Floats(const std::vector<float>& values);
    // The values preceded by their count, for lists that stand next to each
    // other and must not run together.
    ResourceHash& SizedFloats(const std::vector<float>& values);
    ResourceHash& Flag(bool value);
    ResourceHash& Flags(const std::vector<bool>& values);
    ResourceHash& Text(const std::string& text);
    // The text preceded by its length, for texts that stand next to each
    // other and must not run together.
    ResourceHash& SizedText(const std::string& text);
    // The six numbers a to f.
    ResourceHash& Transform(const Matrix& matrix);
    // x0 y0 x1 y1.
    ResourceHash& Box(const Rect& rect);

private:
    CommonUtils::IHashProcessor& m_hash;
};

} // namespace ZRN
