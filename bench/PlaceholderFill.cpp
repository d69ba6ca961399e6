// placeholder-fill FILE OUT.pdf [--config CFG] [--box W H] [--matrix a b c d e f] [--align H V]
//                  [--colorize MODE NAME C M Y K] [--count N] [--resolve-twice] [--render DPI IMAGE]
//
// A 612 x 792 page with N image placeholders (default 1) of W x H (100 x 50),
// each with the matrix given (identity) and the alignment codes H and V (0),
// filled from FILE (PDF, EPS/PS or a raster image) as rendering resolves a
// design, then saved as PDF (output type 1). The placeholders stand in rows
// of four from (100, 692) down, 110 pt apart across and 60 pt down (the
// top-left corner of each placed box), their boxes mirrored onto the page as
// a template places them (the box runs top-down). --colorize colours each with mode MODE (1 grey, 2 black and
// white) in NAME: "process" is DeviceCMYK (C, M, Y, K), any other name a
// Separation of that name over that colour, at full tint. --resolve-twice
// resolves the design a second time; --render renders the page at DPI
// (RGB, as the rasterizer does) into IMAGE. --config reads managers, "bin"
// (Ghostscript's folder) and "temp" as a run does; without it Ghostscript is
// /usr/bin/gs and the per-run folder goes under $TMPDIR or /tmp.
//
// Prints "placeholders N groups K ms T" (K placeholders got content, T the
// milliseconds from the first resolve to the saved file) and exits 0; on
// failure prints one line, exits 1 and writes nothing.

#include "app/ConfigReader.h"
#include "app/PosixSystemService.h"
#include "bench/DesignExport.h"
#include "bench/ImportManagers.h"
#include "bench/ProgramArguments.h"
#include "bench/RunLog.h"
#include "common/Log/Log.h"
#include "common/System/SystemService.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageWriter.h"
#include "imaging/Processor/PageRasterizer.h"
#include "imaging/Processor/ResolveContext.h"
#include "imaging/Processor/Resolver.h"
#include "scripting/Lua/LuaVM.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using VytBench::Failed;
using VytBench::MessageOf;

bool toFloat(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

bool toInt(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && value >= low && value <= high;
}

struct Settings {
    float width = 100, height = 50;
    ZRN::Matrix matrix;
    int horizontal = 0, vertical = 0;
    int colorMode = 0;
    std::string colorName;
    float cmyk[4] = {0, 0, 0, 0};
    long count = 1;
    float dpi = 0;
    std::string image;
};

bool readSettings(const VytBench::ProgramArguments& arguments, Settings& settings) {
    auto values = [&](const char* name) -> const std::vector<std::string>* {
        auto found = arguments.values.find(name);
        return found == arguments.values.end() ? nullptr : &found->second;
    };
    if (auto box = values("--box"))
        if (!toFloat((*box)[0], settings.width) || !toFloat((*box)[1], settings.height))
            return false;
    if (auto matrix = values("--matrix")) {
        float m[6];
        for (size_t i = 0; i < 6; ++i)
            if (!toFloat((*matrix)[i], m[i]))
                return false;
        settings.matrix = ZRN::Matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    long number = 0;
    if (auto align = values("--align")) {
        if (!toInt((*align)[0], -1000, 1000, number))
            return false;
        settings.horizontal = static_cast<int>(number);
        if (!toInt((*align)[1], -1000, 1000, number))
            return false;
        settings.vertical = static_cast<int>(number);
    }
    if (auto colorize = values("--colorize")) {
        if (!toInt((*colorize)[0], 0, 1000, number))
            return false;
        settings.colorMode = static_cast<int>(number);
        settings.colorName = (*colorize)[1];
        for (size_t i = 0; i < 4; ++i)
            if (!toFloat((*colorize)[2 + i], settings.cmyk[i]))
                return false;
    }
    if (auto count = values("--count"))
        if (!toInt((*count)[0], 0, 1000000, settings.count))
            return false;
    if (auto render = values("--render")) {
        if (!toFloat((*render)[0], settings.dpi) || !(settings.dpi > 0))
            return false;
        settings.image = (*render)[1];
    }
    return true;
}

// Ghostscript's folder and the per-run folder, as a run sets them.
void setSystemFolders(const std::string& configPath) {
    std::string bin = "/usr/bin";
    const char* tmp = std::getenv("TMPDIR");
    std::string temp = tmp && *tmp ? tmp : "/tmp";
    if (!configPath.empty()) {
        Lua::LuaVM vm;
        vm.initialize("", configPath);
        ConfigReader reader(vm);
        bin = reader.GetString("config.bin", ".");
        temp = reader.GetString("config.temp", ".");
    }
    CommonUtils::SystemService::SetBinDirectory(bin);
    CommonUtils::SystemService::SetTempDirectory(temp);
}

// The colour the placeholders are coloured with.
ZRN::ColorInstance colouringColour(const Settings& settings, ZRN::ColorManager& colors) {
    ZRN::ColorInstance process(colors.GetColorSpace("DeviceCMYK", true), settings.cmyk);
    if (settings.colorName == "process")
        return process;
    std::shared_ptr<ZRN::SeparationColorSpace> separation =
        ZRN::SeparationColorSpace::Create(settings.colorName, process);
    colors.AddColorSpace(separation);
    const float full = 1.0f;
    return ZRN::ColorInstance(colors.GetColorSpace(separation->GetGlobalResourceID()), &full);
}

int fill(const VytBench::ProgramArguments& arguments, const Settings& settings) {
    const std::string& input = arguments.files[0];
    const std::string& output = arguments.files[1];
    if (input.empty())
        return Failed("cannot open", input, "Null or empty file name");
    if (::access(input.c_str(), F_OK) != 0) {
        LOG_ERROR("Input file [%s] doesn't exist.", input.c_str());
        return Failed("cannot open", input, "Input file [" + input + "] doesn't exist.");
    }
    VytBench::ImportManagers managers = VytBench::MakeImportManagers(arguments.config, VYT_TABLES_DIR);
    setSystemFolders(arguments.config);

    std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
    design->SetColorManager(managers.colors);
    design->SetFontManager(managers.fonts);
    std::shared_ptr<ZRN::DesignPage> page = ZRN::DesignPage::Create(design.get());
    std::shared_ptr<ZRN::DefaultDesignPageLayout> layout = ZRN::DefaultDesignPageLayout::Create(page.get());
    layout->SetMediaBox(ZRN::Rect(0, 0, 612, 792));
    page->SetLayout(layout);
    design->AddPage(page);

    ZRN::ColorInstance colour;
    if (settings.colorMode != 0)
        colour = colouringColour(settings, *managers.colors);
    std::vector<std::shared_ptr<ZRN::ImagePlaceholder>> placeholders;
    for (long i = 0; i < settings.count; ++i) {
        std::shared_ptr<ZRN::ImagePlaceholder> placeholder =
            ZRN::ImagePlaceholder::Create(settings.width, settings.height);
        const long slot = i % 40;
        const float x = 100.0f + 110.0f * static_cast<float>(slot % 4);
        const float top = 692.0f - 60.0f * static_cast<float>(slot / 4);
        // The box mirrored and placed by the matrix, its top-left corner then
        // moved to (x, top).
        ZRN::Matrix placement(1, 0, 0, -1, 0, settings.height);
        placement.Multiply(settings.matrix);
        ZRN::Rect extent(0, 0, settings.width, settings.height);
        placement.TransformRect(extent);
        placement.Multiply(ZRN::Matrix(1, 0, 0, 1, x - extent.x0, top - extent.y1));
        placeholder->SetMatrix(placement);
        placeholder->SetHorizontalAlignment(settings.horizontal);
        placeholder->SetVerticalAlignment(settings.vertical);
        placeholder->SetImageFile(input);
        placeholder->SetColoringMode(settings.colorMode);
        placeholder->GetPathStyle().fillColor = colour;
        page->GetGroup()->AddObject(placeholder);
        placeholders.push_back(placeholder);
    }

    const auto start = std::chrono::steady_clock::now();
    try {
        for (int pass = arguments.has("--resolve-twice") ? 2 : 1; pass > 0; --pass) {
            ZRN::ResolveContext context;
            ZRN::Resolver resolver(&context);
            design->Apply(resolver);
        }
    } catch (const std::exception& error) {
        return Failed("resolve failed", input, MessageOf(error));
    }
    std::shared_ptr<ZRN::RasterImage> rendered;
    if (!settings.image.empty()) {
        try {
            ZRN::PageRasterizer rasterizer(managers.colors.get());
            rasterizer.dpi = settings.dpi;
            rendered = rasterizer.Rasterize(*design, *page, true);
        } catch (const std::exception& error) {
            return Failed("render failed", input, MessageOf(error));
        }
    }
    if (!VytBench::ExportDesign(*design, nullptr, input, output))
        return 1;
    if (rendered) {
        try {
            ZRN::RasterImageWriter(rendered.get(), *managers.colors).Write(settings.image);
        } catch (const std::exception& error) {
            ::unlink(output.c_str());
            return Failed("cannot write", settings.image, MessageOf(error));
        }
    }
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    size_t groups = 0;
    for (const auto& placeholder : placeholders)
        if (placeholder->GetContentGroup())
            ++groups;
    std::printf("placeholders %ld groups %zu ms %lld\n", settings.count, groups, ms);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    VytBench::ProgramArguments arguments;
    Settings settings;
    const std::map<std::string, size_t> counts = {{"--config", 1}, {"--box", 2},   {"--matrix", 6}, {"--align", 2},
                                                  {"--colorize", 6}, {"--count", 1}, {"--render", 2}};
    if (!arguments.ParseWithValues(argc, argv, 2, counts, {"--resolve-twice"}) ||
        !readSettings(arguments, settings)) {
        std::fprintf(stderr, "usage: placeholder-fill FILE OUT.pdf [--config CFG] [--box W H] [--matrix a b c d e f] "
                             "[--align H V] [--colorize MODE NAME C M Y K] [--count N] [--resolve-twice] "
                             "[--render DPI IMAGE]\n");
        return 2;
    }
    // Child processes and temporary files go through the system services,
    // as in a run of the application.
    static Tovarn::Services::Posix::PosixSystemService service;
    CommonUtils::SystemService::SetProvider(&service);
    const int status = VytBench::RunWithLog("placeholder-fill", false, [&](const std::string&) {
        return fill(arguments, settings);
    });
    CommonUtils::SystemService::CleanMyTmpDirectory(true);
    return status;
}
