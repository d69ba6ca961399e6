#include "imaging/Objects/Functions/SampledFunction.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZRN {

SampledFunction::SampledFunction() : Function(0) {}

std::shared_ptr<SampledFunction> SampledFunction::Create() {
    VYT_TRY {
        return std::make_shared<SampledFunction>();
    }
    VYT_CATCH
}

void SampledFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SampledFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SampledFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void SampledFunction::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Function::copyContentFrom(source, share);
        const SampledFunction* other = dynamic_cast<const SampledFunction*>(source);
        if (!other)
            return;
        m_encode = other->m_encode;
        m_decode = other->m_decode;
        m_size = other->m_size;
        m_bitsPerSample = other->m_bitsPerSample;
        m_order = other->m_order;
        if (share || !other->m_samples)
            m_samples = other->m_samples;
        else
            m_samples = PDF::ObjectCast<PDF::DataSource>(other->m_samples->Copy());
        discardDerived();
    }
    VYT_CATCH
}

std::vector<float> SampledFunction::effectiveEncode() const {
    if (!m_encode.empty())
        return m_encode;
    std::vector<float> encode;
    const size_t inputs = std::min(m_domain.size() / 2, m_size.size());
    for (size_t j = 0; j < inputs; ++j) {
        encode.push_back(0.0f);
        encode.push_back(static_cast<float>(m_size[j] - 1));
    }
    return encode;
}

const std::vector<float>& SampledFunction::effectiveDecode() const {
    return m_decode.empty() ? m_range : m_decode;
}

void SampledFunction::prepare() {
    // Everything here comes from the input file: check it all before a table
    // is allocated or a sample read.
    const size_t inputs = m_domain.size() / 2;
    const size_t outputs = m_range.size() / 2;
    if (inputs < 1 || inputs > size_t(MaxInputs) || outputs < 1 || outputs > size_t(MaxOutputs))
        VYT_THROW("Invalid sampled function");
    if (m_size.size() < inputs || (!m_encode.empty() && m_encode.size() < 2 * inputs) ||
        (!m_decode.empty() && m_decode.size() < 2 * outputs))
        VYT_THROW("Invalid sampled function");
    if (m_bitsPerSample < 1 || m_bitsPerSample > 32 || !m_samples)
        VYT_THROW("Invalid sampled function");
    // Each factor is at most INT32_MAX and the running product is kept at or
    // below it, so the product never overflows 64 bits; 32-bit strides then
    // reach every entry.
    uint64_t entries = outputs;
    size_t gridInputs = 0;
    for (size_t j = 0; j < inputs; ++j) {
        if (m_size[j] < 1)
            VYT_THROW("Invalid sampled function");
        entries *= static_cast<uint64_t>(m_size[j]);
        if (entries > uint64_t(INT32_MAX))
            VYT_THROW("Invalid sampled function");
        if (m_size[j] > 1)
            ++gridInputs;
    }
    // The table of floats must stay within what the PDF layer would decode.
    if (entries * sizeof(float) > PDF::DataSourceDecoder::GetDecodedSizeLimit())
        VYT_THROW("Invalid sampled function");
    const std::vector<uint8_t> bytes = DecodedBytes(m_samples);
    if (entries * uint64_t(m_bitsPerSample) > uint64_t(bytes.size()) * 8)
        VYT_THROW("Invalid sampled function");

    m_strides.assign(inputs, 0);
    int32_t stride = static_cast<int32_t>(outputs);
    for (size_t j = 0; j < inputs; ++j) {
        m_strides[j] = stride;
        // The last product may exceed 32 bits only after the last input.
        stride = static_cast<int32_t>(std::min<int64_t>(int64_t(stride) * m_size[j], INT32_MAX));
    }
    m_effectiveEncode = effectiveEncode();
    m_effectiveDecode = effectiveDecode();
    m_inputScale.assign(inputs, 0.0f);
    for (size_t j = 0; j < inputs; ++j) {
        // A Domain pair of no width maps every input to its Encode start.
        const float width = m_domain[2 * j + 1] - m_domain[2 * j];
        if (width != 0)
            m_inputScale[j] = (m_effectiveEncode[2 * j + 1] - m_effectiveEncode[2 * j]) / width;
    }
    readSamples(bytes, static_cast<size_t>(entries));
    // Only inputs with two or more grid points ever add corners.
    m_corners.assign(size_t(1) << gridInputs, 0.0f);
    m_cornerOffsets.assign(size_t(1) << gridInputs, 0);
    m_prepared = true;
}

void SampledFunction::readSamples(const std::vector<uint8_t>& bytes, size_t count) {
    const float scale = 1.0f / (static_cast<float>(std::pow(2.0, m_bitsPerSample)) - 1.0f);
    m_table.resize(count);
    float* table = m_table.data();
    const uint8_t* data = bytes.data();
    if (m_bitsPerSample == 8) {
        for (size_t i = 0; i < count; ++i)
            table[i] = static_cast<float>(data[i]) * scale;
    } else if (m_bitsPerSample == 16) {
        for (size_t i = 0; i < count; ++i)
            table[i] = static_cast<float>((uint32_t(data[2 * i]) << 8) | data[2 * i + 1]) * scale;
    } else {
        // Samples are packed most significant bit first with nothing between
        // them; bits above the ones still unread are masked away.
        const int bits = m_bitsPerSample;
        const uint64_t mask = (uint64_t(1) << bits) - 1;
        uint64_t buffer = 0;
        int buffered = 0;
        for (size_t i = 0; i < count; ++i) {
            while (buffered < bits) {
                buffer = (buffer << 8) | *data++;
                buffered += 8;
            }
            buffered -= bits;
            table[i] = static_cast<float>((buffer >> buffered) & mask) * scale;
        }
    }
}

void SampledFunction::discardDerived() {
    m_prepared = false;
    std::vector<float>().swap(m_table);
    m_effectiveEncode.clear();
    m_effectiveDecode.clear();
    m_inputScale.clear();
    m_corners.clear();
    m_cornerOffsets.clear();
    m_strides.clear();
}

void SampledFunction::Evaluate(const float* inputs, float* outputs, int count) {
    VYT_TRY {
        if (!m_prepared)
            prepare();
        const size_t inputCount = m_strides.size();
        const size_t outputCount = m_range.size() / 2;
        // Inputs that fall between two grid points; the others add no corner.
        struct Between {
            int32_t stride;
            float fraction;
        };
        Between between[MaxInputs];
        float* corners = m_corners.data();
        for (int n = 0; n < count; ++n) {
            size_t base = 0;
            int active = 0;
            for (size_t j = 0; j < inputCount; ++j) {
                float x = inputs[j];
                if (std::isnan(x))
                    x = m_domain[2 * j];
                float e = (x - m_domain[2 * j]) * m_inputScale[j] + m_effectiveEncode[2 * j];
                const int32_t last = m_size[j] - 1;
                const float lastPosition = static_cast<float>(last);
                // NaN (an infinite input on a zero scale) goes to the first point.
                if (!(e >= 0.0f))
                    e = 0.0f;
                int32_t lower = last;
                float fraction = 0.0f;
                if (e < lastPosition) {
                    lower = static_cast<int32_t>(e);
                    fraction = e - static_cast<float>(lower);
                }
                base += size_t(lower) * size_t(m_strides[j]);
                // A zero fraction takes the lower value exactly, as the
                // interpolation would.
                if (fraction != 0.0f && lower < last)
                    between[active++] = {m_strides[j], fraction};
            }
            const size_t cornerCount = size_t(1) << active;
            // Each corner's table offset is that of the corner without its
            // lowest step plus that step: one addition per corner.
            size_t* offsets = m_cornerOffsets.data();
            offsets[0] = 0;
            for (size_t c = 1; c < cornerCount; ++c)
                offsets[c] = offsets[c & (c - 1)] + size_t(between[__builtin_ctzll(c)].stride);
            for (size_t k = 0; k < outputCount; ++k) {
                const float* origin = m_table.data() + base + k;
                for (size_t c = 0; c < cornerCount; ++c)
                    corners[c] = origin[offsets[c]];
                size_t live = cornerCount;
                for (int b = 0; b < active; ++b) {
                    const float f = between[b].fraction;
                    live /= 2;
                    for (size_t h = 0; h < live; ++h)
                        corners[h] = f * corners[2 * h + 1] + (1.0f - f) * corners[2 * h];
                }
                const float* decode = &m_effectiveDecode[2 * k];
                float y = decode[0] + corners[0] * (decode[1] - decode[0]);
                if (y < m_range[2 * k])
                    y = m_range[2 * k];
                else if (y > m_range[2 * k + 1])
                    y = m_range[2 * k + 1];
                outputs[k] = y;
            }
            inputs += inputCount;
            outputs += outputCount;
        }
    }
    VYT_CATCH
}

void SampledFunction::SetEncode(const std::vector<float>& encode) {
    VYT_TRY {
        m_encode = encode;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

void SampledFunction::SetDecode(const std::vector<float>& decode) {
    VYT_TRY {
        m_decode = decode;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

void SampledFunction::SetSize(const std::vector<int32_t>& size) {
    VYT_TRY {
        m_size = size;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

void SampledFunction::SetBitsPerSample(int bitsPerSample) {
    VYT_TRY {
        m_bitsPerSample = bitsPerSample;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

void SampledFunction::SetOrder(int order) {
    VYT_TRY {
        m_order = order;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void SampledFunction::SetSamples(const std::shared_ptr<PDF::DataSource>& samples) {
    VYT_TRY {
        m_samples = samples;
        ResetGlobalResourceID();
        discardDerived();
    }
    VYT_CATCH
}

void SampledFunction::CalcGlobalResourceID() {
    VYT_TRY {
        // Defaults stand in for empty Encode and Decode, and the encoded
        // samples' digest for the table, so the identifier is the same before
        // and after the first evaluation and costs no decoding.
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("SampledFunction")
            .Floats(m_domain)
            .Floats(m_range)
            .Floats(effectiveEncode())
            .Floats(effectiveDecode())
            .Integers(m_size)
            .Integer(m_bitsPerSample);
        if (m_samples)
            input.Text(m_samples->GetDigest());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
