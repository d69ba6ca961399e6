#pragma once

// Templates written at test time: a document parsed from text, and a
// converter context over managers as start-up makes them.

#include "common/Xml/XML.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Tsvg/From/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/FontManagement/FontManager.h"
#include "tests/TestSupport.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <memory>
#include <string>

namespace TsvgTest {

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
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
