#pragma once

#include <memory>
#include <string>
#include <utility>

namespace ZRN {

// A string that takes one pointer's room while empty. Every model object has
// a field that stays empty for most of them (the identifier only export asks
// for), and a page holds many thousands of objects: a string object in each
// would cost four times this.
class CompactString {
public:
    CompactString& operator=(std::string value) {
        if (value.empty())
            m_text.reset();
        else if (m_text)
            *m_text = std::move(value);
        else
            m_text = std::make_unique<std::string>(std::move(value));
        return *this;
    }

    bool empty() const { return !m_text || m_text->empty(); }
    void clear() { m_text.reset(); }
    // Valid until the string is next changed.
    const std::string& Get() const {
        static const std::string none;
        return m_text ? *m_text : none;
    }

private:
    std::unique_ptr<std::string> m_text;
};

} // namespace ZRN
