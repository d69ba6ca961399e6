#pragma once

#include "pdf/Filters/FilterParameters.h"

namespace PDF {

// FlateDecode parameters. SkipBytes is no DecodeParms key: it is the count of
// bytes in front of the zlib data that the decoder skips (a fixed-size header
// some producers put there).
class FlateParameters : public FilterParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::FlateParameters;
    static std::shared_ptr<FlateParameters> Create();

    int GetPredictor() const { return m_predictor; }
    void SetPredictor(int value) { m_predictor = value; }
    int GetColors() const { return m_colors; }
    void SetColors(int value) { m_colors = value; }
    int GetBitsPerComponent() const { return m_bitsPerComponent; }
    void SetBitsPerComponent(int value) { m_bitsPerComponent = value; }
    int GetColumns() const { return m_columns; }
    void SetColumns(int value) { m_columns = value; }
    int GetSkipBytes() const { return m_skipBytes; }
    void SetSkipBytes(int value) { m_skipBytes = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    FlateParameters();

private:
    int m_predictor = 1;
    int m_colors = 1;
    int m_bitsPerComponent = 8;
    int m_columns = 1;
    int m_skipBytes = 0;
};

} // namespace PDF
