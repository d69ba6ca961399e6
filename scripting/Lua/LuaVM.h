#pragma once

#include "scripting/Lua/Table.h"

#include <string>

struct lua_State;

namespace Lua {

// The script host: one Lua 5.3 state holding the configuration ("config"),
// the job parameters ("params") and the script module "zrn", in which the
// job script runs.
class LuaVM {
public:
    LuaVM();
    ~LuaVM();
    LuaVM(const LuaVM&) = delete;
    LuaVM& operator=(const LuaVM&) = delete;

    // Opens the libraries, defines loadFileToString, sets `resources` to the
    // program's run-time folder (CommonUtils::ResourceFolder), runs the
    // configuration file, decodes the input file into `params` with that
    // folder's JSON decoder and registers the script classes. An empty or missing file name skips its step. A failure
    // writes the script error to standard error and throws.
    void initialize(const std::string& input, const std::string& config);

    // Runs a script file; fails with "File '%s' execution failed: %s".
    void execFile(const std::string& path);

    // Dotted-key access to the global table (Lua::Table::has and get).
    bool has(const std::string& key) const;
    std::string get(const std::string& key) const;

    Table globals() const;
    lua_State* getState() const { return m_state; }

private:
    // Runs the function on top of the stack below its `arguments`; on a
    // script error throws with `format` and the error text, after writing
    // the text to standard error.
    void callForInitialization(int arguments, int results, const char* format);

    lua_State* m_state;
};

} // namespace Lua
