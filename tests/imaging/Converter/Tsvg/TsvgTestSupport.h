#pragma once

// Templates written at test time: a document parsed from text, and a
// converter context over managers as start-up makes them.

#include "app/PosixSystemService.h"
#include "common/System/SystemService.h"
#include "common/Xml/XML.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Tsvg/From/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/FontManagement/FontManager.h"
#include "pdf/Filters/Encoder.h"
#include "pdf/Filters/FlateParameters.h"
#include "tests/TestSupport.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace TsvgTest {

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The bytes through one encoder (Flate with its default parameters).
inline std::string encode(PDF::FilterType type, const std::string& plain) {
    std::ostringstream out;
    PDF::CreateEncoder(type)->Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out,
                                     type == PDF::FilterType::FlateDecode ? PDF::FlateParameters::Create() : nullptr);
    return out.str();
}

// Base64 of the bytes, Flate-compressed first when asked.
inline std::string base64(const std::string& plain, bool compressed = false) {
    return encode(PDF::FilterType::Base64, compressed ? encode(PDF::FilterType::FlateDecode, plain) : plain);
}

// Debian's fonts that template fixtures embed: a TrueType, an OpenType CFF
// and a Type 1 program with its AFM metrics.
const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const NimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const NimbusRoman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
const char* const NimbusRomanAfm = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm";

inline bool fontsInstalled() {
    for (const char* path : {DejaVuSans, NimbusSans, NimbusRoman, NimbusRomanAfm})
        if (!std::ifstream(path).good())
            return false;
    return true;
}

// A "tsvg:font" element embedding the program (and Type 1 metrics).
inline std::string fontElement(const std::string& attributes, const std::string& program, bool compressed = false,
                               const std::string& metrics = "", const std::string& inner = "") {
    std::string element = "<tsvg:font " + attributes + ">" + inner + "<tsvg:fontdata" +
                          (compressed ? " tsvg:compressed=\"true\"" : "") + ">" + base64(readFile(program), compressed) +
                          "</tsvg:fontdata>";
    if (!metrics.empty())
        element += "<tsvg:fontmetricst1>" + base64(readFile(metrics)) + "</tsvg:fontmetricst1>";
    return element + "</tsvg:font>";
}

// The three fonts as "tsvg:font" elements, the Nimbus Sans program
// compressed: PostScript names "DejaVuSans", "NimbusSans-Regular" and
// "NimbusRoman-Regular", families "DejaVu Sans", "Nimbus Sans" and "Nimbus
// Roman".
inline std::string threeFontElements() {
    return fontElement("tsvg:font-family=\"DejaVuSans\" font-family=\"DejaVu Sans\" tsvg:ai-font-format=\"1\"",
                       DejaVuSans) +
           fontElement("tsvg:font-family=\"NimbusSans-Regular\" font-family=\"Nimbus Sans\"", NimbusSans, true) +
           fontElement("tsvg:font-family=\"NimbusRoman-Regular\" font-family=\"Nimbus Roman\"", NimbusRoman, false,
                       NimbusRomanAfm);
}

// The parsed template; null when it does not parse.
inline CommonUtils::XML::DocumentPtr parse(const std::string& text) {
    VytTest::EnsureLog();
    xercesc::XMLPlatformUtils::Initialize();
    const std::string path = VytTest::TempDir() + "/in.tsvg";
    writeFile(path, text);
    return CommonUtils::XML::ParseFile(path);
}

// A template root around the content: namespaces as templates declare them.
inline std::string document(const std::string& content, const std::string& rootAttributes = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:tsvg=\"http://example.com/tsvg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           rootAttributes + ">" + content + "</svg>";
}

// The run's colour manager as start-up makes it without profiles.
inline std::shared_ptr<ZRN::ColorManager> runColors() {
    static std::shared_ptr<ZRN::ColorManager> colors = [] {
        auto manager = ZRN::ColorManager::Create();
        manager->Initialize("", "", "");
        return manager;
    }();
    return colors;
}

// A converter set up as the loader sets it up.
struct Import {
    Import() {
        VytTest::EnsureLog();
        // Embedded fonts go to the per-run folder, as in a run.
        static Tovarn::Services::Posix::PosixSystemService service;
        if (!CommonUtils::SystemService::GetProvider())
            CommonUtils::SystemService::SetProvider(&service);
        if (CommonUtils::SystemService::GetTempDirectory().empty())
            CommonUtils::SystemService::SetTempDirectory(VytTest::TempDir());
        converter.SetColorManager(ZRN::ColorManager::Create(runColors()));
        converter.SetFontManager(ZRN::FontManager::Create());
        converter.SetLoadImageFiles(true);
        converter.SetImportFlag(true);
        converter.SetResolveVariables(false);
        converter.SetPrintable(true);
    }
    // The design of the template text; fails the test when it does not parse.
    std::shared_ptr<ZRN::Design> convert(const std::string& text) {
        dom = parse(text);
        if (!dom)
            return nullptr;
        return converter.Convert(dom->getDocumentElement(), std::u16string());
    }
    ZRN::ConverterFromTSVG::DesignConverter converter;
    CommonUtils::XML::DocumentPtr dom;
};

} // namespace TsvgTest
