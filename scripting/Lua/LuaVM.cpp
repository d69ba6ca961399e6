#include "scripting/Lua/LuaVM.h"

#include "common/Exception.h"
#include "common/System/ResourceFolder.h"
#include "scripting/Lua/ClassDefinition.h"
#include "scripting/Lua/ScriptClasses.h"
#include "scripting/Lua/StackGuard.h"

#include <boost/filesystem.hpp>
#include <lua.hpp>

#include <iostream>

namespace Lua {

namespace {

const char LoadFileToStringChunk[] = R"(
function loadFileToString(fileName)
    local file, message = io.open(fileName, "r")
    if not file then
        return nil, message
    end
    local content = file:read("*all")
    file:close()
    return content
end
)";

// The parameter file's name comes in as the chunk's argument: a file name is
// never part of the text that gets compiled.
const char DecodeParametersChunk[] = R"(
local input = ...
params = JSON:decode(loadFileToString(input))
)";


bool fileExists(const std::string& name) {
    boost::system::error_code error;
    return boost::filesystem::exists(name, error);
}

// The error value on top of the stack as text, without running metamethods.
std::string errorText(lua_State* state) {
    int type = lua_type(state, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        return std::string(text, length);
    }
    return std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
}

// Writes the script error to standard error and raises it with the step's
// message. Only the fixed message formats of initialize come here.
[[noreturn]] void failInitialization(lua_State* state, const char* format) {
    std::string text = errorText(state);
    std::cerr << text << std::endl;
    VYT_THROW(format, text.c_str());
}

} // namespace

LuaVM::LuaVM() : m_state(luaL_newstate()) {
    VYT_TRY {
        if (!m_state)
            VYT_THROW("Can't create the script state");
    }
    VYT_CATCH
}

LuaVM::~LuaVM() {
    lua_close(m_state);
}

void LuaVM::initialize(const std::string& input, const std::string& config) {
    VYT_TRY {
        StackGuard guard(m_state);
        // The binding keeps its classes in the module table and the registry:
        // it has no library of its own to open.
        luaL_openlibs(m_state);

        int status = luaL_loadbuffer(m_state, LoadFileToStringChunk, sizeof(LoadFileToStringChunk) - 1,
                                     "=loadFileToString");
        if (status == LUA_OK)
            status = lua_pcall(m_state, 0, 0, 0);
        if (status != LUA_OK)
            failInitialization(m_state, "loadFileToString() definition failed: %s");

        // The program's run-time folder, for configurations that name its
        // fonts and tables wherever the program is installed.
        const std::string& resources = CommonUtils::ResourceFolder::Get();
        lua_pushlstring(m_state, resources.data(), resources.size());
        lua_setglobal(m_state, "resources");

        if (!config.empty() && fileExists(config)) {
            status = luaL_loadfile(m_state, config.c_str());
            if (status == LUA_OK)
                status = lua_pcall(m_state, 0, 0, 0);
            if (status != LUA_OK)
                failInitialization(m_state, "Configuration loading failed: %s");
        }

        if (!input.empty() && fileExists(input)) {
            const std::string decoder = resources + "/scripts/JSON.lua";
            status = luaL_loadfile(m_state, decoder.c_str());
            if (status == LUA_OK)
                status = lua_pcall(m_state, 0, 1, 0);
            if (status == LUA_OK) {
                lua_setglobal(m_state, "JSON");
                status = luaL_loadbuffer(m_state, DecodeParametersChunk, sizeof(DecodeParametersChunk) - 1,
                                         "=params");
            }
            if (status == LUA_OK) {
                lua_pushlstring(m_state, input.data(), input.size());
                status = lua_pcall(m_state, 1, 0, 0);
            }
            if (status != LUA_OK)
                failInitialization(m_state, "Parameters loading failed: %s");
        }

        ClassDefinition::PushModule(m_state);
        lua_pop(m_state, 1);
        for (ClassRegistration registration : ScriptClasses())
            registration(*this);
    }
    VYT_CATCH
}

void LuaVM::execFile(const std::string& path) {
    VYT_TRY {
        StackGuard guard(m_state);
        int status = luaL_loadfile(m_state, path.c_str());
        if (status == LUA_OK)
            status = lua_pcall(m_state, 0, 0, 0);
        if (status != LUA_OK) {
            std::string text = errorText(m_state);
            VYT_THROW("File '%s' execution failed: %s", path.c_str(), text.c_str());
        }
    }
    VYT_CATCH
}

bool LuaVM::has(const std::string& key) const {
    VYT_TRY { return globals().has(key); }
    VYT_CATCH
}

std::string LuaVM::get(const std::string& key) const {
    VYT_TRY { return globals().get<std::string>(key); }
    VYT_CATCH
}

Table LuaVM::globals() const {
    VYT_TRY {
        StackGuard guard(m_state);
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        return Table(Object(m_state, -1));
    }
    VYT_CATCH
}

} // namespace Lua
