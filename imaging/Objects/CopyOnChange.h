#pragma once

#include <memory>
#include <utility>

namespace ZRN {

// A value that copies of its holder share until one of them changes it: a
// copy of the holder shares the one value, and Change copies it first while
// another holder still shares it. Pages of thousands of paths drawn in one
// style (and every copy a separation or a form drawn again makes) keep one
// value instead of one each.
//
// Readers take Get, which never copies; a reference from Change is good only
// until the holder is next copied. Not for holders changed from several
// threads at once.
template <class T>
class CopyOnChange {
public:
    CopyOnChange() = default;
    explicit CopyOnChange(T value) : m_value(std::make_shared<T>(std::move(value))) {}

    // A holder that was never given a value reads as a default T.
    const T& Get() const {
        static const T none{};
        return m_value ? *m_value : none;
    }

    T& Change() {
        if (!m_value)
            m_value = std::make_shared<T>();
        else if (m_value.use_count() > 1)
            m_value = std::make_shared<T>(*m_value);
        return *m_value;
    }

    void Set(T value) {
        if (m_value && m_value.use_count() == 1)
            *m_value = std::move(value);
        else
            m_value = std::make_shared<T>(std::move(value));
    }

    // Never given a value.
    bool IsEmpty() const { return !m_value; }
    // Whether another holder reads the same value.
    bool IsShared() const { return m_value && m_value.use_count() > 1; }
    // Whether both read the very same value object.
    bool SharesWith(const CopyOnChange& other) const { return m_value && m_value == other.m_value; }

private:
    std::shared_ptr<T> m_value;
};

} // namespace ZRN
