#pragma once

#include <vector>

namespace Lua {

class LuaVM;

using ClassRegistration = void (*)(LuaVM&);

// The registrations of the script classes of the module "zrn", in the order
// in which the script host runs them.
const std::vector<ClassRegistration>& ScriptClasses();

} // namespace Lua
