/*
 * Binds two small C++ classes into a Lua state and runs script chunks against them, to check the
 * way in both directions: arguments converted from Lua values, results handed back, and C++
 * exceptions turned into script errors. Chunks leave their results in global variables, which the
 * C++ side then reads through the vm. Counter keeps a static count of its living instances, by
 * which the last tests tell whether the collector and the closing of the state destroy the objects
 * that Lua holds.
 */
#include "scripting/Lua/Class.h"
#include "scripting/Lua/LuaVM.h"

#include "common/Exception.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <stdexcept>

namespace {

// A class bound the way the document classes are.
class Counter {
public:
    // Shared by all instances and tests, so the tests compare with a count taken at their own
    // start, not with zero.
    static int& Alive() {
        static int alive = 0;
        return alive;
    }

    Counter() { ++Alive(); }
    explicit Counter(int start) : m_value(start) { ++Alive(); }
    // Copies have to be counted too. The implicit copy constructor would leave the count alone
    // while the destructor still lowered it, and every object returned by copy() would make it too
    // small. Declaring this one also rules out an implicit move that would go uncounted.
    Counter(const Counter& other) : m_value(other.m_value) { ++Alive(); }
    ~Counter() { --Alive(); }

    void add(int amount) { m_value += amount; }
    int value() const { return m_value; }
    double scaled(float factor, double offset) const { return m_value * factor + offset; }
    std::string label(const std::string& prefix, bool loud) const {
        return prefix + std::to_string(m_value) + (loud ? "!" : "");
    }
    Counter copy() const { return *this; }
    std::shared_ptr<Counter> nothing() const { return nullptr; }
    bool sameValue(const Counter& other) const { return other.m_value == m_value; }
    // The list arrives as strings and is converted here: { "1", "2", "3" } gives 6.
    int sum(Lua::Table numbers) const {
        std::vector<std::string> list;
        numbers.getStringList(list);
        int total = 0;
        for (const std::string& text : list)
            total += std::stoi(text);
        return total;
    }
    // Result tables are made in the calling state.
    Lua::Object digits(lua_State* state) const {
        lua_newtable(state);
        for (int i = 1; i <= m_value; ++i) {
            lua_pushinteger(state, i);
            // With the number on top the table is at -2. The call stores the number under i and
            // pops it, so the table is on top again for the next round.
            lua_rawseti(state, -2, i);
        }
        // The object has to take hold of the table before the pop, since afterwards the stack no
        // longer keeps it alive.
        Lua::Object result(state, -1);
        lua_pop(state, 1);
        return result;
    }
    // lua_call does not catch errors, so one raised in the function travels up through this method
    // to the pcall of the script.
    void callBack(lua_State* state, Lua::Object function) const {
        function.push(state);
        lua_call(state, 0, 0);
    }
    void failWithOurs() const { VYT_THROW("Can't load %s", "document"); }
    void failWithStandard() const { throw std::runtime_error("standard failure"); }
    // An int carries no text to pass on, so the script gets "Unknown exception" instead.
    void failWithOther() const { throw 42; }

private:
    int m_value = 0;
};

// Bound without a constructor: zrn.Plain exists in the module but cannot be called.
class Plain {};

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state has to be set up before classes are registered in it.
        vm.initialize("", "");
        Lua::Class<Counter>(vm, "Counter")
            .constructor<int>()
            .method("add", &Counter::add)
            .method("value", &Counter::value)
            .method("scaled", &Counter::scaled)
            .method("label", &Counter::label)
            .method("copy", &Counter::copy)
            .method("nothing", &Counter::nothing)
            .method("sameValue", &Counter::sameValue)
            .method("sum", &Counter::sum)
            .method("digits", &Counter::digits)
            .method("callBack", &Counter::callBack)
            .method("failWithOurs", &Counter::failWithOurs)
            .method("failWithStandard", &Counter::failWithStandard)
            .method("failWithOther", &Counter::failWithOther);
        Lua::Class<Plain>(vm, "Plain");
    }

    // Runs a chunk; returns "" or its error text.
    std::string run(const char* chunk) {
        lua_State* state = vm.getState();
        if (luaL_dostring(state, chunk) == LUA_OK)
            return std::string();
        // The text is copied before the pop, because Lua's pointer is only good while the value is
        // on the stack.
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    }

    // The error text of a chunk that must fail inside pcall.
    std::string pcallError(const std::string& call) {
        // The assert turns a call that unexpectedly succeeds into an error of the chunk, which the
        // check on run reports. tostring lets error values that are tables come back as text.
        std::string chunk = "local ok, e = pcall(function() " + call + " end) assert(not ok) err = tostring(e)";
        EXPECT_EQ(run(chunk.c_str()), "");
        return vm.get("err");
    }

    Lua::LuaVM vm;
};

TEST_F(BindingTest, ObjectsAreMadeInTheModuleAndCalled) {
    // Traced: 2 + 3 = 5, scaled is 5 * 0.5 + 1 = 3.5, and the copy goes on to 6 while the original
    // stays at 5. A null shared_ptr reaches the script as nil.
    ASSERT_EQ(run(R"(
        local c = zrn.Counter(2)
        c:add(3)
        value = c:value()
        scaled = c:scaled(0.5, 1)
        label = c:label("n=", true)
        local d = c:copy()
        d:add(1)
        copyValue, originalValue = d:value(), c:value()
        same, differs = c:sameValue(c), c:sameValue(d)
        total = c:sum({ "1", "2", "3" })
        digits = #c:digits()
        nothing = c:nothing() == nil
        typeName = tostring(c):match("^zrn%.Counter")
    )"), "");
    Lua::Table globals = vm.globals();
    EXPECT_EQ(globals.get<int>("value"), 5);
    EXPECT_DOUBLE_EQ(globals.get<float>("scaled"), 3.5);
    EXPECT_EQ(vm.get("label"), "n=5!");
    EXPECT_EQ(globals.get<int>("copyValue"), 6);
    EXPECT_EQ(globals.get<int>("originalValue"), 5);
    EXPECT_TRUE(globals.get<bool>("same"));
    EXPECT_FALSE(globals.get<bool>("differs"));
    EXPECT_EQ(globals.get<int>("total"), 6);
    EXPECT_EQ(globals.get<int>("digits"), 5);
    EXPECT_TRUE(globals.get<bool>("nothing"));
    EXPECT_EQ(vm.get("typeName"), "zrn.Counter");
}

TEST_F(BindingTest, ValuesOfTheWrongTypeAreCastErrors) {
    // Globals, because each later call is a chunk of its own in which locals would be gone. p has
    // a metatable, so having just any metatable must not pass for being an object.
    ASSERT_EQ(run("c = zrn.Counter(1) p = setmetatable({}, {})"), "");
    for (const char* call : {
             "c:add('5')",             // a string is no number
             "c:add()",                // a missing argument is nil
             "c:label(5, true)",       // a number is no string
             "c:label('x', 1)",        // a number is no boolean
             "c.value(5)",             // no object
             "c.value(p)",             // a table is no object
             "c:sameValue(zrn.Plain)", // an object of another class
             "zrn.Counter('x')",
         })
        EXPECT_NE(pcallError(call).find("unable to make cast"), std::string::npos) << call;
    // A table parameter is refused with a text of its own, not as a failed cast.
    EXPECT_NE(pcallError("c:sum(3)").find("Not a table"), std::string::npos);
}

TEST_F(BindingTest, ExceptionsBecomeScriptErrorsWithTheirText) {
    ASSERT_EQ(run("c = zrn.Counter(1)"), "");
    std::string ours = pcallError("c:failWithOurs()");
    // The text holds the message with %s filled in, then a trace line naming the function that
    // threw.
    EXPECT_NE(ours.find("] Can't load document\n\t at {anonymous}::Counter::failWithOurs()"), std::string::npos) << ours;
    // Each names where the script called the method: chunk and line.
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const std::string standard = pcallError("c:failWithStandard()");
    EXPECT_TRUE(endsWith(standard, "\"]:1: standard failure")) << standard;
    const std::string other = pcallError("c:failWithOther()");
    EXPECT_TRUE(endsWith(other, "\"]:1: Unknown exception")) << other;
    // rfind limited to position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(ours.rfind("[string \"", 0), 0u) << ours;
    // The state is still usable afterwards.
    EXPECT_EQ(run("c:add(1) after = c:value()"), "");
    EXPECT_EQ(vm.globals().get<int>("after"), 2);
}

TEST_F(BindingTest, ScriptErrorsPassThroughBoundMethodsUnchanged) {
    ASSERT_EQ(run("c = zrn.Counter(1)"), "");
    // Level 0 makes Lua add no position, so an equal text shows that the binding added none
    // either.
    EXPECT_EQ(pcallError("c:callBack(function() error('from the script', 0) end)"), "from the script");
    // An error value that is a table must arrive as a table; only tostring in the helper makes it
    // text.
    EXPECT_EQ(pcallError("c:callBack(function() error({}) end)").substr(0, 6), "table:");
}

TEST_F(BindingTest, AClassWithoutConstructorCannotBeCalled) {
    EXPECT_NE(pcallError("zrn.Plain()").find("attempt to call"), std::string::npos);
}

TEST_F(BindingTest, TheCollectorReleasesTheObjects) {
    int before = Counter::Alive();
    // a is cleared, so only the copy in the global kept can be reached: one object more than
    // before. The copy lives on without its original.
    ASSERT_EQ(run("local a = zrn.Counter(1) kept = a:copy() a = nil"), "");
    ASSERT_EQ(run("collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(Counter::Alive(), before + 1);
    ASSERT_EQ(run("kept = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(Counter::Alive(), before);
}

// Uses no fixture, as the vm has to be destroyed inside the test, before the last check. Both
// objects are still held by globals then, so it is the closing of the state that must release
// them.
TEST(BindingLifetime, ClosingTheStateReleasesEveryObject) {
    int before = Counter::Alive();
    {
        Lua::LuaVM vm;
        vm.initialize("", "");
        Lua::Class<Counter>(vm, "Counter").constructor<>();
        ASSERT_EQ(luaL_dostring(vm.getState(), "a, b = zrn.Counter(), zrn.Counter()"), LUA_OK);
        EXPECT_EQ(Counter::Alive(), before + 2);
    }
    EXPECT_EQ(Counter::Alive(), before);
}

} // namespace
