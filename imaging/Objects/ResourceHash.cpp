/*
 * Feeds numbers, flags and texts into the hash as one plain run of bytes. Every value ends in an
 * update call made by Integer, Flag or Text; the other methods break their argument down and go
 * through these three. Nothing marks where a value ends, so the order of the chained calls and the
 * sized forms decide what the digest can tell apart.
 */
#include "imaging/Objects/ResourceHash.h"

#include "common/IHashProcessor.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"

#include <cstring>

namespace ZRN {

ResourceHash& ResourceHash::Integer(int32_t value) {
    // -2 becomes 0xFFFFFFFE and is fed as FE FF FF FF; the shifts work on unsigned bits, so the
    // sign plays no part.
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    m_hash.update(bytes, 4);
    return *this;
}

ResourceHash& ResourceHash::Integers(const std::vector<int32_t>& values) {
    for (int32_t value : values)
        Integer(value);
    return *this;
}

ResourceHash& ResourceHash::Float(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return Integer(bits);
}

ResourceHash& ResourceHash::Floats(const std::vector<float>& values) {
    for (float value : values)
        Float(value);
    return *this;
}

ResourceHash& ResourceHash::SizedFloats(const std::vector<float>& values) {
    Integer(static_cast<int32_t>(values.size()));
    return Floats(values);
}

ResourceHash& ResourceHash::Flag(bool value) {
    const uint8_t byte = value ? 1 : 0;
    m_hash.update(&byte, 1);
    return *this;
}

ResourceHash& ResourceHash::Flags(const std::vector<bool>& values) {
    for (bool value : values)
        Flag(value);
    return *this;
}

ResourceHash& ResourceHash::Text(const std::string& text) {
    m_hash.update(text.data(), static_cast<int>(text.size()));
    return *this;
}

// Without the count, "ab" then "c" would feed the same bytes as "a" then "bc".
ResourceHash& ResourceHash::SizedText(const std::string& text) {
    Integer(static_cast<int32_t>(text.size()));
    return Text(text);
}

ResourceHash& ResourceHash::Transform(const Matrix& matrix) {
    for (int i = 0; i < 6; ++i)
        Float(matrix.GetValue(i));
    return *this;
}

ResourceHash& ResourceHash::Box(const Rect& rect) {
    return Float(rect.x0).Float(rect.y0).Float(rect.x1).Float(rect.y1);
}

} // namespace ZRN
