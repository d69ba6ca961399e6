/*
 * Carries a colour processor through a script as an opaque value: registration adds no methods,
 * and C++ code reads it back with getProcessor.
 */
#include "scripting/Lua/SplitColorResultWrapper.h"

#include "imaging/ColorManagement/MultiColorProcessor.h"
#include "scripting/Lua/Class.h"

namespace Lua {

SplitColorResultWrapper::SplitColorResultWrapper(std::shared_ptr<ZRN::MultiColorProcessor> processor)
    : m_processor(std::move(processor)) {}

void SplitColorResultWrapper::Register(LuaVM& vm) { Class<SplitColorResultWrapper>(vm, "SplitColorResult"); }

} // namespace Lua
