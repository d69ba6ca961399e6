#pragma once

#include "pdf/BaseTypes/Object.h"
#include "pdf/Document/BuiltForms.h"
#include "pdf/Document/ResourceIndex.h"

#include <boost/date_time/posix_time/ptime.hpp>
#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PDF {

class Catalog;
class ColorSpace;
class CrossReferenceTable;
class Dictionary;
class Font;
class Page;
class Pattern;
class SecurityHandler;
class Shading;
class SoftMask;

// A whole PDF file in memory: the trailer with the document information, the
// cross-reference table holding every indirect object, the catalog with the
// page tree, the security handler of an encrypted file, and the typed
// resources found in or made for the file.
class Document : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Document;
    // The text every written file names as its producer.
    static const char* const ProducerText;

    static std::shared_ptr<Document> Create();
    ~Document() override;

    // Prepares a new document for writing: object 1 is the root page-tree
    // node, 2 the catalog, 3 the information dictionary holding "Producer".
    void Initialize();
    std::shared_ptr<Document> shared_from_this();

    // Throws "null XRefTable" when the document has none.
    const std::shared_ptr<CrossReferenceTable>& GetCrossReferenceTable() const;
    void SetCrossReferenceTable(const std::shared_ptr<CrossReferenceTable>& table);
    const std::shared_ptr<Dictionary>& GetTrailer() const { return m_trailer; }
    void SetTrailer(const std::shared_ptr<Dictionary>& trailer) { m_trailer = trailer; }
    const std::shared_ptr<Catalog>& GetCatalog() const { return m_catalog; }
    const std::shared_ptr<SecurityHandler>& GetSecurityHandler() const { return m_securityHandler; }
    void SetSecurityHandler(const std::shared_ptr<SecurityHandler>& handler) { m_securityHandler = handler; }

    int32_t GetMinorVersion() const { return m_minorVersion; }
    void SetMinorVersion(int32_t version) { m_minorVersion = version; }
    int64_t GetFileSize() const { return m_fileSize; }
    void SetFileSize(int64_t size) { m_fileSize = size; }
    // "<" and the hexadecimal digits of the first file identifier ">"; empty
    // until read or generated.
    const std::string& GetID() const { return m_id; }

    // The file names an Encrypt dictionary and is not decrypted yet.
    bool IsEncrypted() const { return m_encrypted; }
    void SetEncrypted(bool value) { m_encrypted = value; }
    bool ContainsInteractives() const { return m_containsInteractives; }
    void SetContainsInteractives(bool value) { m_containsInteractives = value; }
    bool ContainsActions() const { return m_containsActions; }
    void SetContainsActions(bool value) { m_containsActions = value; }
    bool ContainsSeparatedPages() const { return m_containsSeparatedPages; }
    void SetContainsSeparatedPages(bool value) { m_containsSeparatedPages = value; }
    bool ContainsOPI() const { return m_containsOPI; }
    void SetContainsOPI(bool value) { m_containsOPI = value; }
    bool ContainsLinks() const { return m_containsLinks; }
    void SetContainsLinks(bool value) { m_containsLinks = value; }

    // The object held by the in-use entry with that generation and number
    // (generation first); empty when there is none.
    std::shared_ptr<Object> GetObject(int32_t generation, int32_t number) const;
    // Appends a page to the page tree; the page's dictionary is prepared.
    void AddPage(const std::shared_ptr<Page>& page);

    // Reading: creates the catalog over the trailer's "Root" and builds the
    // page tree with every page; takes the ID text from a hexadecimal first
    // file identifier.
    void ReadRoot();
    // Sets the trailer's "ID" to twice the MD5 of the information values.
    void GenerateID();
    // Sets the trailer's "Size" to the number of cross-reference entries.
    void UpdateTrailerSize();
    // The full names of the filters of every stream held by the table,
    // distinct, in byte-wise order, joined by ";".
    std::string GetUsedFilters();

    // Typed resources, in the order added. The adders do not look for
    // duplicates; an empty pointer throws.
    void AddFont(const std::shared_ptr<Font>& font);
    void AddColorSpace(const std::shared_ptr<ColorSpace>& colorSpace);
    void AddShading(const std::shared_ptr<Shading>& shading);
    void AddPattern(const std::shared_ptr<Pattern>& pattern);
    void AddSoftMask(const std::shared_ptr<SoftMask>& softMask);
    std::vector<std::shared_ptr<Font>>& GetFonts() { return m_fonts; }
    std::vector<std::shared_ptr<ColorSpace>>& GetColorSpaces() { return m_colorSpaces; }
    std::vector<std::shared_ptr<Shading>>& GetShadings() { return m_shadings; }
    std::vector<std::shared_ptr<Pattern>>& GetPatterns() { return m_patterns; }
    std::vector<std::shared_ptr<SoftMask>>& GetSoftMasks() { return m_softMasks; }
    // The first element whose name (a font's) or id (the others') is the text.
    std::shared_ptr<Font> FindFontByName(const std::string& name) const;
    std::shared_ptr<ColorSpace> FindColorSpaceByName(const std::string& name) const;
    std::shared_ptr<Shading> FindShadingByName(const std::string& name) const;
    std::shared_ptr<Pattern> FindPatternByName(const std::string& name) const;
    std::shared_ptr<SoftMask> FindSoftMaskByName(const std::string& name) const;
    // The first element whose own PDF object is this very object (colour
    // spaces, shadings and patterns found by hash).
    std::shared_ptr<ColorSpace> FindColorSpaceByObject(const std::shared_ptr<Object>& object) const;
    std::shared_ptr<Shading> FindShadingByObject(const std::shared_ptr<Object>& object) const;
    std::shared_ptr<Pattern> FindPatternByObject(const std::shared_ptr<Object>& object) const;
    std::shared_ptr<SoftMask> FindSoftMaskByObject(const std::shared_ptr<Object>& object) const;
    // Patterns call it when their dictionary changes (a group made, an object
    // or dictionary set), so that the look-up by object finds the new one.
    void PatternObjectChanged() { m_patternIndex.Invalidate(); }

    // The form XObjects built while the document's contents were read.
    BuiltForms& GetBuiltForms() { return m_builtForms; }

    // The information dictionary; empty without one and while the document
    // is encrypted (its strings would still be encrypted).
    std::shared_ptr<Dictionary> GetInfo() const;
    // Information texts are PDF text strings: PDFDocEncoding, or UTF-16BE
    // behind the byte-order mark. Written in PDFDocEncoding as a literal
    // string when every character has a code there, else in UTF-16BE as a
    // hexadecimal string.
    icu::UnicodeString GetInfoString(const std::string& key) const;
    void SetInfoString(const std::string& key, const icu::UnicodeString& text);
    // Stores any value, creating the information dictionary as a new
    // indirect object when the trailer has none.
    void SetInfoEntry(const std::string& key, const std::shared_ptr<Object>& value);
    // not_a_date_time stands for no date.
    boost::posix_time::ptime GetInfoDate(const std::string& key) const;
    void SetInfoDate(const std::string& key, const boost::posix_time::ptime& time);

    icu::UnicodeString GetAuthor() const { return GetInfoString("Author"); }
    void SetAuthor(const icu::UnicodeString& text) { SetInfoString("Author", text); }
    icu::UnicodeString GetCreator() const { return GetInfoString("Creator"); }
    void SetCreator(const icu::UnicodeString& text) { SetInfoString("Creator", text); }
    icu::UnicodeString GetTitle() const { return GetInfoString("Title"); }
    void SetTitle(const icu::UnicodeString& text) { SetInfoString("Title", text); }
    boost::posix_time::ptime GetCreationDate() const { return GetInfoDate("CreationDate"); }
    void SetCreationDate(const boost::posix_time::ptime& time) { SetInfoDate("CreationDate", time); }
    boost::posix_time::ptime GetModDate() const { return GetInfoDate("ModDate"); }
    void SetModDate(const boost::posix_time::ptime& time) { SetInfoDate("ModDate", time); }
    // True for any name but /False under "Trapped".
    bool GetTrapped() const;
    void SetTrapped(bool trapped);

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    Document();

private:
    int32_t m_minorVersion = 4;
    std::string m_id;
    int64_t m_fileSize = 0;
    bool m_encrypted = false;
    bool m_containsInteractives = false;
    bool m_containsActions = false;
    bool m_containsSeparatedPages = false;
    bool m_containsOPI = false;
    bool m_containsLinks = false;
    std::shared_ptr<CrossReferenceTable> m_crossReferenceTable;
    std::shared_ptr<Dictionary> m_trailer;
    std::shared_ptr<Catalog> m_catalog;
    std::shared_ptr<SecurityHandler> m_securityHandler;
    std::vector<std::shared_ptr<Font>> m_fonts;
    std::vector<std::shared_ptr<ColorSpace>> m_colorSpaces;
    std::vector<std::shared_ptr<Shading>> m_shadings;
    std::vector<std::shared_ptr<Pattern>> m_patterns;
    std::vector<std::shared_ptr<SoftMask>> m_softMasks;
    BuiltForms m_builtForms;
    mutable ResourceIndex<ColorSpace> m_colorSpaceIndex;
    mutable ResourceIndex<Shading> m_shadingIndex;
    mutable ResourceIndex<Pattern> m_patternIndex;
    mutable ResourceIndex<Shading, std::string> m_shadingNameIndex;
    mutable ResourceIndex<Pattern, std::string> m_patternNameIndex;
    mutable ResourceIndex<SoftMask, std::string> m_softMaskNameIndex;
};

} // namespace PDF
