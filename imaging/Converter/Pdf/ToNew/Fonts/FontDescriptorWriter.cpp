/*
 * Turns a system font's metrics into a PDF font descriptor and embeds the font's program in the
 * output document. Control runs one way: createFontDescriptor measures the font, its type selects
 * a build method, that method gets a data source for the font's first file, and embedProgram
 * compresses it and links it to the descriptor. The source methods read headers and directories to
 * find the byte ranges and check them against the file size before handing them on. Font bytes are
 * loaded into memory just for a face taken out of a collection, which has to be laid out anew.
 */
#include "imaging/Converter/Pdf/ToNew/Fonts/FontDescriptorWriter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/FontManagement/SystemFont.h"
#include "imaging/Objects/Geom/Rect.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Filters/Filter.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

using Range = PDF::FileRangesStreamBuffer::Range;

// Random access to a font file's bytes; reads that would leave the file fail.
class FontFile {
public:
    // Asking for the size throws when the path doesn't exist, so a missing file fails here and
    // never reaches an IsOpen test. createType1DataSource tests for existence first to report that
    // case with its own message.
    explicit FontFile(const std::string& path)
        : m_size(static_cast<int64_t>(boost::filesystem::file_size(path))),
          m_stream(path, std::ios::in | std::ios::binary) {}

    bool IsOpen() const { return m_stream.is_open(); }
    int64_t Size() const { return m_size; }
    // Compares length with the room left instead of adding offset and length, so large values
    // can't overflow. In a file of 100 bytes, offset 90 with length 10 passes and length 11 fails;
    // offset 100 with length 0 passes, which lets empty tables through.
    bool Contains(int64_t offset, int64_t length) const {
        return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
    }
    bool Read(int64_t offset, size_t count, uint8_t* bytes) {
        if (!Contains(offset, static_cast<int64_t>(count)))
            return false;
        // A read that came up short leaves the stream in a failed state, in which later seeks and
        // reads fail too; clearing it makes each call independent of the one before.
        m_stream.clear();
        m_stream.seekg(offset);
        m_stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
        return m_stream.gcount() == static_cast<std::streamsize>(count);
    }

private:
    int64_t m_size;
    std::ifstream m_stream;
};

// The first byte is widened to unsigned before the shift, because a byte of 0x80 or more moved up
// 24 bits wouldn't fit a signed int.
uint32_t bigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

uint16_t bigEndian16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

void putBigEndian32(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

// SFNT numbers are big-endian, but PFB segment lengths are little-endian: the bytes 00 10 00 00
// give 4096 here.
uint32_t littleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
}

// Packs four characters in the byte order bigEndian32 uses, so a tag read from a file compares
// directly with a literal: "CFF " with its trailing space gives 0x43464620. The array type makes a
// literal of another length fail to compile.
constexpr uint32_t tag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// The table directory of an SFNT face: its 12-byte header and 16-byte
// records, read raw so a face can be written out again.
struct TableDirectory {
    std::vector<uint8_t> header;
    std::vector<uint8_t> records;

    size_t Count() const { return records.size() / 16; }
    // A record holds tag, checksum, offset and length, four bytes each. Offsets count from the
    // start of the file, also within a collection, so they are used as file positions without
    // adding the face's offset.
    uint32_t Tag(size_t i) const { return bigEndian32(&records[i * 16]); }
    uint32_t Offset(size_t i) const { return bigEndian32(&records[i * 16 + 8]); }
    uint32_t Length(size_t i) const { return bigEndian32(&records[i * 16 + 12]); }
};

// Offset of the face to embed: the file itself, or a collection's first face.
bool firstFaceOffset(FontFile& file, int64_t& offset, bool& collection) {
    // Sixteen bytes reach through a collection's signature, version, face count and first face
    // offset. A plain font with even one table has at least 12 + 16 = 28 bytes, so the longer read
    // costs it nothing.
    uint8_t header[16];
    if (!file.Read(0, sizeof header, header))
        return false;
    collection = bigEndian32(header) == tag("ttcf");
    if (!collection) {
        offset = 0;
        return true;
    }
    // With no faces, the next four bytes wouldn't be a face offset. An offset that lies outside
    // the file is caught later, when readDirectory reads the header there.
    if (bigEndian32(header + 8) < 1)
        return false;
    offset = bigEndian32(header + 12);
    return true;
}

// False when the directory or any table it lists leaves the file.
bool readDirectory(FontFile& file, int64_t faceOffset, TableDirectory& directory) {
    directory.header.resize(12);
    if (!file.Read(faceOffset, 12, directory.header.data()))
        return false;
    // The table count is a 16-bit number, which limits the records to 65535 * 16 bytes whatever a
    // damaged file claims.
    const size_t count = bigEndian16(&directory.header[4]);
    directory.records.resize(count * 16);
    if (!file.Read(faceOffset + 12, directory.records.size(), directory.records.data()))
        return false;
    // Callers rely on this check: extractFace sizes its buffer by these lengths, and
    // createCFFDataSource passes a record's range on without testing it again.
    for (size_t i = 0; i < count; ++i) {
        if (!file.Contains(directory.Offset(i), directory.Length(i)))
            return false;
    }
    return true;
}

// A face of a collection as a font file of its own: the same directory with
// the tables laid out after it, each on a four-byte boundary.
bool extractFace(FontFile& file, const TableDirectory& directory, std::vector<uint8_t>& bytes) {
    // Worked example with two tables of 10 and 5 bytes: header and records take 12 + 32 = 44
    // bytes, so the first table starts at 44 and ends at 54. The second starts at 56 and ends at
    // 61, and the final padding brings the file to 64.
    const size_t count = directory.Count();
    bytes.assign(directory.header.begin(), directory.header.end());
    bytes.insert(bytes.end(), directory.records.begin(), directory.records.end());
    for (size_t i = 0; i < count; ++i) {
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
        const size_t position = bytes.size();
        // The new offset goes into the copied record only. The directory keeps the old one, which
        // the read below still needs to find the table in the collection.
        putBigEndian32(&bytes[12 + i * 16 + 8], static_cast<uint32_t>(position));
        bytes.resize(position + directory.Length(i));
        if (!file.Read(directory.Offset(i), directory.Length(i), bytes.data() + position))
            return false;
    }
    bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    return true;
}

std::shared_ptr<PDF::Real> real(float value) { return PDF::Real::Create(value); }

} // namespace

// SetSize has to come before the measuring calls, since they depend on the current size: at 1000,
// a glyph half an em wide measures 500. The font program is added last, and an exception there
// means the caller gets no descriptor at all.
std::shared_ptr<PDF::Dictionary> FontDescriptorWriter::createFontDescriptor(SystemFont& font) {
    VYT_TRY {
        // Descriptor metrics are in glyph space, thousandths of an em.
        font.SetSize(1000);
        std::shared_ptr<PDF::Dictionary> descriptor = PDF::Dictionary::Create();
        descriptor->Set("Type", PDF::Name::Create("FontDescriptor"));
        descriptor->Set("FontName", PDF::Name::Create(Utils::encodeName(font.GetName())));
        // Every system font is written with an Encoding, so it is nonsymbolic.
        descriptor->Set("Flags", PDF::Integer::Create(32));
        const Rect box = font.GetFontBBox();
        std::shared_ptr<PDF::Array> bbox = PDF::Array::Create();
        bbox->Add(real(box.x0));
        bbox->Add(real(box.y0));
        bbox->Add(real(box.x1));
        bbox->Add(real(box.y1));
        descriptor->Set("FontBBox", bbox);
        descriptor->Set("StemV", real(font.GetCharWidth(u'l')));
        descriptor->Set("CapHeight", real(font.GetCharVerticalAdvance(u'X')));
        descriptor->Set("Ascent", real(font.GetAscent()));
        descriptor->Set("Descent", real(font.GetDescent()));
        descriptor->Set("ItalicAngle", real(font.GetItalicAngle()));
        switch (font.GetType()) {
        case FontTypeType1:
            buildType1FontDescriptor(font, *descriptor);
            break;
        case FontTypeTrueType:
        case FontTypeCIDTrueType:
            buildTrueTypeFontDescriptor(font, *descriptor);
            break;
        // A simple CFF font and a CID-keyed one embed the same table but need different Subtype
        // names, hence the two separate cases.
        case FontTypeCFF:
            buildType1CFFFontDescriptor(font, *descriptor);
            break;
        case FontTypeCIDCFF:
            buildCFFFontDescriptor(font, *descriptor);
            break;
        // A font of another type gets a descriptor with metrics and no embedded program.
        default:
            break;
        }
        return descriptor;
    }
    VYT_CATCH
}

// The source has to be created before the stream entries, because that call sets the size used for
// Length1. Length1 is the size of the program before compression, so it differs from the stream's
// own Length.
void FontDescriptorWriter::buildTrueTypeFontDescriptor(SystemFont& font, PDF::Dictionary& descriptor) {
    VYT_TRY {
        int64_t size = 0;
        std::shared_ptr<PDF::DataSource> data = createTrueTypeDataSource(firstFile(font), size);
        std::shared_ptr<PDF::Dictionary> entries = PDF::Dictionary::Create();
        entries->Set("Length1", PDF::Integer::Create(static_cast<int32_t>(static_cast<uint32_t>(size))));
        embedProgram(data, "FontFile2", entries, descriptor);
    }
    VYT_CATCH
}

// The directory is checked even for a plain file, which is then passed on as one range from 0 to
// its end. A face in a collection can't be passed on like that: its table offsets count from the
// start of the collection and its tables may be scattered or shared with other faces. It is
// therefore rebuilt in memory, and its size is taken before SwapData gives the buffer away.
std::shared_ptr<PDF::DataSource> FontDescriptorWriter::createTrueTypeDataSource(const std::string& path,
                                                                                int64_t& size) {
    VYT_TRY {
        FontFile file(path);
        int64_t faceOffset = 0;
        bool collection = false;
        TableDirectory directory;
        if (!file.IsOpen() || !firstFaceOffset(file, faceOffset, collection) ||
            !readDirectory(file, faceOffset, directory))
            VYT_THROW("Invalid font file [%s]", path.c_str());
        if (!collection) {
            size = file.Size();
            return PDF::FileRefDataSource::Create(path, 0, size);
        }
        std::vector<uint8_t> bytes;
        if (!extractFace(file, directory, bytes))
            VYT_THROW("Invalid font file [%s]", path.c_str());
        size = static_cast<int64_t>(bytes.size());
        std::shared_ptr<PDF::MemoryDataSource> memory = PDF::MemoryDataSource::Create();
        memory->SwapData(bytes);
        return memory;
    }
    VYT_CATCH
}

// A reader needs the three lengths to find where the encrypted part starts and ends, as the PFB
// segment headers that marked this are not embedded.
void FontDescriptorWriter::buildType1FontDescriptor(SystemFont& font, PDF::Dictionary& descriptor) {
    VYT_TRY {
        std::array<int64_t, 3> lengths{};
        std::shared_ptr<PDF::DataSource> data = createType1DataSource(firstFile(font), font.GetName(), lengths);
        std::shared_ptr<PDF::Dictionary> entries = PDF::Dictionary::Create();
        entries->Set("Length1", PDF::Integer::Create(static_cast<int32_t>(lengths[0])));
        entries->Set("Length2", PDF::Integer::Create(static_cast<int32_t>(lengths[1])));
        entries->Set("Length3", PDF::Integer::Create(static_cast<int32_t>(lengths[2])));
        embedProgram(data, "FontFile", entries, descriptor);
    }
    VYT_CATCH
}

// Traced for segments of 1000 clear, 3000 binary, 2000 binary and 500 clear bytes: the ranges
// start at 6, 1012, 4018 and 6024, each skipping a 6-byte header, and the lengths become 1000,
// 5000 and 500. A file may end without an end mark, but each part must be present: the checks
// after the loop catch a part that had no segment, and an empty file fails on part 1.
std::shared_ptr<PDF::DataSource> FontDescriptorWriter::createType1DataSource(const std::string& path,
                                                                             const std::string& fontName,
                                                                             std::array<int64_t, 3>& lengths) {
    VYT_TRY {
        const char* name = fontName.c_str();
        if (!boost::filesystem::exists(path))
            VYT_THROW("Can't open font data file [%s]", path.c_str());
        FontFile file(path);
        if (!file.IsOpen())
            VYT_THROW("Can't open font data file [%s]", path.c_str());
        // Segments up to the end mark or the end of the file: clear text,
        // then binary segments in a row (part 2), then clear text again.
        std::vector<Range> ranges;
        lengths = {0, 0, 0};
        int part = 0;
        int64_t position = 0;
        while (position < file.Size()) {
            // Holds the mark, the type and a four-byte length. They are read in steps because an
            // end mark has only the first two bytes, so reading six at once would fail on a file
            // that ends with it.
            uint8_t header[6];
            if (!file.Read(position, 1, header))
                VYT_THROW("Invalid font data. Font [%s]", name);
            if (header[0] != 0x80) {
                // A missing mark at the very start means the file isn't in PFB form; further on,
                // it means a segment length led to the wrong place.
                if (position == 0)
                    VYT_THROW("Invalid Type1 section mark. Font [%s]", name);
                VYT_THROW("Bad Type1 section mark. Font [%s]", name);
            }
            if (!file.Read(position + 1, 1, header + 1))
                VYT_THROW("Invalid font data. Font [%s]", name);
            const uint8_t type = header[1];
            // Whatever follows the end mark is ignored.
            if (type == 3)
                break;
            if (!file.Read(position + 2, 4, header + 2) || (type != 1 && type != 2))
                VYT_THROW("Invalid font data. Font [%s]", name);
            // The first segment is part 1 whatever its type; clear text after
            // binary is part 3, and nothing may follow part 3 but clear text.
            const int segmentPart = ranges.empty() ? 0 : type == 2 ? 1 : part == 0 ? 0 : 2;
            // Parts can't go backwards. Types 1, 1, 2, 2, 1 map to parts 0, 0, 1, 1, 2 and pass;
            // in 1, 2, 1, 2 the last segment maps back to 1 while part is 2, and the file is
            // rejected.
            if (segmentPart < part)
                VYT_THROW("Invalid font data. Font [%s]", name);
            part = segmentPart;
            // Kept in 64 bits, so a length with its top bit set stays positive and fails the range
            // check below; the test for less than 1 catches exactly zero.
            const int64_t length = littleEndian32(header + 2);
            if (length < 1) {
                if (part == 0)
                    VYT_THROW("Bad Type1 section 1 length. Font [%s]", name);
                if (part == 1)
                    VYT_THROW("Bad Type1 section 2 length. Font [%s]", name);
                VYT_THROW("Bad Type1 section 3 length. Font [%s]", name);
            }
            if (!file.Contains(position + 6, length))
                VYT_THROW("Invalid font data. Font [%s]", name);
            ranges.push_back({position + 6, length});
            lengths[part] += length;
            // Moves on by at least seven bytes, so the loop ends for any file.
            position += 6 + length;
        }
        if (lengths[0] < 1)
            VYT_THROW("Bad Type1 section 1 length. Font [%s]", name);
        if (lengths[1] < 1)
            VYT_THROW("Bad Type1 section 2 length. Font [%s]", name);
        if (lengths[2] < 1)
            VYT_THROW("Bad Type1 section 3 length. Font [%s]", name);
        return PDF::FileRefDataSource::Create(path, ranges);
    }
    VYT_CATCH
}

void FontDescriptorWriter::buildType1CFFFontDescriptor(SystemFont& font, PDF::Dictionary& descriptor) {
    VYT_TRY {
        std::shared_ptr<PDF::DataSource> data = createCFFDataSource(firstFile(font));
        std::shared_ptr<PDF::Dictionary> entries = PDF::Dictionary::Create();
        entries->Set("Subtype", PDF::Name::Create("Type1C"));
        embedProgram(data, "FontFile3", entries, descriptor);
    }
    VYT_CATCH
}

void FontDescriptorWriter::buildCFFFontDescriptor(SystemFont& font, PDF::Dictionary& descriptor) {
    VYT_TRY {
        std::shared_ptr<PDF::DataSource> data = createCFFDataSource(firstFile(font));
        std::shared_ptr<PDF::Dictionary> entries = PDF::Dictionary::Create();
        entries->Set("Subtype", PDF::Name::Create("CIDFontType0C"));
        embedProgram(data, "FontFile3", entries, descriptor);
    }
    VYT_CATCH
}

// The table is embedded bare, without the OpenType file around it, so just its own range is passed
// on. The first matching record is used.
std::shared_ptr<PDF::DataSource> FontDescriptorWriter::createCFFDataSource(const std::string& path) {
    VYT_TRY {
        FontFile file(path);
        if (file.Size() < 1)
            badFileSize(path);
        int64_t faceOffset = 0;
        bool collection = false;
        TableDirectory directory;
        if (!file.IsOpen() || !firstFaceOffset(file, faceOffset, collection) ||
            !readDirectory(file, faceOffset, directory))
            badFileData(path);
        for (size_t i = 0; i < directory.Count(); ++i) {
            if (directory.Tag(i) == tag("CFF "))
                return PDF::FileRefDataSource::Create(path, directory.Offset(i), directory.Length(i));
        }
        VYT_THROW("Can't find CFF section");
    }
    VYT_CATCH
}

// Compression is added to the passed source itself, so each build method hands in a newly made
// one. PDF streams must be indirect objects, which is why the stream goes into the cross-reference
// table and the descriptor holds the result under the key.
void FontDescriptorWriter::embedProgram(const std::shared_ptr<PDF::DataSource>& data, const char* key,
                                        const std::shared_ptr<PDF::Dictionary>& streamEntries,
                                        PDF::Dictionary& descriptor) {
    VYT_TRY {
        std::shared_ptr<PDF::Stream> stream = PDF::Stream::Create(streamEntries, nullptr);
        data->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, false));
        stream->SetDataSource(data);
        descriptor.Set(key, m_context->document->GetCrossReferenceTable()->AddObject(stream));
    }
    VYT_CATCH
}

// Further files of the font are ignored. A font without files stops the export here and doesn't
// end up with a descriptor that lacks its program.
const std::string& FontDescriptorWriter::firstFile(SystemFont& font) {
    VYT_TRY {
        const std::vector<std::string>& files = font.GetFontFiles();
        if (files.empty())
            VYT_THROW("Empty files list for font [%s]", font.GetName().c_str());
        return files.front();
    }
    VYT_CATCH
}

// Both helpers end in a throw on either branch, and createCFFDataSource depends on that: it goes
// on to use the directory with no return after the call.
void FontDescriptorWriter::badFileSize(const std::string& path) const {
    if (m_messages == Messages::Composite)
        VYT_THROW("Invalid font file [%s]", path.c_str());
    VYT_THROW("Bad font file size");
}

void FontDescriptorWriter::badFileData(const std::string& path) const {
    (void)path;
    if (m_messages == Messages::Composite)
        VYT_THROW("Invalid font data");
    VYT_THROW("Can't read font data");
}

} // namespace ConverterToPDFNew
} // namespace ZRN
