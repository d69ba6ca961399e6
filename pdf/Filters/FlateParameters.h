#pragma once

#include "pdf/Filters/PredictorParameters.h"

namespace PDF {

// FlateDecode parameters. SkipBytes is no DecodeParms key: it is the count of
// bytes in front of the zlib data that the decoder skips (a fixed-size header
// some producers put there).
class FlateParameters : public PredictorParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::FlateParameters;
    static std::shared_ptr<FlateParameters> Create();

    int GetSkipBytes() const { return m_skipBytes; }
    void SetSkipBytes(int value) { m_skipBytes = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    FlateParameters();

private:
    int m_skipBytes = 0;
};

} // namespace PDF
