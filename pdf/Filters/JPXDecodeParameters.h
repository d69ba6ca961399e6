/*
 * Holds the image size and soft-mask flag that go with JPX data, as plain values behind getters
 * and setters. Records are made through Create, since the constructor is protected, and the
 * setters store what they get without a range check.
 */
#pragma once

#include "pdf/Filters/FilterParameters.h"

namespace PDF {

// JPXDecode parameters.
class JPXDecodeParameters : public FilterParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::JPXDecodeParameters;
    static std::shared_ptr<JPXDecodeParameters> Create();

    int GetWidth() const { return m_width; }
    void SetWidth(int value) { m_width = value; }
    int GetHeight() const { return m_height; }
    void SetHeight(int value) { m_height = value; }
    bool GetSMaskInData() const { return m_sMaskInData; }
    void SetSMaskInData(bool value) { m_sMaskInData = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    JPXDecodeParameters();

private:
    // Zero in both dimensions is the state of a record whose size has not been set.
    int m_width = 0;
    int m_height = 0;
    bool m_sMaskInData = false;
};

} // namespace PDF
