#include "scripting/Lua/Table.h"

#include "common/Exception.h"

namespace Lua {

namespace {

// Every "." separates two parts; two dots in a row give an empty part.
std::vector<std::string> splitKey(const std::string& key) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = key.find('.', start);
        parts.push_back(key.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// Walks the parts from the table on top of the stack, leaving the last value
// found on top. Returns the index of the part that failed (a nil value, or no
// table to look into), or -1 when every part was found.
int walk(lua_State* state, const std::vector<std::string>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
        if (lua_type(state, -1) != LUA_TTABLE)
            return static_cast<int>(i);
        lua_pushlstring(state, parts[i].data(), parts[i].size());
        lua_rawget(state, -2);
        lua_remove(state, -2);
        if (lua_isnil(state, -1))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

Table::Table(const Object& object) : m_object(object) {
    VYT_TRY {
        if (m_object.type() != LUA_TTABLE)
            VYT_THROW("Not a table");
    }
    VYT_CATCH
}

bool Table::has(const std::string& key) const {
    VYT_TRY {
        lua_State* state = m_object.state();
        StackGuard guard(state);
        lua_checkstack(state, 4);
        m_object.push(state);
        return walk(state, splitKey(key)) < 0;
    }
    VYT_CATCH
}

void Table::pushValue(const std::string& key) const {
    lua_State* state = m_object.state();
    lua_checkstack(state, 4);
    m_object.push(state);
    std::vector<std::string> parts = splitKey(key);
    int failed = walk(state, parts);
    if (failed >= 0)
        VYT_THROW("Unknown key: %s in %s", parts[failed].c_str(), key.c_str());
}

void Table::getStringList(std::vector<std::string>& list) const {
    VYT_TRY {
        lua_State* state = m_object.state();
        StackGuard guard(state);
        lua_checkstack(state, 4);
        m_object.push(state);
        lua_pushnil(state);
        while (lua_next(state, -2) != 0) {
            list.push_back(Value<std::string>::get(state, -1));
            lua_pop(state, 1);
        }
    }
    VYT_CATCH
}

} // namespace Lua
