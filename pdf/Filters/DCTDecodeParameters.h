/*
 * Holds the one optional setting of the JPEG decoding filter, with a marker for its absence.
 */
#pragma once

#include "pdf/Filters/FilterParameters.h"

namespace PDF {

// DCTDecode parameters; ColorTransform -1 means not given.
class DCTDecodeParameters : public FilterParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::DCTDecodeParameters;
    static std::shared_ptr<DCTDecodeParameters> Create();

    int GetColorTransform() const { return m_colorTransform; }
    void SetColorTransform(int value) { m_colorTransform = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    DCTDecodeParameters();

private:
    // Negative because 0 and 1 are both real settings, so neither could signal that the entry is
    // absent.
    int m_colorTransform = -1;
};

} // namespace PDF
