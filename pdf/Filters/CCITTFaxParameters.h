/*
 * Carries the settings for CCITT fax data as plain values between whoever sets them and the codec.
 * The setters store what they are given without a range check, so a consumer has to judge the
 * values itself.
 */
#pragma once

#include "pdf/Filters/FilterParameters.h"

namespace PDF {

// CCITTFaxDecode parameters.
class CCITTFaxParameters : public FilterParameters {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::CCITTFaxParameters;
    static std::shared_ptr<CCITTFaxParameters> Create();

    int GetK() const { return m_k; }
    void SetK(int value) { m_k = value; }
    int GetColumns() const { return m_columns; }
    void SetColumns(int value) { m_columns = value; }
    int GetRows() const { return m_rows; }
    void SetRows(int value) { m_rows = value; }
    int GetDamagedRowsBeforeError() const { return m_damagedRowsBeforeError; }
    void SetDamagedRowsBeforeError(int value) { m_damagedRowsBeforeError = value; }
    bool GetEndOfLine() const { return m_endOfLine; }
    void SetEndOfLine(bool value) { m_endOfLine = value; }
    bool GetEncodedByteAlign() const { return m_encodedByteAlign; }
    void SetEncodedByteAlign(bool value) { m_encodedByteAlign = value; }
    bool GetEndOfBlock() const { return m_endOfBlock; }
    void SetEndOfBlock(bool value) { m_endOfBlock = value; }
    bool GetBlackIs1() const { return m_blackIs1; }
    void SetBlackIs1(bool value) { m_blackIs1 = value; }

    bool IsKindOf(ObjectType type) const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    CCITTFaxParameters();

private:
    int m_k = 0;
    // The initial values here match the defaults PDF defines for this filter, so an entry absent
    // from the parameter dictionary needs no setter call.
    int m_columns = 1728;
    // Zero means that the height is not given, rather than an empty image.
    int m_rows = 0;
    int m_damagedRowsBeforeError = 0;
    bool m_endOfLine = false;
    bool m_encodedByteAlign = false;
    // True by default: the data is expected to close with an end-of-block pattern.
    bool m_endOfBlock = true;
    // False means that 0 bits are black pixels and 1 bits white.
    bool m_blackIs1 = false;
};

} // namespace PDF
