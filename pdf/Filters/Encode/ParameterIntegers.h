#pragma once

#include "pdf/Filters/FilterParameters.h"

#include <memory>
#include <vector>

namespace PDF {

// The integer fields of a parameter record, in the record's field order; empty
// for no record. The text encoders take their line layout from these.
std::vector<int> ParameterIntegers(const std::shared_ptr<FilterParameters>& parameters);

} // namespace PDF
