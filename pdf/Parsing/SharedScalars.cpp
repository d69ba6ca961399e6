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
// The reals' table is open-addressed and kept at most half full, so a
// look-up is a multiplication and, mostly, one slot: content streams ask
// for a real per coordinate, millions of times in a large file.
constexpr size_t FirstRealSlots = 1024;

// Reals keyed by their bits (0 and -0 stay apart), in slots of a power of
// two; an empty slot has no real.
class RealTable {
public:
    std::shared_ptr<Real>* Find(uint32_t bits) {
        if (m_slots.empty())
            return nullptr;
        Slot& slot = m_slots[probe(bits)];
        return slot.real ? &slot.real : nullptr;
    }

    bool IsFull() const { return m_count >= MaxReals; }

    void Add(uint32_t bits, const std::shared_ptr<Real>& real) {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        Slot& slot = m_slots[probe(bits)];
        slot.bits = bits;
        slot.real = real;
        ++m_count;
    }

private:
    struct Slot {
        uint32_t bits = 0;
        std::shared_ptr<Real> real;
    };

    // The slot holding the bits, else the empty one where they would go.
    size_t probe(uint32_t bits) const {
        const size_t mask = m_slots.size() - 1;
        // The product's high bits depend on every bit of the value; whole
        // numbers and halves differ only in their high bits.
        size_t index = static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
        while (m_slots[index].real && m_slots[index].bits != bits)
            index = (index + 1) & mask;
        return index;
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.empty() ? FirstRealSlots : old.size() * 2);
        m_shift = 64;
        for (size_t size = m_slots.size(); size > 1; size /= 2)
            --m_shift;
        for (Slot& slot : old)
            if (slot.real)
                m_slots[probe(slot.bits)] = std::move(slot);
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    // 64 less the bits of a slot's index.
    int m_shift = 64;
};

// Made on first use and never freed, so that values destroyed during static
// destruction never meet a destroyed table (as the object pool does).
struct Tables {
    // Keyed by views of the names' own texts.
    std::unordered_map<std::string_view, std::shared_ptr<Name>> names;
    std::vector<std::shared_ptr<Integer>> integers =
        std::vector<std::shared_ptr<Integer>>(static_cast<size_t>(HighestInteger - LowestInteger + 1));
    RealTable reals;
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
    RealTable& reals = tables().reals;
    if (std::shared_ptr<Real>* found = reals.Find(bits))
        return *found;
    std::shared_ptr<Real> real = Real::Create(value);
    if (!reals.IsFull())
        reals.Add(bits, real);
    return real;
}

std::shared_ptr<Null> SharedScalars::GetNull() {
    std::shared_ptr<Null>& null = tables().null;
    if (!null)
        null = Null::Create();
    return null;
}

} // namespace PDF
