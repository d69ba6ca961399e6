#include "pdf/BaseTypes/Real.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

#include <algorithm>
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
        char text[MaxTextSize];
        return std::string(text, Print(m_value, text));
    }
    VYT_CATCH
}

char* Real::Print(float value, char* out) {
    VYT_TRY {
        if (!std::isfinite(value))
            VYT_THROW("Real value is not finite");
        char* const last = out + MaxTextSize;
        if (std::fabs(value) < 0.0001f && value != 0.0f) {
            static const char tiny[] = "0.0001";
            return std::copy(tiny, tiny + sizeof tiny - 1, out);
        }
        const double exact = value;
        const double magnitude = std::fabs(exact);
        // From here on "%g" would switch to exponent form.
        if (magnitude >= 999999.5) {
            char* end = std::to_chars(out, last, std::round(exact), std::chars_format::fixed, 0).ptr;
            if (magnitude >= 2147483647.5) {
                *end++ = '.';
                *end++ = '0';
            }
            return end;
        }
        // Whole numbers are most of what content streams hold: plain
        // integers, as "%g" writes them.
        if (exact == std::trunc(exact) && !(exact == 0.0 && std::signbit(exact)))
            return std::to_chars(out, last, static_cast<long>(exact)).ptr;
        // As printf's "%g" in the C locale, whatever the process locale.
        return std::to_chars(out, last, exact, std::chars_format::general, 6).ptr;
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
