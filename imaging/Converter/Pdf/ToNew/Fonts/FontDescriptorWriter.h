#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace PDF {
class DataSource;
class Dictionary;
} // namespace PDF

namespace ZRN {

class SystemFont;

namespace ConverterToPDFNew {

class Context;

// The font descriptor and the embedded font program that every system-font
// writer shares. Programs are embedded whole, never subset, and reach the
// writer as byte ranges of the font file; every range is checked against the
// file first, so a damaged file fails the export instead of embedding a
// truncated or foreign program.
class FontDescriptorWriter {
public:
    // The two writers word a few failures differently: the composite writer
    // names the file ("Invalid font file [%s]", "Invalid font data"), the
    // simple one does not ("Bad font file size", "Can't read font data").
    enum class Messages { Composite, Simple };

    FontDescriptorWriter(Context* context, Messages messages) : m_context(context), m_messages(messages) {}

    // Metrics are measured at size 1000 (glyph-space units); the font keeps
    // that size afterwards. The program is embedded by the font's type and
    // added to the document before the descriptor is returned (the caller
    // adds the descriptor itself).
    std::shared_ptr<PDF::Dictionary> createFontDescriptor(SystemFont& font);

    // Each embeds the program of the font's first file and sets its key on
    // the descriptor. Throws "Empty files list for font [%s]" when the font
    // has no file.
    // FontFile2, Length1 = the program's size: the whole file, or for a
    // collection its first face rebuilt as a TrueType file of its own.
    void buildTrueTypeFontDescriptor(SystemFont& font, PDF::Dictionary& descriptor);
    // FontFile, Length1 to Length3: the PFB's segment bodies, binary segments
    // in a row forming the second part.
    void buildType1FontDescriptor(SystemFont& font, PDF::Dictionary& descriptor);
    // FontFile3 /Type1C over the "CFF " table.
    void buildType1CFFFontDescriptor(SystemFont& font, PDF::Dictionary& descriptor);
    // FontFile3 /CIDFontType0C over the "CFF " table.
    void buildCFFFontDescriptor(SystemFont& font, PDF::Dictionary& descriptor);

    // The program of a TrueType file: the whole file, or a collection's first
    // face as a file of its own; its size to `size`. Throws "Invalid font
    // file [%s]" when the table directory or a table leaves the file.
    std::shared_ptr<PDF::DataSource> createTrueTypeDataSource(const std::string& path, int64_t& size);
    // The segment bodies of a PFB file, up to its end mark or end, and the
    // lengths of its three parts. The messages name the font.
    std::shared_ptr<PDF::DataSource> createType1DataSource(const std::string& path, const std::string& fontName,
                                                           std::array<int64_t, 3>& lengths);
    // The "CFF " table of an OpenType file (of a collection, its first face),
    // found through the table directory. Throws "Can't find CFF section" when
    // the directory lists none.
    std::shared_ptr<PDF::DataSource> createCFFDataSource(const std::string& path);

private:
    void embedProgram(const std::shared_ptr<PDF::DataSource>& data, const char* key,
                      const std::shared_ptr<PDF::Dictionary>& streamEntries, PDF::Dictionary& descriptor);
    const std::string& firstFile(SystemFont& font);
    [[noreturn]] void badFileSize(const std::string& path) const;
    [[noreturn]] void badFileData(const std::string& path) const;

    Context* m_context;
    Messages m_messages;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
