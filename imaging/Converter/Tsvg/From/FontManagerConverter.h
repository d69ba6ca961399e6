#pragma once

#include "common/MD5.h"

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {
namespace ConverterFromTSVG {

class Context;

// The fonts a template carries in its metadata: each program is written to
// the per-run folder, loaded into the context's font manager under the MD5 of
// its bytes and registered in the resources, where text finds it by its
// PostScript name or its family and styles. Aliases lead other names to them.
class FontManagerConverter {
public:
    explicit FontManagerConverter(Context* context) : m_context(context) {}

    // The "tsvg:font" and "tsvg:font-alias" children. A font or alias that
    // fails is logged and dropped alone; never throws.
    void ConvertFonts(const XERCES_CPP_NAMESPACE::DOMElement* element);
    // "Null font data" without a program.
    void ConvertFont(const XERCES_CPP_NAMESPACE::DOMElement* element);
    void ConvertFontAlias(const XERCES_CPP_NAMESPACE::DOMElement* element);
    // Decodes the element's content (Base64, inflated when "tsvg:compressed"),
    // feeds it to the hasher and writes it to path; an empty path becomes a
    // new name with the extension in the font folder ("No folder for
    // template fonts" when there is none).
    void WriteFontData(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::string& extension,
                       std::string& path);

    // The extension of the file name when it is 1 to 8 ASCII letters or
    // digits, else empty: document text never shapes more of a written path.
    static std::string SafeExtension(const std::string& fileName);

private:
    Context* m_context;
    CommonUtils::MD5 m_hasher;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
