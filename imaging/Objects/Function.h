#pragma once

#include "imaging/Objects/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PDF {
class DataSource;
}

namespace ZRN {

// A PDF function: tint transforms of colour spaces and the functions of
// shadings. The type number is fixed by the concrete class: 0 sampled,
// 2 exponential, 3 stitching, 4 PostScript calculator; PDF export chooses its
// writer by it.
//
// Functions come from input files, so evaluation checks the fields it relies
// on and fails with an exception rather than reading out of bounds.
class Function : public Object {
public:
    explicit Function(int type);

    void Apply(BaseObjectsProcessor& processor) override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Inputs per evaluation: the Domain pairs.
    virtual int GetInputsCount() const;
    // Outputs per evaluation: the Range pairs, unless the type says otherwise.
    virtual int GetOutputsCount() const;
    // Evaluates `count` times, each on the next GetInputsCount inputs, and
    // writes each evaluation's outputs after the previous ones. The caller
    // provides room for count x GetOutputsCount outputs.
    virtual void Evaluate(const float* inputs, float* outputs, int count);

    int GetType() const { return m_type; }
    const std::vector<float>& GetDomain() const { return m_domain; }
    const std::vector<float>& GetRange() const { return m_range; }
    void SetDomain(const std::vector<float>& domain);
    void SetRange(const std::vector<float>& range);

protected:
    // Tables a type derives from its fields at first evaluation are dropped
    // whenever a field changes, and built again at the next evaluation.
    virtual void discardDerived() {}

    // The source's bytes with all its applied filters undone.
    static std::vector<uint8_t> DecodedBytes(const std::shared_ptr<PDF::DataSource>& source);

    std::vector<float> m_domain;
    std::vector<float> m_range;

private:
    int m_type;
};

} // namespace ZRN
