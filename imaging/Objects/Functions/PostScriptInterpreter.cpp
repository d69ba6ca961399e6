/*
 * Compiles a PostScript calculator program to a flat list of code entries and runs it on a
 * bounded, typed stack. Parse must succeed before Execute: it drives nextToken and the recursive
 * parseCode, which turn the text into m_code, with conditional blocks laid out inline and their
 * jump targets stored as indexes. Execute is const and builds a new stack for each run, pushes the
 * inputs, lets exec walk m_code and pops the outputs. exec relies on the indexes and block
 * structure that parseCode produced, so a change to the layout has to be made in both.
 */
#include "imaging/Objects/Functions/PostScriptInterpreter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace ZRN {

namespace {

// A name's index here is the opcode that parseCode stores and exec switches on, so the order has
// to match the Op constants. The words if and ifelse are absent because parseCode handles them
// after a block; on their own they count as unknown operators.
constexpr const char* OperatorNames[PostScriptInterpreter::NamedOperatorCount] = {
    "abs", "add", "and", "atan", "bitshift", "ceiling", "copy", "cos", "cvi", "cvr",
    "div", "dup", "eq", "exch", "exp", "false", "floor", "ge", "gt", "idiv",
    "index", "le", "lt", "ln", "log", "mod", "mul", "ne", "neg", "not",
    "or", "pop", "roll", "round", "sin", "sqrt", "sub", "true", "truncate", "xor"};

constexpr double DegreesPerRadian = 57.29577951308232;

// The "C" locale's classes, whatever the process locale is.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// There is no exponent letter, so 1e5 splits into the number 1 and the word e5, which is no
// operator. A minus is accepted at any place in the token, and the parse functions stop at one
// that does not lead.
bool isNumberChar(char c) {
    return isDigit(c) || c == '.' || c == '-';
}

// Like atoi on the token: an optional minus, then the leading digits; a value
// beyond the 32-bit range saturates instead of wrapping.
int32_t parseInteger(std::string_view token) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && token[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t value = 0;
    for (; i < token.size() && isDigit(token[i]); ++i) {
        value = value * 10 + (token[i] - '0');
        // Capping after each digit keeps the 64-bit value from overflowing on long tokens. The cap
        // is 2147483648, one above INT32_MAX, so that -2147483648 comes out exact while the
        // positive form is clamped to 2147483647.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Like atof on the token: the longest leading decimal number, 0 when there is
// none; values beyond the float range become infinities.
float parseReal(std::string_view token) {
    double value = 0;
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    // This error covers both too large and too small, and from_chars leaves value unchanged, so
    // the digits have to tell the two apart.
    if (result.ec == std::errc::result_out_of_range) {
        // Without exponents only a nonzero digit before the point can overflow.
        bool negative = token[0] == '-';
        bool large = false;
        for (char c : token.substr(negative ? 1 : 0)) {
            if (c == '.' || c == '-')
                break;
            // A 1 followed by 400 zeros is large; a tiny fraction such as 0.000...1 stops at the
            // point with only zeros seen and becomes 0.
            if (c != '0')
                large = true;
        }
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative)
            value = -value;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    // Converting a double beyond the float range is undefined in C++, so the infinity is chosen
    // before the cast.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// NaN fails both range tests; both bounds are exact in float.
bool isIntegral(float value) {
    return value >= -2147483648.0f && value < 2147483648.0f && std::trunc(value) == value;
}

// Two's complement wrapping without signed overflow.
int32_t wrap(uint32_t value) {
    int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

} // namespace

PostScriptInterpreter::PostScriptInterpreter(std::string text) : m_text(std::move(text)) {}

// Returns the next token as a view into m_text, or an empty view at the end of the text. A brace
// is a token by itself, number characters form one run and letters and digits another, so {dup-1}
// yields {, dup, -1 and }. At least one character is consumed per token, even for an unexpected
// one, so parsing advances.
std::string_view PostScriptInterpreter::nextToken() {
    const size_t length = m_text.size();
    for (;;) {
        while (m_position < length && isSpace(m_text[m_position]))
            ++m_position;
        if (m_position >= length || m_text[m_position] != '%')
            break;
        while (m_position < length && m_text[m_position] != '\n' && m_text[m_position] != '\r')
            ++m_position;
        if (m_position < length)
            ++m_position;
    }
    if (m_position >= length)
        return std::string_view();
    const size_t start = m_position;
    const char first = m_text[m_position++];
    if (first != '{' && first != '}') {
        if (isNumberChar(first)) {
            while (m_position < length && isNumberChar(m_text[m_position]))
                ++m_position;
        } else {
            while (m_position < length && isAlnum(m_text[m_position]))
                ++m_position;
        }
    }
    return std::string_view(m_text).substr(start, m_position - start);
}

void PostScriptInterpreter::append(int32_t kind, int32_t value) {
    CodeEntry entry;
    entry.kind = kind;
    entry.integer = value;
    m_code.push_back(entry);
}

// m_parsed is cleared first and set last, so a failed parse leaves Execute refusing to run. Text
// after the outermost closing brace is not read.
void PostScriptInterpreter::Parse() {
    VYT_TRY {
        m_parsed = false;
        m_position = 0;
        m_code.clear();
        if (nextToken() != "{")
            VYT_THROW("Invalid PostScript function");
        parseCode(1);
        m_parsed = true;
    }
    VYT_CATCH
}

// Expects the opening brace to have been read already and consumes everything up to and including
// the matching closing brace. Appends the block's entries to m_code, ending with OpEndBlock. The
// depth is 1 for the program itself and grows by one per nested block.
void PostScriptInterpreter::parseCode(int depth) {
    VYT_TRY {
        // Execution descends one level per nested block: the bound keeps
        // hostile programs from exhausting the native stack.
        if (depth > MaxBlockDepth)
            VYT_THROW("Invalid PostScript function");
        for (;;) {
            std::string_view token = nextToken();
            if (token.empty())
                VYT_THROW("Unexpected end of PostScript function stream");
            if (isNumberChar(token[0])) {
                // A point makes the number a real, so 1. and 1 differ in kind, which later selects
                // real or integer arithmetic.
                if (token.find('.') != std::string_view::npos) {
                    CodeEntry entry;
                    entry.kind = CodeReal;
                    entry.real = parseReal(token);
                    m_code.push_back(entry);
                } else {
                    append(CodeInteger, parseInteger(token));
                }
            } else if (token == "}") {
                append(CodeOperator, OpEndBlock);
                return;
            } else if (token == "{") {
                // Operator, else-block target and continuation, filled in
                // once the blocks are known.
                const size_t head = m_code.size();
                // The head is addressed by index because the nested calls grow m_code and can move
                // its storage. For { dup 0 lt { neg } if } it sits at 3 to 5, neg is at 6, its
                // OpEndBlock at 7, and the continuation is 8, the end of the program.
                append(CodeOperator, OpIf);
                append(CodeJump, 0);
                append(CodeJump, 0);
                parseCode(depth + 1);
                token = nextToken();
                if (token.empty())
                    VYT_THROW("Unexpected end of PostScript function stream");
                // -1 means no second block; a real target cannot be that low since the head comes
                // before it.
                int32_t elseBlock = -1;
                if (token == "{") {
                    elseBlock = static_cast<int32_t>(m_code.size());
                    parseCode(depth + 1);
                    token = nextToken();
                    if (token.empty())
                        VYT_THROW("Unexpected end of PostScript function stream");
                }
                if (token == "if") {
                    if (elseBlock >= 0)
                        VYT_THROW("Got 'if' operator with two blocks in PostScript function");
                    m_code[head].integer = OpIf;
                } else if (token == "ifelse") {
                    if (elseBlock < 0)
                        VYT_THROW("Got 'ifelse' operator with one blocks in PostScript function");
                    m_code[head].integer = OpIfElse;
                    m_code[head + 1].integer = elseBlock;
                } else {
                    VYT_THROW("Expected if/ifelse operator in PostScript function");
                }
                // Both branches continue at the entry that will be appended next.
                m_code[head + 2].integer = static_cast<int32_t>(m_code.size());
            } else {
                const auto found = std::find(std::begin(OperatorNames), std::end(OperatorNames), token);
                if (found == std::end(OperatorNames)) {
                    // The view has no terminating zero, which %s needs.
                    const std::string word(token);
                    LOG_TRACE("Unknown operator '%s' in PostScript function", word.c_str());
                    VYT_THROW("Unknown operator in PostScript function");
                }
                append(CodeOperator, static_cast<int32_t>(found - std::begin(OperatorNames)));
            }
        }
    }
    VYT_CATCH
}

// Inputs are pushed in order, so the last one is on top when the program starts. Values the
// program leaves below the wanted outputs are ignored. An exception while popping can leave some
// outputs already written.
void PostScriptInterpreter::Execute(const float* inputs, int inputCount, float* outputs, int outputCount) const {
    VYT_TRY {
        if (!m_parsed)
            VYT_THROW("Invalid PostScript function");
        Stack stack;
        stack.size = 0;
        for (int i = 0; i < inputCount; ++i) {
            if (stack.size >= MaxStackDepth)
                VYT_THROW("Stack overflow in PostScript function");
            stack.entries[stack.size].kind = StackReal;
            stack.entries[stack.size].real = inputs[i];
            ++stack.size;
        }
        exec(stack);
        for (int k = outputCount - 1; k >= 0; --k) {
            if (stack.size == 0)
                VYT_THROW("Stack underflow in PostScript function");
            // Popping starts at the last output: a program that leaves 0.1 0.2 0.3 with 0.3 on top
            // fills outputs[2] first, then outputs[1] and outputs[0].
            const StackEntry& entry = stack.entries[--stack.size];
            if (entry.kind == StackBoolean)
                VYT_THROW("Type mismatch in PostScript function");
            outputs[k] = entry.kind == StackInteger ? static_cast<float>(entry.integer) : entry.real;
        }
    }
    VYT_CATCH
}

// Operand access inside exec. They are macros so that every failure is raised
// from exec itself and the loop keeps the stack size in a local.
#define PS_UNDERFLOW() VYT_THROW("Stack underflow in PostScript function")
#define PS_OVERFLOW() VYT_THROW("Stack overflow in PostScript function")
#define PS_MISMATCH() VYT_THROW("Type mismatch in PostScript function")
#define PS_NEED(count) \
    do { if (sp < (count)) PS_UNDERFLOW(); } while (0)
// Takes either kind of number as a float, so an integer above 16777216 can lose its last digits;
// operators that keep integers exact test PS_TOP_INTEGERS first. A boolean is a mismatch.
#define PS_TAKE_NUMBER(var) \
    do { \
        if (sp == 0) PS_UNDERFLOW(); \
        const StackEntry& taken_ = st[--sp]; \
        if (taken_.kind == StackReal) var = taken_.real; \
        else if (taken_.kind == StackInteger) var = static_cast<float>(taken_.integer); \
        else PS_MISMATCH(); \
    } while (0)
#define PS_TAKE_KIND(var, wanted) \
    do { \
        if (sp == 0) PS_UNDERFLOW(); \
        const StackEntry& taken_ = st[--sp]; \
        if (taken_.kind != (wanted)) PS_MISMATCH(); \
        var = taken_.integer; \
    } while (0)
// An integer, or a real with an integral value in the 32-bit range (what
// floor and the like leave of a real): PDF readers take both where an
// integer is required.
#define PS_TAKE_INTEGER(var) \
    do { \
        if (sp == 0) PS_UNDERFLOW(); \
        const StackEntry& taken_ = st[--sp]; \
        if (taken_.kind == StackInteger) var = taken_.integer; \
        else if (taken_.kind == StackReal && isIntegral(taken_.real)) var = static_cast<int32_t>(taken_.real); \
        else PS_MISMATCH(); \
    } while (0)
#define PS_TAKE_BOOLEAN(var) PS_TAKE_KIND(var, StackBoolean)
#define PS_PUSH(entryKind, field, value) \
    do { \
        if (sp >= MaxStackDepth) PS_OVERFLOW(); \
        st[sp].kind = (entryKind); \
        st[sp].field = (value); \
        ++sp; \
    } while (0)
#define PS_PUSH_REAL(value) PS_PUSH(StackReal, real, static_cast<float>(value))
#define PS_PUSH_INTEGER(value) PS_PUSH(StackInteger, integer, (value))
#define PS_PUSH_BOOLEAN(value) PS_PUSH(StackBoolean, integer, (value) ? 1 : 0)
// Looks at the top one or two entries without popping, for a count of 1 or 2 only. With too few
// entries it is false, which sends the operator to the popping branch, where the underflow is
// raised.
#define PS_TOP_INTEGERS(count) (sp >= (count) && st[sp - 1].kind == StackInteger && ((count) == 1 || st[sp - 2].kind == StackInteger))
#define PS_TOP_BOOLEANS(count) (sp >= (count) && st[sp - 1].kind == StackBoolean && ((count) == 1 || st[sp - 2].kind == StackBoolean))
#define PS_TOP_NUMBERS() (sp >= 2 && st[sp - 1].kind != StackBoolean && st[sp - 2].kind != StackBoolean)

// Runs from entry 0 until the OpEndBlock that closes the program. Jump targets lie ahead of the
// entry that jumps, so pc only grows, each entry runs at most once and the run is bounded by the
// length of m_code. stack.size is written back only on a normal return; after an exception Execute
// drops the whole stack.
void PostScriptInterpreter::exec(Stack& stack) const {
    VYT_TRY {
        StackEntry* st = stack.entries;
        int sp = stack.size;
        const CodeEntry* code = m_code.data();
        // Where each open conditional block continues; parsing bounds the
        // nesting, so the outermost block plus MaxBlockDepth levels suffice.
        int32_t returns[MaxBlockDepth + 1];
        int depth = 0;
        int32_t pc = 0;
        for (;;) {
            const CodeEntry& entry = code[pc];
            if (entry.kind == CodeInteger) {
                PS_PUSH_INTEGER(entry.integer);
                ++pc;
                continue;
            }
            if (entry.kind == CodeReal) {
                PS_PUSH_REAL(entry.real);
                ++pc;
                continue;
            }
            // CodeJump entries do not reach this switch, since a conditional steps over the two
            // behind it.
            switch (entry.integer) {
            case OpAbs:
                if (PS_TOP_INTEGERS(1)) {
                    // Negating in unsigned arithmetic avoids signed overflow: -2147483648 maps to
                    // itself.
                    const uint32_t v = static_cast<uint32_t>(st[sp - 1].integer);
                    st[sp - 1].integer = wrap(st[sp - 1].integer < 0 ? 0u - v : v);
                } else {
                    float a;
                    PS_TAKE_NUMBER(a);
                    PS_PUSH_REAL(std::fabs(a));
                }
                break;
            case OpAdd:
                // Two integers are added in place and stay an integer, exact beyond what a float
                // can hold; any other pair of numbers gives a real, such as 1 2.5 add giving 3.5.
                // sub and mul follow the same pattern.
                if (PS_TOP_INTEGERS(2)) {
                    st[sp - 2].integer = wrap(uint32_t(st[sp - 2].integer) + uint32_t(st[sp - 1].integer));
                    --sp;
                } else {
                    float a, b;
                    PS_TAKE_NUMBER(b);
                    PS_TAKE_NUMBER(a);
                    PS_PUSH_REAL(a + b);
                }
                break;
            case OpAnd:
            case OpOr:
            case OpXor: {
                const int op = entry.integer;
                int32_t a, b;
                // Two booleans combine logically, two integers bit by bit: for 12 and 10, and
                // gives 8, or gives 14, xor gives 6. A boolean paired with a number fails in
                // PS_TAKE_INTEGER.
                if (PS_TOP_BOOLEANS(2)) {
                    PS_TAKE_BOOLEAN(b);
                    PS_TAKE_BOOLEAN(a);
                    PS_PUSH_BOOLEAN(op == OpAnd ? (a && b) : op == OpOr ? (a || b) : (a != b));
                } else {
                    PS_TAKE_INTEGER(b);
                    PS_TAKE_INTEGER(a);
                    PS_PUSH_INTEGER(op == OpAnd ? (a & b) : op == OpOr ? (a | b) : (a ^ b));
                }
                break;
            }
            case OpAtan: {
                float num, den;
                PS_TAKE_NUMBER(den);
                PS_TAKE_NUMBER(num);
                double angle = 0;
                if (num != 0 || den != 0) {
                    // atan2 gives -180 to 180 degrees, and negative angles get a full turn added:
                    // -1 0 atan is -90, then 270.
                    angle = std::atan2(double(num), double(den)) * DegreesPerRadian;
                    if (angle < 0)
                        angle += 360;
                }
                float result = static_cast<float>(angle);
                // A tiny negative angle would round up to a full turn.
                if (result >= 360.0f)
                    result = 0.0f;
                PS_PUSH_REAL(result);
                break;
            }
            case OpBitshift: {
                int32_t n, s;
                PS_TAKE_INTEGER(s);
                PS_TAKE_INTEGER(n);
                const uint32_t bits = static_cast<uint32_t>(n);
                uint32_t result = bits;
                // Shifts of 32 or more are undefined in C++ and are answered with 0 here. A right
                // shift fills with zero bits because bits is unsigned, and testing s <= -32 first
                // keeps -s from overflowing.
                if (s > 0)
                    result = s >= 32 ? 0 : bits << s;
                else if (s < 0)
                    result = s <= -32 ? 0 : bits >> -s;
                PS_PUSH_INTEGER(wrap(result));
                break;
            }
            case OpCeiling:
            case OpFloor:
            case OpRound:
            case OpTruncate:
                if (!PS_TOP_INTEGERS(1)) {
                    const int op = entry.integer;
                    float a;
                    PS_TAKE_NUMBER(a);
                    PS_PUSH_REAL(op == OpCeiling ? std::ceil(a)
                                 : op == OpFloor ? std::floor(a)
                                 : op == OpRound ? std::round(a)
                                                 : std::trunc(a));
                }
                break;
            case OpCopy: {
                int32_t k;
                PS_TAKE_INTEGER(k);
                // k has been popped, so sp counts only the entries below it. 1 2 3 2 copy leaves 1
                // 2 3 2 3, and 0 copy leaves the stack as it was.
                if (k < 0 || k > sp)
                    PS_UNDERFLOW();
                if (k > MaxStackDepth - sp)
                    PS_OVERFLOW();
                std::copy(st + sp - k, st + sp, st + sp);
                sp += k;
                break;
            }
            case OpCos:
            case OpSin: {
                const int op = entry.integer;
                float a;
                PS_TAKE_NUMBER(a);
                const double radians = double(a) / DegreesPerRadian;
                PS_PUSH_REAL(op == OpCos ? std::cos(radians) : std::sin(radians));
                break;
            }
            case OpCvi:
                if (!PS_TOP_INTEGERS(1)) {
                    float a;
                    PS_TAKE_NUMBER(a);
                    // NaN fails both tests; both bounds are exact in float.
                    if (!(a >= -2147483648.0f && a < 2147483648.0f))
                        PS_MISMATCH();
                    // The cast drops the fraction toward zero: -47.8 becomes -47.
                    PS_PUSH_INTEGER(static_cast<int32_t>(a));
                }
                break;
            case OpCvr:
                if (!(sp > 0 && st[sp - 1].kind == StackReal)) {
                    float a;
                    PS_TAKE_NUMBER(a);
                    PS_PUSH_REAL(a);
                }
                break;
            case OpDiv: {
                float a, b;
                PS_TAKE_NUMBER(b);
                PS_TAKE_NUMBER(a);
                // The result is a real even for two integers: 3 2 div gives 1.5, where idiv gives
                // 1.
                PS_PUSH_REAL(a / b);
                break;
            }
            case OpDup:
                PS_NEED(1);
                if (sp >= MaxStackDepth)
                    PS_OVERFLOW();
                st[sp] = st[sp - 1];
                ++sp;
                break;
            case OpEq:
            case OpNe: {
                bool equal;
                // Integers are compared as integers because 16777216 and 16777217 are the same
                // float. A mixed pair is compared as floats, so 4 4.0 eq is true, and a boolean
                // against a number is a mismatch.
                if (PS_TOP_INTEGERS(2)) {
                    equal = st[sp - 2].integer == st[sp - 1].integer;
                    sp -= 2;
                } else if (PS_TOP_NUMBERS()) {
                    float a, b;
                    PS_TAKE_NUMBER(b);
                    PS_TAKE_NUMBER(a);
                    equal = a == b;
                } else {
                    int32_t a, b;
                    PS_TAKE_BOOLEAN(b);
                    PS_TAKE_BOOLEAN(a);
                    equal = a == b;
                }
                PS_PUSH_BOOLEAN(entry.integer == OpEq ? equal : !equal);
                break;
            }
            case OpExch:
                PS_NEED(2);
                std::swap(st[sp - 1], st[sp - 2]);
                break;
            case OpExp: {
                float a, b;
                PS_TAKE_NUMBER(b);
                PS_TAKE_NUMBER(a);
                PS_PUSH_REAL(std::pow(double(a), double(b)));
                break;
            }
            case OpFalse:
                PS_PUSH_BOOLEAN(false);
                break;
            case OpTrue:
                PS_PUSH_BOOLEAN(true);
                break;
            case OpGe:
            case OpGt:
            case OpLe:
            case OpLt: {
                const int op = entry.integer;
                int order; // -1, 0 or 1 for a < b, a == b, a > b; 2 unordered
                if (PS_TOP_INTEGERS(2)) {
                    const int32_t b = st[--sp].integer;
                    const int32_t a = st[--sp].integer;
                    order = a < b ? -1 : a > b ? 1 : 0;
                } else {
                    float a, b;
                    PS_TAKE_NUMBER(b);
                    PS_TAKE_NUMBER(a);
                    // NaN fails all three comparisons and gets 2, which makes ge, gt, le and lt
                    // false alike.
                    order = a < b ? -1 : a > b ? 1 : a == b ? 0 : 2;
                }
                const bool result = op == OpGe   ? (order == 0 || order == 1)
                                    : op == OpGt ? order == 1
                                    : op == OpLe ? (order == 0 || order == -1)
                                                 : order == -1;
                PS_PUSH_BOOLEAN(result);
                break;
            }
            case OpIdiv:
            case OpMod: {
                const int op = entry.integer;
                int32_t a, b;
                PS_TAKE_INTEGER(b);
                PS_TAKE_INTEGER(a);
                if (b == 0)
                    VYT_THROW("Division by zero in PostScript function");
                // Division truncates toward zero and the remainder takes the sign of the dividend:
                // -5 3 idiv gives -1 and -5 3 mod gives -2.
                int32_t result;
                if (b == -1) // the one quotient that overflows: INT_MIN / -1
                    result = op == OpIdiv ? wrap(0u - uint32_t(a)) : 0;
                else
                    result = op == OpIdiv ? a / b : a % b;
                PS_PUSH_INTEGER(result);
                break;
            }
            case OpIndex: {
                int32_t k;
                PS_TAKE_INTEGER(k);
                if (k < 0 || k >= sp)
                    PS_UNDERFLOW();
                // k counts down from the top, 0 being the top itself: 10 20 30 1 index pushes 20.
                // No depth test is needed because popping k freed the slot.
                st[sp] = st[sp - 1 - k];
                ++sp;
                break;
            }
            case OpLn:
            case OpLog:
            case OpSqrt: {
                const int op = entry.integer;
                float a;
                PS_TAKE_NUMBER(a);
                PS_PUSH_REAL(op == OpLn ? std::log(double(a)) : op == OpLog ? std::log10(double(a)) : std::sqrt(double(a)));
                break;
            }
            case OpMul:
                if (PS_TOP_INTEGERS(2)) {
                    st[sp - 2].integer = wrap(uint32_t(st[sp - 2].integer) * uint32_t(st[sp - 1].integer));
                    --sp;
                } else {
                    float a, b;
                    PS_TAKE_NUMBER(b);
                    PS_TAKE_NUMBER(a);
                    PS_PUSH_REAL(a * b);
                }
                break;
            case OpNeg:
                if (PS_TOP_INTEGERS(1)) {
                    st[sp - 1].integer = wrap(0u - uint32_t(st[sp - 1].integer));
                } else {
                    float a;
                    PS_TAKE_NUMBER(a);
                    PS_PUSH_REAL(-a);
                }
                break;
            case OpNot:
                if (PS_TOP_BOOLEANS(1)) {
                    // The field holds 0 or 1, so this swaps the two; an integer has its bits
                    // inverted instead, 52 becoming -53.
                    st[sp - 1].integer = !st[sp - 1].integer;
                } else {
                    int32_t a;
                    PS_TAKE_INTEGER(a);
                    PS_PUSH_INTEGER(~a);
                }
                break;
            case OpPop:
                PS_NEED(1);
                --sp;
                break;
            case OpRoll: {
                int32_t k, j;
                PS_TAKE_INTEGER(j);
                PS_TAKE_INTEGER(k);
                // Leaving here also keeps the remainder below from dividing by zero.
                if (k < 1)
                    break;
                if (k > sp)
                    PS_UNDERFLOW();
                int32_t shift = j % k;
                if (shift < 0)
                    shift += k;
                // A positive j moves entries toward the top: with a b c on the stack, 3 1 roll
                // gives c a b, while 3 -1 roll has a shift of 2 and gives b c a.
                std::rotate(st + sp - k, st + sp - shift, st + sp);
                break;
            }
            case OpSub:
                if (PS_TOP_INTEGERS(2)) {
                    st[sp - 2].integer = wrap(uint32_t(st[sp - 2].integer) - uint32_t(st[sp - 1].integer));
                    --sp;
                } else {
                    float a, b;
                    PS_TAKE_NUMBER(b);
                    PS_TAKE_NUMBER(a);
                    PS_PUSH_REAL(a - b);
                }
                break;
            case OpIf:
            case OpIfElse: {
                int32_t condition;
                PS_TAKE_BOOLEAN(condition);
                // The continuation is saved before the branch is chosen, so the end of either
                // block finds it. An if whose condition is false has no block to run and takes it
                // straight back.
                returns[depth++] = code[pc + 2].integer;
                if (condition)
                    pc += 3;
                else if (entry.integer == OpIfElse)
                    pc = code[pc + 1].integer;
                else
                    pc = returns[--depth];
                continue;
            }
            case OpEndBlock:
                if (depth == 0) {
                    stack.size = sp;
                    return;
                }
                pc = returns[--depth];
                continue;
            }
            ++pc;
        }
    }
    VYT_CATCH
}

} // namespace ZRN
