#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PDF {
class DataSource;
class HexString;
}

namespace ZRN {

// A palette of colours of a base space, addressed by index. The palette
// comes from a PDF lookup (stream or string, at most one of them) or from
// colours the program gives; the colour table and the lookup bytes (n bytes
// per entry, 0 to 255 for 0 to 1) are built from the lookup on first use.
// The colour tests look the index up and ask the entry's own space.
//
// A lookup from a file may be short or long: tables hold min(hival, 255) + 1
// entries (PDF's limit), a short lookup padded with zero bytes.
class IndexedColorSpace : public ColorSpace {
public:
    static constexpr int MaxEntries = 256;

    IndexedColorSpace();
    static std::shared_ptr<IndexedColorSpace> Create();

    // Every setter below drops the tables built so far and the identifier.
    const std::shared_ptr<ColorSpace>& GetBaseColorSpace() const { return m_base; }
    void SetBaseColorSpace(const std::shared_ptr<ColorSpace>& base);
    int32_t GetMaxIndex() const { return m_maxIndex; }
    void SetMaxIndex(int32_t maxIndex);
    const std::shared_ptr<PDF::DataSource>& GetLookup() const { return m_lookup; }
    void SetLookup(const std::shared_ptr<PDF::DataSource>& lookup);
    const std::shared_ptr<PDF::HexString>& GetLookupString() const { return m_lookupString; }
    void SetLookupString(const std::shared_ptr<PDF::HexString>& lookup);
    // The table from colours of the base space itself ("Color table item has
    // invalid color space" otherwise, changing nothing); hival becomes the
    // count less one. The packed table is kept as the lookup string, so that
    // export writes it and the identifier covers it.
    void SetColorTable(const std::vector<ColorInstance>& colors);

    const std::vector<ColorInstance>& GetColorTable();
    // The entry, or an empty colour for an index outside the table.
    ColorInstance GetColor(int index);
    const std::vector<uint8_t>& GetLookupBytes();
    // The lookup bytes from the stream (decoded) or the string.
    void BuildData();
    // The colour table from the lookup bytes.
    void BuildColorTable();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;
    // 0 and 2^bits - 1: indices are not scaled.
    void GetDefaultDecode(std::vector<float>& decode, int bitsPerComponent) const override;

    bool IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsBlack(const std::vector<float>& values, size_t count) const override;
    bool IsNearWhite(const SampleReader& sample) const override;
    bool IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsWhite(const std::vector<float>& values, size_t count) const override;
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;
    ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    ColorMode GetColorMode(const std::vector<float>& values, size_t count) const override;
    // Writes the index of the first white entry, when there is one.
    void FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const override;
    // An index has no tint.
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    // "IND", the base, hival and the lookup's bytes.
    void CalcGlobalResourceID() override;

private:
    enum class Test { Black, White, Neutral };
    // Entries the table holds: min(hival, 255) + 1, none for a negative hival.
    size_t entryCount() const;
    size_t baseComponents() const;
    void dropTables();
    // The tables are caches: the const colour tests build them on demand.
    const std::vector<ColorInstance>& table() const;
    static bool testEntry(Test test, const ColorInstance& entry);
    bool testValues(Test test, const std::vector<float>& values, size_t count) const;
    bool testSamples(Test test, const uint8_t* samples, size_t count, int bitsPerComponent) const;

    int32_t m_maxIndex = 0;
    std::shared_ptr<ColorSpace> m_base;
    std::shared_ptr<PDF::DataSource> m_lookup;
    std::shared_ptr<PDF::HexString> m_lookupString;
    std::vector<ColorInstance> m_colorTable;
    std::vector<uint8_t> m_lookupBytes;
};

} // namespace ZRN
