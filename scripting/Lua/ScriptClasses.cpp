#include "scripting/Lua/ScriptClasses.h"

#include "scripting/Lua/DocumentPageWrapper.h"
#include "scripting/Lua/DocumentWrapper.h"
#include "scripting/Lua/DocumentReportWrapper.h"
#include "scripting/Lua/RasterImageWrapper.h"
#include "scripting/Lua/SplitColorResultWrapper.h"

namespace Lua {

const std::vector<ClassRegistration>& ScriptClasses() {
    // The document classes register in this order as they are written:
    // RasterImageWrapper, DocumentPageWrapper, DocumentReportWrapper,
    // DocumentWrapper, SplitColorResultWrapper (each one's Register). A
    // method finds the class of its result when it is called, so a class may
    // be registered after the classes whose methods return it.
    static const std::vector<ClassRegistration> registrations = {
        &RasterImageWrapper::Register,
        &DocumentPageWrapper::Register,
        &DocumentReportWrapper::Register,
        &DocumentWrapper::Register,
        &SplitColorResultWrapper::Register,
    };
    return registrations;
}

} // namespace Lua
