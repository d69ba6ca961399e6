#pragma once

#include "imaging/Objects/Object.h"

namespace ZRN {

// A PDF function: tint transforms of colour spaces and the functions of
// shadings. The type number is fixed by the concrete class: 0 sampled,
// 2 exponential, 3 stitching, 4 PostScript calculator; PDF export chooses its
// writer by it.
class Function : public Object {
public:
    explicit Function(int type);

    void Apply(BaseObjectsProcessor& processor) override;

    int GetType() const { return m_type; }

private:
    int m_type;
};

} // namespace ZRN
