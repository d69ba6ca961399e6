#include "imaging/Objects/Function.h"

#include "common/Exception.h"
#include "common/IHashProcessor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <cstring>

namespace ZRN {

Function::Function(int type) : m_type(type) {}

void Function::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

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

void Function::HashText(CommonUtils::IHashProcessor& hash, const std::string& text) {
    hash.update(text.data(), static_cast<int>(text.size()));
}

void Function::HashInteger(CommonUtils::IHashProcessor& hash, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    hash.update(bytes, 4);
}

void Function::HashFloat(CommonUtils::IHashProcessor& hash, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    HashInteger(hash, bits);
}

void Function::HashFloats(CommonUtils::IHashProcessor& hash, const std::vector<float>& values) {
    for (float value : values)
        HashFloat(hash, value);
}

void Function::HashIntegers(CommonUtils::IHashProcessor& hash, const std::vector<int32_t>& values) {
    for (int32_t value : values)
        HashInteger(hash, value);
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
