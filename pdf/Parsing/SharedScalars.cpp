#include "pdf/Parsing/SharedScalars.h"

#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/BaseTypes/Real.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace PDF {

namespace {

// Bounds of what is kept for the process: a hostile file with millions of
// distinct names fills the table once and then makes its names as before.
constexpr size_t MaxNames = 8192;
constexpr size_t MaxNameLength = 64;
constexpr int32_t LowestInteger = -1024;
constexpr int32_t HighestInteger = 4095;
constexpr size_t MaxReals = 16384;

// Made on first use and never freed, so that values destroyed during static
// destruction never meet a destroyed table (as the object pool does).
struct Tables {
    // Keyed by views of the names' own texts.
    std::unordered_map<std::string_view, std::shared_ptr<Name>> names;
    std::vector<std::shared_ptr<Integer>> integers =
        std::vector<std::shared_ptr<Integer>>(static_cast<size_t>(HighestInteger - LowestInteger + 1));
    // Keyed by the value's bits: 0 and -0 stay apart.
    std::unordered_map<uint32_t, std::shared_ptr<Real>> reals;
    std::shared_ptr<Null> null;
};

Tables& tables() {
    static Tables* held = new Tables();
    return *held;
}

} // namespace

std::shared_ptr<Name> SharedScalars::GetName(std::string&& text) {
    if (text.size() > MaxNameLength)
        return Name::Create(std::move(text));
    auto& names = tables().names;
    auto found = names.find(std::string_view(text));
    if (found != names.end())
        return found->second;
    std::shared_ptr<Name> name = Name::Create(std::move(text));
    if (names.size() < MaxNames)
        names.emplace(std::string_view(name->GetValue()), name);
    return name;
}

std::shared_ptr<Integer> SharedScalars::GetInteger(int32_t value) {
    if (value < LowestInteger || value > HighestInteger)
        return Integer::Create(value);
    std::shared_ptr<Integer>& held = tables().integers[static_cast<size_t>(value - LowestInteger)];
    if (!held)
        held = Integer::Create(value);
    return held;
}

std::shared_ptr<Real> SharedScalars::GetReal(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    auto& reals = tables().reals;
    auto found = reals.find(bits);
    if (found != reals.end())
        return found->second;
    std::shared_ptr<Real> real = Real::Create(value);
    if (reals.size() < MaxReals)
        reals.emplace(bits, real);
    return real;
}

std::shared_ptr<Null> SharedScalars::GetNull() {
    std::shared_ptr<Null>& null = tables().null;
    if (!null)
        null = Null::Create();
    return null;
}

} // namespace PDF
