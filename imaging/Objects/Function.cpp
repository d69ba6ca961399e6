/*
 * Keeps the Domain and Range pairs that the concrete function types share, and the steps those
 * types have in common. Changing either field also calls ResetGlobalResourceID and the virtual
 * discardDerived, so that a subclass drops what it built from the old values. Evaluation belongs
 * to the subclasses; the version here writes no outputs.
 */
#include "imaging/Objects/Function.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"

namespace ZRN {

Function::Function(int type) : m_type(type) {}

void Function::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// A source that is not a Function leaves the pairs alone, and m_type keeps the value given at
// construction.
void Function::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const Function* other = dynamic_cast<const Function*>(source);
        if (!other)
            return;
        m_domain = other->m_domain;
        m_range = other->m_range;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

// Two numbers make a pair and an odd last one is ignored: 5 entries count as 2 inputs.
int Function::GetInputsCount() const {
    return static_cast<int>(m_domain.size() / 2);
}

int Function::GetOutputsCount() const {
    return static_cast<int>(m_range.size() / 2);
}

void Function::Evaluate(const float*, float*, int) {}

void Function::SetDomain(const std::vector<float>& domain) {
    VYT_TRY {
        m_domain = domain;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

void Function::SetRange(const std::vector<float>& range) {
    VYT_TRY {
        m_range = range;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

std::vector<uint8_t> Function::DecodedBytes(const std::shared_ptr<PDF::DataSource>& source) {
    VYT_TRY {
        std::shared_ptr<PDF::MemoryDataSource> decoded = PDF::MemoryDataSource::Create();
        PDF::DataSourceDecoder().Decode(source, decoded);
        std::vector<uint8_t> bytes;
        decoded->SwapData(bytes);
        return bytes;
    }
    VYT_CATCH
}

} // namespace ZRN
