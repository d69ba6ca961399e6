/*
 * Takes the fonts out of a template's metadata and makes them available to text. ConvertFonts goes
 * through the children one by one, and ConvertFont decodes each program to a file, loads it into
 * the font manager and records it in the context's resources. The MD5 gathered while the files are
 * written becomes the font's id and links the manager's font with the resource entry. The hasher
 * is a member shared by these writes, so it has to be reset before each font. The context must
 * already hold a font manager and, for embedded programs, a font folder.
 */
#include "imaging/Converter/Tsvg/From/FontManagerConverter.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/File/OutputFile.h"
#include "common/String/String.h"
#include "common/Xml/XML.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"

#include <xercesc/dom/DOMElement.hpp>

#include <strings.h>

#include <cstdint>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// Font integers: 0 when absent, a value that is no whole number fails
// without a log line of its own.
int quietInt(const DOMElement* element, TsvgName name) {
    // The XML helper takes a narrow attribute name. The converted string is a temporary that lives
    // until the call returns, so its pointer holds long enough.
    return CommonUtils::XML::GetIntAttribute(element, CommonUtils::String::UTF16ToUTF8(NameOf(name)).c_str());
}

// Only the exact word counts: "oblique" or an absent attribute gives false.
bool isItalic(const DOMElement* element) {
    return Utils::WideText(element, TsvgName::FontStyle) == u"italic";
}

// A numeric weight such as "700" is not bold here. Runs are tested for the same words, so a lookup
// by family and styles compares like with like.
bool isBold(const DOMElement* element) {
    return Utils::WideText(element, TsvgName::FontWeight) == u"bold";
}

} // namespace

void FontManagerConverter::ConvertFonts(const DOMElement* element) {
    for (DOMElement* child = Utils::FirstChild(element); child; child = Utils::NextSibling(child)) {
        // The handler sits inside the loop so that a failure costs one child only: with a good
        // font, a broken one and an alias, the first and the last still take effect. It catches
        // everything because Xerces exceptions do not derive from std::exception.
        try {
            if (IsNamed(child, TsvgName::Font))
                ConvertFont(child);
            else if (IsNamed(child, TsvgName::FontAlias))
                ConvertFontAlias(child);
        } catch (...) {
            Utils::LogCaught();
        }
    }
}

std::string FontManagerConverter::SafeExtension(const std::string& fileName) {
    const std::string extension = CommonUtils::File::GetExtension(fileName);
    if (extension.empty() || extension.size() > 8)
        return std::string();
    for (char c : extension) {
        // Plain ranges keep the test independent of the locale. The bytes of a non-ASCII letter in
        // UTF-8 fall outside them, so such an extension is refused whole, not shortened.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9'))
            return std::string();
    }
    return extension;
}

// The program is written first, then any metrics, and the id covers the bytes of both in that
// order. The resource is registered last, so text cannot find a font whose files or loading failed
// with an exception.
void FontManagerConverter::ConvertFont(const DOMElement* element) {
    VYT_TRY {
        const std::string psName = Utils::Text(element, TsvgName::TsvgFontFamily);
        const std::string family = Utils::Text(element, TsvgName::FontFamily);
        const DOMElement* logFont = Utils::FirstBelow(element, TsvgName::LogFont);
        std::string faceName;
        bool logBold = false;
        bool logItalic = false;
        if (logFont) {
            // The face name gets an alias when it differs from the family other than in case, or
            // when its styles differ. Family "Foo" with face "FOO" and equal styles needs none;
            // face "Foo" with only the log font bold gets one. A font without this element is
            // given fixed line spacing instead.
            faceName = Utils::Text(logFont, TsvgName::LfFaceName);
            // A weight of 400 is not bold, 401 is.
            logBold = quietInt(logFont, TsvgName::LfWeight) > 400;
            logItalic = quietInt(logFont, TsvgName::LfItalic) != 0;
        }
        const bool italic = isItalic(element);
        const bool bold = isBold(element);
        const int trueType = quietInt(element, TsvgName::AiFontFormat);

        m_hasher.reset();
        std::vector<std::string> files;
        const DOMElement* program = Utils::FirstBelow(element, TsvgName::FontData);
        if (!program)
            VYT_THROW("Null font data");
        const DOMElement* metrics = Utils::FirstBelow(element, TsvgName::FontMetricsT1);

        std::string extension =
            SafeExtension(CommonUtils::String::UTF16ToUTF8(Utils::WideText(element, TsvgName::FontDataFileName)));
        if (extension.empty())
            extension = metrics ? "pfb" : trueType != 0 ? "ttf" : "otf";

        std::string path;
        WriteFontData(program, extension, path);
        files.push_back(path);
        if (metrics) {
            // The metrics share the program's base name, so "abc.pfb" gets "abc.pfm" beside it. As
            // this path is not empty, the write uses it as it stands and the extension argument
            // has no effect.
            std::string metricsPath = CommonUtils::File::RemoveExtension(path) + ".pfm";
            WriteFontData(metrics, extension, metricsPath);
            files.push_back(metricsPath);
        }
        const std::string id = m_hasher.getHash();

        std::shared_ptr<FontManager> fonts = m_context->GetFontManager();
        if (!fonts)
            VYT_THROW("Null font manager");
        fonts->AddFontWithStyles(files, family, italic, bold, id, true);
        std::shared_ptr<Font> font = fonts->GetFontByID(id);
        if (!logFont && font)
            font->SetFixedLineSpacing(true);
        const bool aliasDue = !faceName.empty() && (::strcasecmp(faceName.c_str(), family.c_str()) != 0 ||
                                                    logBold != bold || logItalic != italic);
        if (aliasDue && font)
            fonts->AddFontAlias(faceName, logItalic, logBold, font->GetName());

        TsvgResources::FontResource resource;
        resource.id = id;
        resource.psName = psName;
        resource.family = family;
        resource.italic = italic;
        resource.bold = bold;
        for (const std::string& file : files)
            resource.files.push_back(CommonUtils::String::UTF8ToUTF16(file));
        m_context->GetResources().AddFontResourceW(resource);
    }
    VYT_CATCH
}

// The family and styles are the new name, and the PostScript name is the font it leads to. Without
// a font manager this throws, which ConvertFonts logs for each alias.
void FontManagerConverter::ConvertFontAlias(const DOMElement* element) {
    VYT_TRY {
        std::shared_ptr<FontManager> fonts = m_context->GetFontManager();
        if (!fonts)
            VYT_THROW("Null font manager");
        fonts->AddFontAlias(Utils::Text(element, TsvgName::FontFamily), isItalic(element), isBold(element),
                            Utils::Text(element, TsvgName::TsvgFontFamily));
    }
    VYT_CATCH
}

// The path works both ways: the name made for an empty one is handed back, and the caller builds
// the metrics name from it. Hashing takes the decoded bytes, so the same program gets the same id
// whether it was stored compressed or not. The encoded text lives in an inner block and is freed
// before the file is written.
void FontManagerConverter::WriteFontData(const DOMElement* element, const std::string& extension,
                                         std::string& path) {
    VYT_TRY {
        std::vector<uint8_t> bytes;
        {
            std::vector<uint8_t> text;
            CommonUtils::XML::GetContentNodes(element, text);
            Utils::DecodeBase64(text, Utils::Bool(element, TsvgName::Compressed), bytes);
        }
        m_hasher.updateAll(bytes.data(), bytes.size());
        if (path.empty()) {
            // Without a per-run folder the program would land in the working
            // folder.
            const std::string folder = CommonUtils::String::UTF16ToUTF8(m_context->GetFontDirectory());
            if (folder.empty())
                VYT_THROW("No folder for template fonts");
            path = CommonUtils::File::MakeTempFileName(folder, extension);
        }
        CommonUtils::OutputFile file(path);
        file.Write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        file.Close();
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
