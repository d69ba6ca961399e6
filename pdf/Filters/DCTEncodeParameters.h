#pragma once

#include "pdf/Filters/FilterParameters.h"

namespace PDF {

// What the DCT encoder is given: Components 1, 3 or 4 (grey, RGB, CMYK), the
// image size in pixels and the JPEG quality (-1: the library's default). Never
// written to DecodeParms.
class DCTEncodeParameters : public FilterParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::DCTEncodeParameters;
    static std::shared_ptr<DCTEncodeParameters> Create();

    int GetComponents() const { return m_components; }
    void SetComponents(int value) { m_components = value; }
    int GetWidth() const { return m_width; }
    void SetWidth(int value) { m_width = value; }
    int GetHeight() const { return m_height; }
    void SetHeight(int value) { m_height = value; }
    int GetQuality() const { return m_quality; }
    void SetQuality(int value) { m_quality = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    DCTEncodeParameters();

private:
    int m_components = 0;
    int m_width = 0;
    int m_height = 0;
    int m_quality = 95;
};

} // namespace PDF
