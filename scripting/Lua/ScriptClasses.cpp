#include "scripting/Lua/ScriptClasses.h"

namespace Lua {

const std::vector<ClassRegistration>& ScriptClasses() {
    // The document classes go here as they are written, in this order:
    // RasterImageWrapper, DocumentPageWrapper, DocumentReportWrapper,
    // DocumentWrapper, SplitColorResultWrapper (each one's Register).
    static const std::vector<ClassRegistration> registrations = {};
    return registrations;
}

} // namespace Lua
