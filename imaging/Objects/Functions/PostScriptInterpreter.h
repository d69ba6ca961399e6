#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZRN {

// Runs programs of the PostScript calculator language (the body of a type 4
// function). The text is parsed once into a flat code array; each execution
// runs that code on a stack of its own, so one parsed program can serve any
// number of evaluations.
//
// Programs come from input files: every operator checks the stack, integer
// arithmetic wraps without undefined behaviour, and block nesting is bounded,
// so no program can crash the process - it fails with an exception instead.
class PostScriptInterpreter {
public:
    // The operand stack never holds more entries than this.
    static constexpr int MaxStackDepth = 100;
    // Deepest nesting of blocks, the outermost block counting as 1.
    static constexpr int MaxBlockDepth = 100;

    // Operator codes of the code array: the 40 named operators in this order,
    // then the two conditionals and the end of a block.
    enum OperatorCode : int32_t {
        OpAbs, OpAdd, OpAnd, OpAtan, OpBitshift, OpCeiling, OpCopy, OpCos, OpCvi, OpCvr,
        OpDiv, OpDup, OpEq, OpExch, OpExp, OpFalse, OpFloor, OpGe, OpGt, OpIdiv,
        OpIndex, OpLe, OpLt, OpLn, OpLog, OpMod, OpMul, OpNe, OpNeg, OpNot,
        OpOr, OpPop, OpRoll, OpRound, OpSin, OpSqrt, OpSub, OpTrue, OpTruncate, OpXor,
        OpIf, OpIfElse, OpEndBlock
    };
    static constexpr int NamedOperatorCount = 40;

    explicit PostScriptInterpreter(std::string text);

    // Turns the whole program into code. Fails with "Invalid PostScript
    // function" (no opening brace, blocks nested too deep), "Unexpected end of
    // PostScript function stream", "Unknown operator in PostScript function"
    // and the three messages of badly formed conditionals.
    void Parse();
    bool IsParsed() const { return m_parsed; }

    // Pushes the inputs as reals (the last one on top), runs the program and
    // takes the outputs from the top of the stack (the top entry is the last
    // output). Fails with "Invalid PostScript function" when the program was
    // not parsed, and with the stack, type and division messages of the
    // operators.
    void Execute(const float* inputs, int inputCount, float* outputs, int outputCount) const;

private:
    enum CodeKind : int32_t { CodeInteger = 1, CodeReal = 2, CodeOperator = 3, CodeJump = 4 };
    struct CodeEntry {
        int32_t kind;
        union {
            int32_t integer; // integer constant, operator code or jump target
            float real;
        };
    };

    enum StackKind : int32_t { StackBoolean = 0, StackInteger = 1, StackReal = 2 };
    struct StackEntry {
        int32_t kind;
        union {
            int32_t integer; // also a boolean: 0 or 1
            float real;
        };
    };
    struct Stack {
        StackEntry entries[MaxStackDepth];
        int size;
    };

    std::string_view nextToken();
    void parseCode(int depth);
    void append(int32_t kind, int32_t value);
    void exec(Stack& stack) const;

    std::string m_text;
    size_t m_position = 0;
    std::vector<CodeEntry> m_code;
    bool m_parsed = false;
};

} // namespace ZRN
