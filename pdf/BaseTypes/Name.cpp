#include "pdf/BaseTypes/Name.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

#include <cstring>

namespace PDF {

Name::Name(std::string text) : Object(ObjectType::Name), m_text(std::move(text)) {}

std::shared_ptr<Name> Name::Create(const std::string& text) {
    VYT_TRY {
        return MakeObject<Name>(text);
    }
    VYT_CATCH
}

std::shared_ptr<Name> Name::Create(std::string&& text) {
    VYT_TRY {
        std::shared_ptr<Name> name = MakeObject<Name>(std::move(text));
        text.clear();
        return name;
    }
    VYT_CATCH
}

bool Name::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string Name::Escape(const std::string& text) {
    VYT_TRY {
        static const char hexDigits[] = "0123456789ABCDEF";
        std::string result;
        result.reserve(text.size() + 1);
        result += '/';
        for (char ch : text) {
            unsigned char byte = static_cast<unsigned char>(ch);
            if (byte < 33 || byte > 126 || std::strchr("()<>[]{}/%", byte)) {
                result += '#';
                result += hexDigits[byte >> 4];
                result += hexDigits[byte & 15];
            } else {
                result += ch;
            }
        }
        return result;
    }
    VYT_CATCH
}

std::string Name::ToString() const {
    VYT_TRY {
        return Escape(m_text);
    }
    VYT_CATCH
}

std::shared_ptr<Object> Name::Copy() const {
    VYT_TRY {
        return Create(m_text);
    }
    VYT_CATCH
}

} // namespace PDF
