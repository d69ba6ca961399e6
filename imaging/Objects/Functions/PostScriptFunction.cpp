/*
 * Runs a calculator program stored in a data source. The first Evaluate finds no interpreter and
 * calls prepare, which decodes the program, parses it and keeps the result in m_interpreter for
 * later calls. SetProgram, copyContentFrom and the base setters drop it through discardDerived, so
 * the parsed form does not outlast the program it came from.
 */
#include "imaging/Objects/Functions/PostScriptFunction.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Objects/Functions/PostScriptInterpreter.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"

#include <algorithm>

namespace ZRN {

PostScriptFunction::PostScriptFunction() : Function(4) {}

// Defined here, where PostScriptInterpreter is complete, since the header only declares it and
// unique_ptr needs the full type to delete it.
PostScriptFunction::~PostScriptFunction() = default;

std::shared_ptr<PostScriptFunction> PostScriptFunction::Create() {
    VYT_TRY {
        return std::make_shared<PostScriptFunction>();
    }
    VYT_CATCH
}

void PostScriptFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> PostScriptFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<PostScriptFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// With share the copy points at the same data source; otherwise it gets its own through Copy. The
// parsed interpreter is not copied, so the copy parses the program at its own first evaluation.
void PostScriptFunction::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Function::copyContentFrom(source, share);
        const PostScriptFunction* other = dynamic_cast<const PostScriptFunction*>(source);
        if (!other)
            return;
        if (share || !other->m_program)
            m_program = other->m_program;
        else
            m_program = PDF::ObjectCast<PDF::DataSource>(other->m_program->Copy());
        discardDerived();
    }
    VYT_CATCH
}

void PostScriptFunction::prepare() {
    if (!m_program)
        VYT_THROW("Invalid PostScript function");
    std::vector<uint8_t> bytes = DecodedBytes(m_program);
    // The program text ends at the first zero byte, or at the end of the data when there is none.
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    auto interpreter = std::make_unique<PostScriptInterpreter>(std::string(bytes.begin(), end));
    interpreter->Parse();
    // Assigned only after Parse has succeeded; if that throws, m_interpreter stays null and
    // Evaluate cannot run a half-built program.
    m_interpreter = std::move(interpreter);
}

void PostScriptFunction::discardDerived() {
    m_interpreter.reset();
}

void PostScriptFunction::Evaluate(const float* inputs, float* outputs, int count) {
    VYT_TRY {
        if (!m_interpreter)
            prepare();
        const int inputCount = GetInputsCount();
        const int outputCount = GetOutputsCount();
        for (int n = 0; n < count; ++n) {
            m_interpreter->Execute(inputs, inputCount, outputs, outputCount);
            for (int k = 0; k < outputCount; ++k) {
                // outputCount is half the size of m_range, so both bounds of pair k exist.
                if (outputs[k] < m_range[2 * k])
                    outputs[k] = m_range[2 * k];
                else if (outputs[k] > m_range[2 * k + 1])
                    outputs[k] = m_range[2 * k + 1];
            }
            inputs += inputCount;
            outputs += outputCount;
        }
    }
    VYT_CATCH
}

void PostScriptFunction::SetProgram(const std::shared_ptr<PDF::DataSource>& program) {
    VYT_TRY {
        m_program = program;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

void PostScriptFunction::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("PostScriptFunction").Floats(m_domain).Floats(m_range);
        if (m_program)
            input.Text(m_program->GetDigest());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
