#pragma once

#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Text/TextRange.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZRN {

class BaseDesignObject;

// A range that shows a picture in place of glyphs, as tall as a capital H of
// its font. The picture is loaded into it after text resolution.
class SymbolSpan : public TextRange {
public:
    static std::shared_ptr<SymbolSpan> Create(const std::u16string& name = std::u16string(), uint8_t flag = 0);

    void Apply(BaseObjectsProcessor& processor) override;
    // A span of the same name and flag, filled by copyContentFrom.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The range's copy; the symbol is shared, its measured size copied.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The symbol's box after its own matrix sets the width at the font's H
    // height; the height is the font's line height. Without a symbol throws
    // "Null symbol image object.".
    void CalcSize() override;
    // The uniform scale that fits the symbol into the measured box; 0 for a
    // symbol or a scale without size.
    Matrix GetSymbolMatrix() const;

    // The symbol's file name.
    const std::u16string& GetName() const { return m_name; }
    void SetName(const std::u16string& name) { m_name = name; }
    uint8_t GetFlag() const { return m_flag; }
    const std::shared_ptr<BaseDesignObject>& GetSymbol() const { return m_symbol; }
    void SetSymbol(const std::shared_ptr<BaseDesignObject>& symbol) { m_symbol = symbol; }
    float GetSymbolWidth() const { return m_symbolWidth; }
    float GetSymbolHeight() const { return m_symbolHeight; }

    SymbolSpan(const std::u16string& name, uint8_t flag) : m_flag(flag), m_name(name) {}

private:
    uint8_t m_flag;
    std::u16string m_name;
    float m_symbolWidth = 0;
    float m_symbolHeight = 0;
    std::shared_ptr<BaseDesignObject> m_symbol;
};

} // namespace ZRN
