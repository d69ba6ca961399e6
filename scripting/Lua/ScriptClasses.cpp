#include "scripting/Lua/ScriptClasses.h"

#include "scripting/Lua/DocumentPageWrapper.h"
#include "scripting/Lua/DocumentWrapper.h"
#include "scripting/Lua/DocumentReportWrapper.h"
#include "scripting/Lua/RasterImageWrapper.h"

namespace Lua {

const std::vector<ClassRegistration>& ScriptClasses() {
    // The document classes register in this order as they are written:
    // RasterImageWrapper, DocumentPageWrapper, DocumentReportWrapper,
    // DocumentWrapper, SplitColorResultWrapper (each one's Register). A class
    // whose methods return another one comes after it.
    static const std::vector<ClassRegistration> registrations = {
        &RasterImageWrapper::Register,
        &DocumentPageWrapper::Register,
        &DocumentReportWrapper::Register,
        &DocumentWrapper::Register,
    };
    return registrations;
}

} // namespace Lua
