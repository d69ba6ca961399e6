#pragma once

#include "pdf/Filters/FilterParameters.h"

namespace PDF {

// LZWDecode parameters; EarlyChange 1 lengthens codes one code early.
class LZWParameters : public FilterParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::LZWParameters;
    static std::shared_ptr<LZWParameters> Create();

    int GetPredictor() const { return m_predictor; }
    void SetPredictor(int value) { m_predictor = value; }
    int GetColors() const { return m_colors; }
    void SetColors(int value) { m_colors = value; }
    int GetBitsPerComponent() const { return m_bitsPerComponent; }
    void SetBitsPerComponent(int value) { m_bitsPerComponent = value; }
    int GetColumns() const { return m_columns; }
    void SetColumns(int value) { m_columns = value; }
    int GetEarlyChange() const { return m_earlyChange; }
    void SetEarlyChange(int value) { m_earlyChange = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    LZWParameters();

private:
    int m_predictor = 1;
    int m_colors = 1;
    int m_bitsPerComponent = 8;
    int m_columns = 1;
    int m_earlyChange = 1;
};

} // namespace PDF
