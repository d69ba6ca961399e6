/*
 * Implements a palette colour space: a value is an index, and its colour is an entry of a table
 * over a base space. The lookup, a data source or a string, is unpacked to bytes and then to
 * colours on first use, and both results are cached; an empty cache means not built yet. The
 * setters for the base, the maximum index and the lookup drop these caches and reset the
 * identifier, while SetColorTable goes the other way and packs given colours into a lookup string.
 * The colour tests find the entry for each index and ask that entry's own space.
 */
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"

#include "common/Data/BitStream.h"
#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZRN {

namespace {

// A value as an index, truncated toward zero; -1 for what no table holds.
long long indexOf(float value) {
    // Written as a negated range test so that NaN fails it too and gives -1. Values between -1 and
    // 0 truncate to index 0, and 2.9 gives 2.
    if (!(value > -1.0f && value < 2147483647.0f))
        return -1;
    return static_cast<long long>(value);
}

} // namespace

IndexedColorSpace::IndexedColorSpace() : ColorSpace(Family::Special, Type::Indexed) {}

std::shared_ptr<IndexedColorSpace> IndexedColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<IndexedColorSpace>();
    }
    VYT_CATCH
}

// Bytes and colours depend on the base, the maximum index and the lookup together, so a change to
// any of these has to clear both. The same three make up the identifier, hence the reset.
void IndexedColorSpace::dropTables() {
    m_colorTable.clear();
    m_lookupBytes.clear();
    ResetGlobalResourceID();
}

void IndexedColorSpace::SetBaseColorSpace(const std::shared_ptr<ColorSpace>& base) {
    m_base = base;
    dropTables();
}

void IndexedColorSpace::SetMaxIndex(int32_t maxIndex) {
    m_maxIndex = maxIndex;
    dropTables();
}

void IndexedColorSpace::SetLookup(const std::shared_ptr<PDF::DataSource>& lookup) {
    m_lookup = lookup;
    dropTables();
}

void IndexedColorSpace::SetLookupString(const std::shared_ptr<PDF::HexString>& lookup) {
    m_lookupString = lookup;
    dropTables();
}

// Makes the given colours the table and packs their components, eight bits each, into a new lookup
// string. The data source is dropped because BuildData would read it before the string. The
// colours are kept as given until a setter drops the caches; a table rebuilt from the string then
// holds the 8-bit values. An empty list gives a maximum index of -1, which means no entries.
void IndexedColorSpace::SetColorTable(const std::vector<ColorInstance>& colors) {
    VYT_TRY {
        if (!m_base)
            VYT_THROW("Null base color space");
        for (const ColorInstance& color : colors) {
            // Compares pointers: the colour must be over this very base object, not just over an
            // equal space.
            if (color.GetColorSpace() != m_base)
                VYT_THROW("Color table item has invalid color space");
        }
        const size_t n = baseComponents();
        CommonUtils::BitStream packed(CommonUtils::BitStream::Write);
        for (const ColorInstance& color : colors) {
            std::vector<float> components = color.GetValue().components;
            // Every entry must fill exactly n bytes, since BuildColorTable finds entry i at byte i
            // * n; missing components become 0 and surplus ones are cut.
            components.resize(n, 0.0f);
            packed.write(n, components, 8);
        }
        std::vector<uint8_t> bytes(packed.getData(), packed.getData() + packed.getSize());
        bytes.resize(colors.size() * n, 0);

        m_lookup.reset();
        m_lookupString = PDF::HexString::Create(std::string(bytes.begin(), bytes.end()));
        m_maxIndex = int32_t(colors.size()) - 1;
        m_colorTable = colors;
        m_lookupBytes.swap(bytes);
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

// The maximum index is inclusive, so 3 means four entries, and a negative one means none. The cap
// is applied before the 1 is added, so the largest int32_t does not overflow.
size_t IndexedColorSpace::entryCount() const {
    if (m_maxIndex < 0)
        return 0;
    return size_t(std::min(m_maxIndex, int32_t(MaxEntries - 1))) + 1;
}

// A missing base, or one that reports a negative count, gives 0, which the callers take as no
// table.
size_t IndexedColorSpace::baseComponents() const {
    return m_base ? size_t(std::max(m_base->GetComponentsNumber(), 0)) : 0;
}

// Builds the table on first use. If no entries come out of it, the cache stays empty and the next
// call tries again. The reference is to the cache itself, so its contents change when a setter
// drops the tables.
const std::vector<ColorInstance>& IndexedColorSpace::GetColorTable() {
    VYT_TRY {
        if (m_colorTable.empty())
            BuildColorTable();
        return m_colorTable;
    }
    VYT_CATCH
}

// Lets the const colour tests use the lazily built table; such a call may therefore fill both
// caches.
const std::vector<ColorInstance>& IndexedColorSpace::table() const {
    return const_cast<IndexedColorSpace*>(this)->GetColorTable();
}

// An index outside the table gives a default-constructed ColorInstance and does not raise.
ColorInstance IndexedColorSpace::GetColor(int index) {
    VYT_TRY {
        const std::vector<ColorInstance>& colors = GetColorTable();
        if (index < 0 || size_t(index) >= colors.size())
            return ColorInstance();
        return colors[size_t(index)];
    }
    VYT_CATCH
}

const std::vector<uint8_t>& IndexedColorSpace::GetLookupBytes() {
    VYT_TRY {
        if (m_lookupBytes.empty())
            BuildData();
        return m_lookupBytes;
    }
    VYT_CATCH
}

// Leaves exactly entryCount() * baseComponents() bytes. A maximum index of 3 over a
// three-component base needs 12: a lookup of 10 gets two zero bytes and a warning, and one of 20
// loses its last eight without one.
void IndexedColorSpace::BuildData() {
    VYT_TRY {
        std::vector<uint8_t> bytes;
        if (m_lookup) {
            // The source may be stored through filters, so it is decoded to memory first; the
            // bytes are then swapped out without a copy.
            std::shared_ptr<PDF::MemoryDataSource> decoded = PDF::MemoryDataSource::Create();
            PDF::DataSourceDecoder().Decode(m_lookup, decoded);
            decoded->SwapData(bytes);
        } else if (m_lookupString) {
            bytes.assign(m_lookupString->GetValue(), m_lookupString->GetValue() + m_lookupString->GetLength());
        } else {
            // With no lookup the cache stays empty, and BuildColorTable makes no entries from it.
            return;
        }
        const size_t needed = entryCount() * baseComponents();
        if (bytes.size() < needed)
            LOG_WARNING("Indexed lookup holds %u bytes of %u; the rest taken as 0", unsigned(bytes.size()),
                        unsigned(needed));
        bytes.resize(needed, 0);
        m_lookupBytes.swap(bytes);
    }
    VYT_CATCH
}

// Each byte becomes a component from 0 to 1: 255 gives 1 and 51 gives 0.2. The colours are
// gathered in a local vector and swapped in last, so an exception on the way leaves the cache
// empty and not half filled. Without a base n is 0, and the check on it avoids dividing by zero.
void IndexedColorSpace::BuildColorTable() {
    VYT_TRY {
        const std::vector<uint8_t>& bytes = GetLookupBytes();
        const size_t n = baseComponents();
        const size_t entries = n ? std::min(entryCount(), bytes.size() / n) : 0;
        std::vector<ColorInstance> colors;
        colors.reserve(entries);
        std::vector<float> components(n);
        for (size_t i = 0; i < entries; ++i) {
            // Entries lie one after another with their components together: over a three-component
            // base, entry 2 takes bytes 6 to 8.
            for (size_t k = 0; k < n; ++k)
                components[k] = bytes[i * n + k] / 255.0f;
            colors.emplace_back(m_base, components.data());
        }
        m_colorTable.swap(colors);
    }
    VYT_CATCH
}

void IndexedColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> IndexedColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<IndexedColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base is shared whatever the flag says; the flag decides only whether the lookup is shared or
// copied. When there is a lookup the caches are left empty, and the copy builds its own on first
// use.
void IndexedColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        const auto* indexed = dynamic_cast<const IndexedColorSpace*>(source);
        if (!indexed)
            return;
        m_maxIndex = indexed->m_maxIndex;
        m_base = indexed->m_base;
        m_lookup.reset();
        m_lookupString.reset();
        m_colorTable.clear();
        m_lookupBytes.clear();
        if (indexed->m_lookup) {
            m_lookup = share ? indexed->m_lookup
                             : std::static_pointer_cast<PDF::DataSource>(indexed->m_lookup->Copy());
        } else if (indexed->m_lookupString) {
            m_lookupString = share ? indexed->m_lookupString
                                   : std::static_pointer_cast<PDF::HexString>(indexed->m_lookupString->Copy());
        } else {
            // Without a lookup there is nothing to rebuild the tables from, so whatever the source
            // holds is copied.
            m_colorTable = indexed->m_colorTable;
            m_lookupBytes = indexed->m_lookupBytes;
        }
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

// The maximum index is hashed as well as the lookup, because the same bytes with another limit
// make a different palette.
void IndexedColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("IND");
        if (m_base)
            input.Text(m_base->GetGlobalResourceID());
        input.Integer(m_maxIndex);
        if (m_lookupString)
            input.Text(m_lookupString->GetBytes());
        else if (m_lookup)
            input.Text(m_lookup->GetDigest());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

std::string IndexedColorSpace::GetFamilyName() const {
    return "Indexed";
}

bool IndexedColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == 1;
}

int IndexedColorSpace::GetComponentsNumber() const {
    return 1;
}

// Decodes a sample to itself as an index: 8 bits give [0 255] and 4 bits give [0 15]. The depth is
// held to 0 to 32 first.
void IndexedColorSpace::GetDefaultDecode(std::vector<float>& decode, int bitsPerComponent) const {
    VYT_TRY {
        const int bits = std::min(std::max(bitsPerComponent, 0), 32);
        decode = {0.0f, float(std::ldexp(1.0, bits) - 1.0)};
    }
    VYT_CATCH
}

// Asks the entry's own space about a single colour, hence the count of 1. An entry without a space
// fails every test.
bool IndexedColorSpace::testEntry(Test test, const ColorInstance& entry) {
    std::shared_ptr<ColorSpace> space = entry.GetColorSpace();
    if (!space)
        return false;
    const std::vector<float>& components = entry.GetValue().components;
    switch (test) {
    case Test::Black: return space->IsBlack(components, 1);
    case Test::White: return space->IsWhite(components, 1);
    case Test::Neutral: return space->IsNeutral(components, 1);
    }
    return false;
}

// Each colour is one index, so the list must hold exactly count values. An index outside the table
// fails the whole test and is not clamped, unlike in GetColorMode.
bool IndexedColorSpace::testValues(Test test, const std::vector<float>& values, size_t count) const {
    if (values.size() != count)
        return false;
    const std::vector<ColorInstance>& colors = table();
    if (colors.empty())
        return false;
    for (float value : values) {
        const long long index = indexOf(value);
        if (index < 0 || size_t(index) >= colors.size())
            return false;
        if (!testEntry(test, colors[size_t(index)]))
            return false;
    }
    return true;
}

// All samples must pass, and the first that fails ends the loop. Null samples, a zero count,
// depths other than 8 and 16, an empty table or an index past its end all give false.
bool IndexedColorSpace::testSamples(Test test, const uint8_t* samples, size_t count, int bitsPerComponent) const {
    if (!samples || count < 1 || (bitsPerComponent != 8 && bitsPerComponent != 16))
        return false;
    const std::vector<ColorInstance>& colors = table();
    if (colors.empty())
        return false;
    for (size_t i = 0; i < count; ++i) {
        // At 16 bits each index takes two bytes, so sample i starts at byte 2 * i.
        const size_t index = bitsPerComponent == 8 ? samples[i] : SampleReader::ReadWord(samples + 2 * i);
        if (index >= colors.size() || !testEntry(test, colors[index]))
            return false;
    }
    return true;
}

bool IndexedColorSpace::IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::Black, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool IndexedColorSpace::IsBlack(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testValues(Test::Black, values, count);
    }
    VYT_CATCH
}

// Takes the sample as an index and asks whether that entry is white, without using the sample's
// limits. An index past the table raises here, where the other tests return false; an empty table
// gives false.
bool IndexedColorSpace::IsNearWhite(const SampleReader& sample) const {
    VYT_TRY {
        const std::vector<ColorInstance>& colors = table();
        if (colors.empty())
            return false;
        const uint32_t index = sample.GetComponent0();
        if (index >= colors.size())
            VYT_THROW("Color index %u out of range", unsigned(index));
        return colors[index].IsWhite();
    }
    VYT_CATCH
}

bool IndexedColorSpace::IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::White, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool IndexedColorSpace::IsWhite(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testValues(Test::White, values, count);
    }
    VYT_CATCH
}

bool IndexedColorSpace::IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::Neutral, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool IndexedColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testValues(Test::Neutral, values, count);
    }
    VYT_CATCH
}

namespace {

ColorMode entryColorMode(const ColorInstance& entry) {
    std::shared_ptr<ColorSpace> space = entry.GetColorSpace();
    return space ? space->GetColorMode(entry.GetValue().components, 1) : ColorMode::NoInk;
}

} // namespace

// Indices past the table take the last entry, as raster data can hold them.
ColorMode IndexedColorSpace::GetColorMode(const uint8_t* samples, size_t count, int) const {
    VYT_TRY {
        const std::vector<ColorInstance>& colors = table();
        if (!samples || colors.empty())
            return ColorMode::NoInk;
        // Each entry is asked once however many samples use it.
        const size_t entries = std::min<size_t>(colors.size(), 256);
        ColorMode entryModes[256];
        bool known[256] = {};
        ColorMode mode = ColorMode::NoInk;
        for (size_t i = 0; i < count; ++i) {
            // With four entries a sample of 9 is read as index 3. The table is not empty at this
            // point, so entries - 1 cannot wrap around.
            const size_t index = std::min<size_t>(samples[i], entries - 1);
            // The mode array starts uninitialised; a slot may be read only once its flag is set.
            if (!known[index]) {
                entryModes[index] = entryColorMode(colors[index]);
                known[index] = true;
            }
            mode = combineColorModes(mode, entryModes[index]);
        }
        return mode;
    }
    VYT_CATCH
}

// Goes through the shorter of count and the list, so a mismatch is not an error as it is in
// testValues. No values, or no table, gives NoInk.
ColorMode IndexedColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        const std::vector<ColorInstance>& colors = table();
        if (colors.empty())
            return ColorMode::NoInk;
        ColorMode mode = ColorMode::NoInk;
        for (size_t i = 0; i < std::min(count, values.size()); ++i) {
            const float value = values[i];
            size_t index = 0;
            // The upper bound is checked before the conversion, so a huge value is never cast to
            // size_t. With four entries 7.5 gives index 3 and 2.7 gives 2, while negative values
            // and NaN fail both comparisons and stay at 0.
            if (value >= float(colors.size() - 1))
                index = colors.size() - 1;
            else if (value > 0.0f)
                index = size_t(value);
            mode = combineColorModes(mode, entryColorMode(colors[index]));
        }
        return mode;
    }
    VYT_CATCH
}

// White has no fixed index, so the table is searched and the first entry that tests white is
// written to every sample. When no entry is white the samples are left as they were.
void IndexedColorSpace::FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || count < 1 || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return;
        const std::vector<ColorInstance>& colors = table();
        for (size_t index = 0; index < colors.size(); ++index) {
            if (!testEntry(Test::White, colors[index]))
                continue;
            for (size_t i = 0; i < count; ++i) {
                if (bitsPerComponent == 8)
                    samples[i] = uint8_t(index);
                else
                    SampleReader::WriteWord(samples + 2 * i, uint16_t(index));
            }
            return;
        }
    }
    VYT_CATCH
}

// Does nothing, because the values are indices: scaling index 10 to 5 would pick an unrelated
// entry and not a lighter colour.
void IndexedColorSpace::ApplyTint(float, float*, size_t) const {}

} // namespace ZRN
