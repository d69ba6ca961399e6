#pragma once

// Helpers for the document loader and writer tests: managers as start-up
// makes them, loads with the error a load raised, small PDF files written
// at test time, and outside programs that read what was written.

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Design/Design.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Processor/DocumentFileLoader.h"
#include "tests/TestSupport.h"
#include "tests/common/FakeSystemService.h"
#include "tests/imaging/Converter/Pdf/From/ImportTestSupport.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace DocumentFileTest {

inline std::string corpus(const std::string& name) {
    return "../shared/corpus/" + name;
}

// The run's managers as start-up makes them without a configuration (device
// spaces, no profiles), parents of every loaded design's own.
struct Managers {
    Managers() { colors->Initialize("", "", ""); }
    std::shared_ptr<ZRN::ColorManager> colors = ZRN::ColorManager::Create();
    std::shared_ptr<ZRN::FontManager> fonts = ZRN::FontManager::Create();
};

inline Managers& managers() {
    static Managers shared;
    return shared;
}

// What a load gave: the design, or the message of what it raised, whether
// that was a server error, and the loader's code.
struct Loaded {
    std::shared_ptr<ZRN::Design> design;
    std::string error;
    bool serverError = false;
    int code = 0;
};

inline Loaded load(const std::string& path, const std::string* password = nullptr, bool rejectEmpty = true) {
    VytTest::EnsureLog();
    VytTest::FakeSystemService::Install();
    // Templates are parsed by the XML library, which start-up initialises.
    xercesc::XMLPlatformUtils::Initialize();
    ZRN::DocumentFileLoader loader;
    loader.SetColorManager(managers().colors);
    loader.SetFontManager(managers().fonts);
    if (password)
        loader.SetPassword(*password);
    Loaded result;
    try {
        result.design = loader.Load(path, rejectEmpty);
    } catch (const CommonUtils::ServerError& error) {
        result.serverError = true;
        result.error = error.getMessageUtf8();
    } catch (const CommonUtils::Exception& error) {
        result.error = error.getMessageUtf8();
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    result.code = loader.GetLastError();
    return result;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

inline std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
    return std::ifstream(path).good();
}

inline void copyFile(const std::string& from, const std::string& to) {
    writeFile(to, fileText(from));
}

// A PDF of `count` pages of 200 x 100 pt, each painting a blue box.
inline std::string boxesPdf(int count) {
    std::vector<ImportTest::PageEntry> pages;
    for (int i = 0; i < count; ++i) {
        ImportTest::PageEntry page;
        page.entries = "/MediaBox [0 0 200 100]";
        page.content = "0 0 1 rg 10 10 " + std::to_string(20 + 10 * i) + " 50 re f";
        pages.push_back(page);
    }
    return ImportTest::SmallPdf(pages);
}

inline constexpr auto& run = VytTest::RunCommand;

} // namespace DocumentFileTest
