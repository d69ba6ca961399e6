#include "pdf/BaseTypes/Real.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

#include <charconv>
#include <cmath>

namespace PDF {

Real::Real(float value) : Object(ObjectType::Real), m_value(value) {}

std::shared_ptr<Real> Real::Create(float value) {
    VYT_TRY {
        return MakeObject<Real>(value);
    }
    VYT_CATCH
}

bool Real::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string Real::ToString() const {
    VYT_TRY {
        if (!std::isfinite(m_value))
            VYT_THROW("Real value is not finite");
        if (std::fabs(m_value) < 0.0001f && m_value != 0.0f)
            return "0.0001";
        double value = m_value;
        double magnitude = std::fabs(value);
        // From here on "%g" would switch to exponent form.
        if (magnitude >= 999999.5) {
            std::string text = CommonUtils::String::Format("%.0f", std::round(value));
            if (magnitude >= 2147483647.5)
                text += ".0";
            return text;
        }
        // Whole numbers are most of what content streams hold; "%g" writes
        // them as plain integers, which needs neither printf nor a locale.
        if (value == std::trunc(value) && !(value == 0.0 && std::signbit(value))) {
            char digits[16];
            auto result = std::to_chars(digits, digits + sizeof digits, static_cast<long>(value));
            return std::string(digits, result.ptr);
        }
        // "%g" without printf: the same six significant digits and the same
        // text, written without a format string to interpret per number.
        char digits[32];
        auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
        return std::string(digits, result.ptr);
    }
    VYT_CATCH
}

std::shared_ptr<Object> Real::Copy() const {
    VYT_TRY {
        return Create(m_value);
    }
    VYT_CATCH
}

} // namespace PDF
