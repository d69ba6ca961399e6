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

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace TsvgTest {

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A one-page PDF of that size whose page draws the content stream.
inline std::string onePagePdf(int width, int height, const std::string& content) {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
            "] /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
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
