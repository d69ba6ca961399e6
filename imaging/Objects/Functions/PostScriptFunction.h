#pragma once

#include "imaging/Objects/Function.h"

#include <memory>

namespace PDF {
class DataSource;
}

namespace ZRN {

class PostScriptInterpreter;

// PDF function type 4: a program of the PostScript calculator language,
// parsed at the first evaluation and kept until a field changes.
class PostScriptFunction : public Function {
public:
    PostScriptFunction();
    ~PostScriptFunction() override;
    static std::shared_ptr<PostScriptFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Runs the program on each group of inputs and limits each output to its
    // Range pair. Fails with the interpreter's messages; a function without a
    // program fails with "Invalid PostScript function". A program that does
    // not parse is parsed again at the next evaluation.
    void Evaluate(const float* inputs, float* outputs, int count) override;

    const std::shared_ptr<PDF::DataSource>& GetProgram() const { return m_program; }
    // Drops the parsed program: the next evaluation runs the new one.
    void SetProgram(const std::shared_ptr<PDF::DataSource>& program);

protected:
    void CalcGlobalResourceID() override;
    void discardDerived() override;

private:
    void prepare();

    std::shared_ptr<PDF::DataSource> m_program;
    std::unique_ptr<PostScriptInterpreter> m_interpreter;
};

} // namespace ZRN
