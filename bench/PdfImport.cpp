// pdf-import IN.pdf [--password P] [--config FILE] [--keep-log]
//
// Reads a file as pdf-read does, sets up the colour and font managers as the
// application's start-up does from the configuration (default
// examples/config.lua), imports every page with text-to-frame conversion off
// and prints "pages N groups G paths P texts T images I shadings S", exit 0.
// Otherwise one line and exit 1: pdf-read's reasons, or "import failed: "
// and the first line of what the import threw. bench/run times it against
// pdf-read.

#include "app/PosixSystemService.h"
#include "bench/DocumentOpener.h"
#include "bench/ImportManagers.h"
#include "bench/ProgramArguments.h"
#include "bench/RunLog.h"
#include "common/System/SystemService.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/ShadingFill.h"
#include "imaging/Objects/Text.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Counts {
    long long groups = 0;
    long long paths = 0;
    long long texts = 0;
    long long images = 0;
    long long shadings = 0;
};

void count(const ZRN::DesignGroup& root, Counts& counts) {
    std::vector<const ZRN::DesignGroup*> pending{&root};
    while (!pending.empty()) {
        const ZRN::DesignGroup* group = pending.back();
        pending.pop_back();
        for (const auto& child : group->GetChildren()) {
            if (auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child)) {
                ++counts.groups;
                pending.push_back(inner.get());
                continue;
            }
            auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(child);
            std::shared_ptr<ZRN::Object> content = object ? object->GetObject() : nullptr;
            if (std::dynamic_pointer_cast<ZRN::Path>(content))
                ++counts.paths;
            else if (std::dynamic_pointer_cast<ZRN::Text>(content))
                ++counts.texts;
            else if (std::dynamic_pointer_cast<ZRN::RasterImage>(content))
                ++counts.images;
            else if (std::dynamic_pointer_cast<ZRN::ShadingFill>(content))
                ++counts.shadings;
        }
    }
}

std::string logPath;

int import(const std::string& path, const std::string* password, const std::string& configPath) {
    std::string failure;
    std::shared_ptr<PDF::Document> document = VytBench::OpenDocument(path, password, logPath, failure);
    if (!document) {
        std::printf("%s\n", failure.c_str());
        return 1;
    }

    VytBench::ImportManagers managers = VytBench::MakeImportManagers(configPath, "");

    std::shared_ptr<ZRN::Design> design;
    try {
        ZRN::ConverterFromPDF::DesignConverter converter;
        converter.SetColorManager(managers.colors);
        converter.SetFontManager(managers.fonts);
        converter.SetConvertTextToDivs(false);
        design = converter.Convert(document);
    } catch (const std::exception& error) {
        const std::string text = error.what();
        std::printf("import failed: %s\n", text.substr(0, text.find('\n')).c_str());
        return 1;
    }
    if (!design) {
        std::printf("import failed: no design\n");
        return 1;
    }
    Counts counts;
    for (const auto& page : design->GetPages())
        if (page && page->GetGroup())
            count(*page->GetGroup(), counts);
    std::printf("pages %zu groups %lld paths %lld texts %lld images %lld shadings %lld\n", design->GetPages().size(),
                counts.groups, counts.paths, counts.texts, counts.images, counts.shadings);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    VytBench::ProgramArguments arguments;
    if (!arguments.Parse(argc, argv, 1, {"--password", "--config"}, {"--keep-log"})) {
        std::fprintf(stderr, "usage: pdf-import IN.pdf [--password P] [--config FILE] [--keep-log]\n");
        return 2;
    }
    const std::string& path = arguments.files[0];
    const bool keepLog = arguments.has("--keep-log");
    const std::string configPath = arguments.config.empty() ? "examples/config.lua" : arguments.config;
    // Stream data left in the file is read through the system service.
    static Tovarn::Services::Posix::PosixSystemService service;
    CommonUtils::SystemService::SetProvider(&service);
    return VytBench::RunWithLog("pdf-import", keepLog, [&](const std::string& log) {
        logPath = log;
        return import(path, arguments.passwordOrNull(), configPath);
    });
}
