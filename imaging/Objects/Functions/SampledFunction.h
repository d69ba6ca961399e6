#pragma once

#include "imaging/Objects/Function.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PDF {
class DataSource;
}

namespace ZRN {

// PDF function type 0: samples over a regular grid of input points, evaluated
// by multilinear interpolation. The sample bytes stay encoded in their data
// source until the first evaluation decodes them into a table.
//
// Interpolation reads 2^inputs corners per output, so more than MaxInputs
// inputs are refused; so is a table whose floats would pass the PDF layer's
// decoded-size cap, before any sample is decoded.
class SampledFunction : public Function {
public:
    static constexpr int MaxInputs = 16;
    static constexpr int MaxOutputs = 32;

    SampledFunction();
    static std::shared_ptr<SampledFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Fails with "Invalid sampled function" when the fields do not describe
    // a table that the decoded samples fill (checked before anything is
    // built), and with the data source's decoding errors.
    void Evaluate(const float* inputs, float* outputs, int count) override;

    // As given: empty when the defaults apply.
    const std::vector<float>& GetEncode() const { return m_encode; }
    const std::vector<float>& GetDecode() const { return m_decode; }
    const std::vector<int32_t>& GetSize() const { return m_size; }
    int GetBitsPerSample() const { return m_bitsPerSample; }
    int GetOrder() const { return m_order; }
    const std::shared_ptr<PDF::DataSource>& GetSamples() const { return m_samples; }
    void SetEncode(const std::vector<float>& encode);
    void SetDecode(const std::vector<float>& decode);
    void SetSize(const std::vector<int32_t>& size);
    void SetBitsPerSample(int bitsPerSample);
    // Stored and written out; evaluation is multilinear whatever the order.
    void SetOrder(int order);
    void SetSamples(const std::shared_ptr<PDF::DataSource>& samples);

protected:
    void CalcGlobalResourceID() override;
    void discardDerived() override;

private:
    void prepare();
    // Encode as stored, or per input the pair 0 and Size - 1 when empty.
    std::vector<float> effectiveEncode() const;
    // Decode as stored, or the Range when empty.
    const std::vector<float>& effectiveDecode() const;
    void readSamples(const std::vector<uint8_t>& bytes, size_t count);

    // As given; evaluation works on the derived copies below, which fill in
    // the defaults, so that a setter never leaves a stale default behind.
    std::vector<float> m_encode;
    std::vector<float> m_decode;
    std::vector<float> m_effectiveEncode;
    std::vector<float> m_effectiveDecode;
    // Derived: every sample scaled to 0..1, output index fastest, then the
    // grid position of input 0, then of input 1 and so on.
    std::vector<float> m_table;
    // Derived: per input, grid positions per Domain unit.
    std::vector<float> m_inputScale;
    // Working room for the grid corners around one point.
    std::vector<float> m_corners;
    // Working room for the table offsets of those corners.
    std::vector<size_t> m_cornerOffsets;
    std::vector<int32_t> m_size;
    // Derived: per input, the table distance between neighbouring grid points.
    std::vector<int32_t> m_strides;
    int m_bitsPerSample = 0;
    int m_order = 1;
    std::shared_ptr<PDF::DataSource> m_samples;
    bool m_prepared = false;
};

} // namespace ZRN
