/*
 * Adds the code-width timing to the predictor settings that LZW shares with Flate. The value is
 * stored as given, with no check that it is 0 or 1.
 */
#pragma once

#include "pdf/Filters/PredictorParameters.h"

namespace PDF {

// LZWDecode parameters; EarlyChange 1 lengthens codes one code early.
class LZWParameters : public PredictorParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::LZWParameters;
    static std::shared_ptr<LZWParameters> Create();

    int GetEarlyChange() const { return m_earlyChange; }
    void SetEarlyChange(int value) { m_earlyChange = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    LZWParameters();

private:
    // Early change is the PDF default, so an absent key needs no call to the setter.
    int m_earlyChange = 1;
};

} // namespace PDF
