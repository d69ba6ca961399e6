#pragma once

// Helpers shared by the function tests: exception messages, identifiers
// computed independently of the classes, and small exponential functions.

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Filter.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VytTest {

// The message of the exception that `action` raises, or "" when none.
inline std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return std::string();
}

// Builds the digest of a resource identifier byte by byte: numbers as four
// bytes, least significant first.
class IdBytes {
public:
    IdBytes& Text(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    IdBytes& Int(int32_t value) {
        uint32_t bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    IdBytes& Float(float value) {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return Int(bits);
    }
    IdBytes& Floats(const std::vector<float>& values) {
        for (float value : values)
            Float(value);
        return *this;
    }
    IdBytes& Ints(const std::vector<int32_t>& values) {
        for (int32_t value : values)
            Int(value);
        return *this;
    }
    std::string Id() const {
        CommonUtils::MD5 md5;
        md5.updateAll(m_bytes.data(), m_bytes.size());
        return "_" + md5.getHash();
    }

private:
    std::vector<uint8_t> m_bytes;
};

// C0 + x^N (C1 - C0) over the Domain [0 1].
inline std::shared_ptr<ZRN::ExponentialFunction> MakeExponential(const std::vector<float>& c0,
                                                                const std::vector<float>& c1, float n = 1.0f) {
    auto function = ZRN::ExponentialFunction::Create();
    function->SetDomain({0, 1});
    function->SetC0(c0);
    function->SetC1(c1);
    function->SetN(n);
    return function;
}

inline std::vector<float> EvaluateOn(ZRN::Function& function, const std::vector<float>& inputs) {
    const int inputCount = function.GetInputsCount() > 0 ? function.GetInputsCount() : 1;
    const int count = static_cast<int>(inputs.size()) / inputCount;
    std::vector<float> outputs(static_cast<size_t>(count) * function.GetOutputsCount(), -999.0f);
    function.Evaluate(inputs.data(), outputs.data(), count);
    return outputs;
}

// A memory data source holding the bytes, with one applied filter when given.
inline std::shared_ptr<PDF::MemoryDataSource> MemorySource(std::vector<uint8_t> bytes,
                                                          PDF::FilterType filter = PDF::FilterType::Unknown) {
    auto source = PDF::MemoryDataSource::Create();
    source->SwapData(bytes);
    if (filter != PDF::FilterType::Unknown)
        source->AddFilter(PDF::Filter::Create(filter, true));
    return source;
}

inline std::shared_ptr<PDF::MemoryDataSource> MemorySource(const std::string& text,
                                                          PDF::FilterType filter = PDF::FilterType::Unknown) {
    return MemorySource(std::vector<uint8_t>(text.begin(), text.end()), filter);
}

} // namespace VytTest
