/*
 * Feeds short PostScript calculator programs to PostScriptInterpreter and compares what comes back
 * with tables of expected numbers or messages. Good programs go through run(), which parses and
 * then executes, as Execute refuses a program that was not parsed successfully. Bad ones go
 * through failureOf(), which turns the thrown exception into its text. The tables keep two kinds
 * of failure apart: programs that Parse refuses, and programs that parse but fail while they
 * execute. The remaining tests pin the limits: 100 nested blocks, 100 values on the stack, and
 * nothing carried over from one execution to the next.
 */
#include "imaging/Objects/Functions/PostScriptInterpreter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using ZRN::PostScriptInterpreter;

namespace {

// Parses and executes in one step, with outputCount deciding how many results are asked for. The
// outputs start at -999, a value that no case expects, so a slot that Execute leaves unwritten
// shows up as a wrong result.
std::vector<float> run(const std::string& program, const std::vector<float>& inputs, int outputCount) {
    PostScriptInterpreter interpreter(program);
    interpreter.Parse();
    std::vector<float> outputs(outputCount, -999.0f);
    interpreter.Execute(inputs.data(), static_cast<int>(inputs.size()), outputs.data(), outputCount);
    return outputs;
}

// The message of the exception that `action` raises, or "" when none.
std::string failureOf(const std::function<void()>& action) {
    // Only CommonUtils::Exception is caught. An exception of another type passes through and fails
    // the test instead of being compared as a message.
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return std::string();
}

// Equal as values, NaN equal to NaN.
bool sameValue(float a, float b) {
    // Equal infinities must pass through a == b, because their difference is NaN and no tolerance
    // accepts NaN. For finite values the tolerance is 1e-5 up to an expected magnitude of 1 and
    // grows with it beyond that, so an expected 1024 allows about 0.01.
    return (std::isnan(a) && std::isnan(b)) || a == b || std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b));
}

// The outermost braces count as the first level, so nested(3) gives "{ true { true { } if } if }".
// The innermost block is empty and each condition is true, so the program runs through all levels
// and leaves its input unchanged.
std::string nested(int depth) {
    std::string text = "{ ";
    for (int i = 1; i < depth; ++i)
        text += "true { ";
    for (int i = 1; i < depth; ++i)
        text += "} if ";
    return text + "}";
}

// The inputs are on the stack when the program starts, which is why programs that need none begin
// with pop to drop the single 0 they are given. The size of outputs is also the number of results
// requested.
struct ProgramCase {
    const char* program;
    std::vector<float> inputs;
    std::vector<float> outputs;
};

const float Inf = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(PostScriptInterpreter, ProgramsGiveTheirResults) {
    // Outputs list the stack from the bottom up, so the last one is the top: rolling 1 2 3 by one
    // place gives 3 1 2, and rolling by 4 gives the same, as only the remainder by 3 counts.
    // Comparisons end in ifelse because a boolean cannot be returned as a result. In the mod
    // program with inputs 0.3 and 0.6, the top value gives floor(2.4) = 2, the other floor(1.2) =
    // 1, and their sum 3 mod 2 is 1.
    const ProgramCase cases[] = {
        {"{ 2 mul }", {0.75f}, {1.5f}},
        {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", {0.7f}, {1}},
        {"{ dup 0.5 gt { pop 1 } { pop 0 } ifelse }", {0.3f}, {0}},
        {"{0.5 gt{1}{0}ifelse}", {0.7f}, {1}},
        {"{ .5 add }", {1}, {1.5f}},
        {"{ pop 7 2 idiv }", {0}, {3}},
        {"{ pop -7 2 mod }", {0}, {-1}},
        {"{ pop 8 -2 bitshift }", {0}, {2}},
        {"{ pop 1 3 bitshift }", {0}, {8}},
        {"{ pop 90 sin }", {0}, {1}},
        {"{ pop 1 1 atan }", {0}, {45}},
        {"{ pop -1 0 atan }", {0}, {270}},
        {"{ pop 0 0 atan }", {0}, {0}},
        {"{ pop 2.5 round }", {0}, {3}},
        {"{ pop -2.5 round }", {0}, {-3}},
        {"{ pop 1 2 3 3 1 roll }", {0}, {3, 1, 2}},
        {"{ pop 1 2 3 3 -1 roll }", {0}, {2, 3, 1}},
        {"{ pop 1 2 3 3 4 roll }", {0}, {3, 1, 2}},
        {"{ pop 1 2 3 0 5 roll }", {0}, {1, 2, 3}},
        {"{ pop 1 2 3 -2 1 roll }", {0}, {1, 2, 3}},
        {"{ exch }", {1, 2}, {2, 1}},
        {"{ cvi }", {2}, {2}},
        {"{ pop -2.7 cvi }", {0}, {-2}},
        {"{ pop -2147483648.0 cvi }", {0}, {-2147483648.0f}},
        {"{ pop 3 cvr 2 div }", {0}, {1.5f}},
        {"{ 2 % doubles the input\r mul % and nothing else\n }", {3}, {6}},
        {"{ pop 1 2 2 copy }", {0}, {1, 2, 1, 2}},
        {"{ pop 1 2 0 copy }", {0}, {1, 2}},
        {"{ pop 1 2 3 2 index }", {0}, {1, 2, 3, 1}},
        {"{ pop 1 1.0 eq { 1 } { 0 } ifelse }", {0}, {1}},
        {"{ pop true false ne { 1 } { 0 } ifelse }", {0}, {1}},
        {"{ pop 2 3 le 3 2 lt xor { 1 } { 0 } ifelse }", {0}, {1}},
        {"{ pop 2 3 ge 3 3.0 gt or not { 1 } { 0 } ifelse }", {0}, {1}},
        {"{ pop 12 10 and 12 10 or 12 10 xor 0 not }", {0}, {8, 14, 6, -1}},
        {"{ pop -1.5 ceiling -1.5 floor -1.5 truncate -1.5 abs -1.5 neg }", {0}, {-1, -2, -1, 1.5f, 1.5f}},
        {"{ pop 7 ceiling 7 floor 7 round 7 truncate }", {0}, {7, 7, 7, 7}},
        {"{ pop 2 10 exp 100 log 1 ln 16 sqrt }", {0}, {1024, 2, 0, 4}},
        {"{ pop 0 cos 1 2 sub 3 mul }", {0}, {1, -3}},
        {"{ 0.5 gt { 0.2 0.1 gt { 7 } if } { 9 } ifelse }", {0.9f}, {7}},
        {"{ 0.5 gt { 0.2 0.1 gt { 7 } if } { 9 } ifelse }", {0.1f}, {9}},
        {"{ 0.5 gt { 8 } if 5 }", {0.1f}, {5}},
        {"{ 1 } trailing text is never read ~~", {0}, {1}},
        // Reals with integral values serve where an integer is required.
        {"{ 4 mul floor exch 4 mul floor add 2 mod }", {0.3f, 0.6f}, {1}},
        {"{ 4 mul floor exch 4 mul floor add 2 mod }", {0.3f, 0.3f}, {0}},
        {"{ pop 7.0 2 idiv -7 2.0 mod 1.0 3.0 bitshift }", {0}, {3, -1, 8}},
        {"{ pop 12.0 10 and 12 10.0 or 12.0 10.0 xor 0.0 not }", {0}, {8, 14, 6, -1}},
        {"{ pop 1 2 3 3.0 1.0 roll 1.0 index 2.0 copy }", {0}, {3, 1, 2, 1, 2, 1}},
        {"{ pop -2147483648.0 1 idiv }", {0}, {-2147483648.0f}},
        // Integer arithmetic wraps at 32 bits.
        {"{ pop 2147483647 1 add }", {0}, {-2147483648.0f}},
        {"{ pop -2147483648 1 sub }", {0}, {2147483647.0f}},
        {"{ pop 65536 65536 mul }", {0}, {0}},
        {"{ pop -2147483648 neg -2147483648 abs }", {0}, {-2147483648.0f, -2147483648.0f}},
        {"{ pop -2147483648 -1 idiv -2147483648 -1 mod }", {0}, {-2147483648.0f, 0}},
        {"{ pop 1 31 bitshift 1 32 bitshift 1 -32 bitshift -1 -1 bitshift }", {0},
         {-2147483648.0f, 0, 0, 2147483647.0f}},
        {"{ pop 1 2147483647 bitshift 1 -2147483648 bitshift }", {0}, {0, 0}},
        // Out-of-range integer constants saturate; reals beyond float range are infinite.
        {"{ pop 99999999999 }", {0}, {2147483647.0f}},
        {"{ pop 1.2.3 }", {0}, {1.2f}},
        {"{ pop 100000000000000000000000000000000000000000000000000.0 }", {0}, {Inf}},
        // Real results outside a function's domain are values, not errors.
        {"{ pop 1 0 div }", {0}, {Inf}},
        {"{ pop 0 0 div }", {0}, {NaN}},
        {"{ pop -1 sqrt }", {0}, {NaN}},
        {"{ pop 0 ln }", {0}, {-Inf}},
    };
    for (const ProgramCase& c : cases) {
        // The program text is the only label a case has, so it is attached to every failure
        // reported inside the loop.
        SCOPED_TRACE(c.program);
        std::vector<float> got;
        // If run() throws, got stays empty. The fatal assertion then leaves the test before the
        // loop below can index it.
        ASSERT_NO_THROW(got = run(c.program, c.inputs, static_cast<int>(c.outputs.size())));
        for (size_t i = 0; i < c.outputs.size(); ++i)
            EXPECT_TRUE(sameValue(got[i], c.outputs[i])) << "output " << i << ": " << got[i] << " != " << c.outputs[i];
    }
}

// Each program must fail in Parse with its exact message, and the interpreter must then count as
// not parsed. Log setup comes first because an unknown operator is also written to the log.
TEST(PostScriptInterpreter, BadProgramsFailToParse) {
    VytTest::EnsureLog();
    struct Case {
        // A std::string rather than a pointer, since the last two programs are built at run time.
        std::string program;
        const char* message;
    };
    // The table fixes several details of the syntax: operator names are case-sensitive, a number
    // may not start with a plus sign, and blocks must be followed by if or ifelse with the
    // matching number of blocks. The 200 opening braces expect the message of the nesting limit,
    // not the one for a missing end, so the limit has to stop the parser before it reaches the end
    // of the text.
    const Case cases[] = {
        {"", "Invalid PostScript function"},
        {"1 2 add }", "Invalid PostScript function"},
        {"{ 1 2 add", "Unexpected end of PostScript function stream"},
        {"{ true { 1 }", "Unexpected end of PostScript function stream"},
        {"{ true { 1 } { 2 }", "Unexpected end of PostScript function stream"},
        {"{ 1 foo }", "Unknown operator in PostScript function"},
        {"{ true if }", "Unknown operator in PostScript function"},
        {"{ 1 2 Add }", "Unknown operator in PostScript function"},
        {"{ 1 +2 add }", "Unknown operator in PostScript function"},
        {"{ true { 1 } { 2 } if }", "Got 'if' operator with two blocks in PostScript function"},
        {"{ true { 1 } ifelse }", "Got 'ifelse' operator with one blocks in PostScript function"},
        {"{ true { 1 } dup }", "Expected if/ifelse operator in PostScript function"},
        {std::string(200, '{'), "Invalid PostScript function"},
        {nested(101), "Invalid PostScript function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        PostScriptInterpreter interpreter(c.program);
        EXPECT_EQ(failureOf([&] { interpreter.Parse(); }), c.message);
        EXPECT_FALSE(interpreter.IsParsed());
        float in = 0, out = 0;
        // Execute after a failed Parse must throw instead of running the part that was read before
        // the error.
        EXPECT_EQ(failureOf([&] { interpreter.Execute(&in, 1, &out, 1); }), "Invalid PostScript function");
    }
}

TEST(PostScriptInterpreter, NestingUpToTheLimitRuns) {
    // Together with nested(101) in the table of bad programs, this fixes the limit at exactly 100
    // levels. No arithmetic touches the input, so an exact comparison is enough.
    EXPECT_EQ(run(nested(100), {0.25f}, 1)[0], 0.25f);
}

TEST(PostScriptInterpreter, UnknownOperatorIsNamedInTheLog) {
    const std::string logPath = VytTest::EnsureLog();
    PostScriptInterpreter interpreter("{ 1 foo }");
    EXPECT_EQ(failureOf([&] { interpreter.Parse(); }), "Unknown operator in PostScript function");
    // The exception text leaves out the operator's name, so the log is the only place to find it.
    // The file is opened after Parse, which means the line must have been written out by then, and
    // it is searched rather than compared because it may hold other lines.
    std::ifstream log(logPath);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Unknown operator 'foo' in PostScript function"), std::string::npos);
}

// All of these programs parse. Their faults depend on the values on the stack, so they must
// surface in Execute.
TEST(PostScriptInterpreter, HostileProgramsFailCleanly) {
    struct Case {
        std::string program;
        int inputs;
        int outputs;
        const char* message;
    };
    const char* underflow = "Stack underflow in PostScript function";
    const char* overflow = "Stack overflow in PostScript function";
    const char* mismatch = "Type mismatch in PostScript function";
    const char* division = "Division by zero in PostScript function";
    // One hundred constants on top of the one input make 101 values, one more than the stack
    // holds.
    std::string hundredConstants = "{";
    for (int i = 0; i < 100; ++i)
        hundredConstants += " 1";
    hundredConstants += " }";
    // An operand must have the right type and also a usable value: "1 idiv" fails because the
    // input 0.5 is not integral, 2147483648.0 because it is one above the largest 32-bit integer,
    // and the square root of -1 because NaN has no integer value. The empty program asked for two
    // results underflows while its outputs are collected. Copying 51 values that are already on
    // the stack would need at least 102 places.
    const Case cases[] = {
        {"{ add }", 1, 1, underflow},
        {"{ exch }", 1, 1, underflow},
        {"{ pop exch }", 1, 1, underflow},
        {"{ pop pop }", 1, 1, underflow},
        {"{ pop dup }", 1, 1, underflow},
        {"{ -1 copy }", 1, 1, underflow},
        {"{ 2 copy }", 1, 1, underflow},
        {"{ -1 index }", 1, 1, underflow},
        {"{ 1 index }", 1, 1, underflow},
        {"{ 2 1 roll }", 1, 1, underflow},
        {"{ }", 1, 2, underflow},
        {"{ 1 0 idiv }", 1, 1, division},
        {"{ 1 0 mod }", 1, 1, division},
        {hundredConstants, 1, 1, overflow},
        {"{ 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
         "1 1 1 1 1 1 1 1 1 1 51 copy }", 1, 1, overflow},
        {"{ pop true }", 1, 1, mismatch},
        {"{ true 1 add }", 1, 1, mismatch},
        {"{ 1 idiv }", 1, 1, mismatch},
        {"{ { 1 } if }", 1, 1, mismatch},
        {"{ 1.5 1 bitshift }", 1, 1, mismatch},
        {"{ pop 7 2.5 mod }", 1, 1, mismatch},
        {"{ pop 2147483648.0 2 idiv }", 1, 1, mismatch},
        {"{ pop 1 -1 sqrt index }", 1, 1, mismatch},
        {"{ pop 1.0 true and }", 1, 1, mismatch},
        {"{ pop true 1.0 or }", 1, 1, mismatch},
        {"{ 1 true and }", 1, 1, mismatch},
        {"{ 1 true eq }", 1, 1, mismatch},
        {"{ -1 sqrt cvi }", 1, 1, mismatch},
        {"{ 2147483648.0 cvi }", 1, 1, mismatch},
        {"{ -3000000000.0 cvi }", 1, 1, mismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        PostScriptInterpreter interpreter(c.program);
        // A parse failure here would make Execute report a different message, so it is ruled out
        // first.
        ASSERT_NO_THROW(interpreter.Parse());
        std::vector<float> in(c.inputs, 0.5f), out(c.outputs);
        EXPECT_EQ(failureOf([&] { interpreter.Execute(in.data(), c.inputs, out.data(), c.outputs); }), c.message);
    }
}

TEST(PostScriptInterpreter, TooManyInputsOverflow) {
    PostScriptInterpreter interpreter("{ }");
    interpreter.Parse();
    // The inputs alone fill the stack, as the program is empty: 101 must fail and 100 must fit.
    // The second call uses the same interpreter, so it also shows that a failed execution leaves
    // it usable.
    std::vector<float> in(101), out(1);
    EXPECT_EQ(failureOf([&] { interpreter.Execute(in.data(), 101, out.data(), 1); }),
              "Stack overflow in PostScript function");
    EXPECT_NO_THROW(interpreter.Execute(in.data(), 100, out.data(), 1));
}

TEST(PostScriptInterpreter, EachExecutionStartsWithAnEmptyStack) {
    PostScriptInterpreter interpreter("{ dup dup }");
    interpreter.Parse();
    // Each run leaves three values and takes two. If the third stayed behind, the stack of 100
    // would overflow before the loop reached its hundredth run, so 200 runs are enough to notice.
    for (int i = 0; i < 200; ++i) {
        float in = static_cast<float>(i), out[2] = {0, 0};
        interpreter.Execute(&in, 1, out, 2);
        EXPECT_EQ(out[0], in);
        EXPECT_EQ(out[1], in);
    }
}
