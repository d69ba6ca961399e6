// colour-ops analyse IN.pdf [--page N]
// colour-ops colorize IN.pdf OUT.pdf --cmyk C,M,Y,K [--spot NAME --tint T] [--page N]
//
// Both take --config FILE (default examples/config.lua, from the project
// root) for the run's colour profiles.
//
// analyse: imports IN (or page N alone) as pdf-roundtrip does and runs the
// colour analyser over each page. Prints per page
// "page N<TAB>mode M<TAB>spaces A,B<TAB>spots X,Y" ("-" for none), then
// "pages P ms T", T the analysing milliseconds.
//
// colorize: imports page N (default 1), thresholds a copy into grey (mode 1)
// and colorizes it: with --spot by a spot colorizer over a new Separation
// NAME whose full tint is the CMYK colour, at tint T (default 1); otherwise
// by a process colorizer over DeviceCMYK with the colour. Exports the copy as
// a save does, writes OUT and prints "objects N ms T", T the colorizing
// milliseconds.
//
// Failures print one line as spot-plate's (the import and export kinds, or
// "colorize failed:" / "analyse failed:") and exit 1, writing nothing.

#include "app/PosixSystemService.h"
#include "bench/DesignExport.h"
#include "bench/DesignImport.h"
#include "bench/ProgramArguments.h"
#include "bench/RunLog.h"
#include "common/System/SystemService.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Processor/ColorsAnalizer.h"
#include "imaging/Processor/ProcessColorizer.h"
#include "imaging/Processor/SpotColorizer.h"
#include "imaging/Processor/Thresholder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VytBench::Failed;
using VytBench::MessageOf;

std::string listOf(const std::set<std::string>& names) {
    if (names.empty())
        return "-";
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// "C,M,Y,K", four numbers from 0 to 1.
bool parseCmyk(const std::string& text, float (&cmyk)[4]) {
    std::stringstream stream(text);
    std::string part;
    int count = 0;
    while (std::getline(stream, part, ',')) {
        char* end = nullptr;
        const double value = std::strtod(part.c_str(), &end);
        if (count == 4 || part.empty() || !end || *end || !(value >= 0 && value <= 1))
            return false;
        cmyk[count++] = float(value);
    }
    return count == 4;
}

bool parseTint(const std::string& text, float& tint) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || !end || *end || !(value >= 0 && value <= 1))
        return false;
    tint = float(value);
    return true;
}

// The run's colour profiles come from the configuration, as a job's do.
std::string configOf(const VytBench::ProgramArguments& arguments) {
    return arguments.config.empty() ? "examples/config.lua" : arguments.config;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int analyse(const VytBench::ProgramArguments& arguments, const std::string& logPath) {
    const std::string& input = arguments.files[1];
    std::vector<int> pages;
    if (arguments.page > 0)
        pages.push_back(arguments.page - 1);
    VytBench::ImportManagers managers;
    std::shared_ptr<ZRN::Design> design =
        VytBench::ImportDesign(input, nullptr, configOf(arguments), VYT_TABLES_DIR, logPath, pages, managers);
    if (!design)
        return 1;
    if (design->GetPages().empty())
        return Failed("import failed", input, "no page " + std::to_string(arguments.page));

    double milliseconds = 0;
    std::string lines;
    int number = arguments.page > 0 ? arguments.page : 1;
    try {
        for (const std::shared_ptr<ZRN::DesignPage>& page : design->GetPages()) {
            const auto start = std::chrono::steady_clock::now();
            ZRN::ColorsAnalizer analyser;
            page->Apply(analyser);
            milliseconds += millisecondsSince(start);
            lines += "page " + std::to_string(number++) + "\tmode " + std::to_string(int(analyser.GetColorMode())) +
                     "\tspaces " + listOf(analyser.GetColorSpaceNames()) + "\tspots " +
                     listOf(analyser.GetSpotColorNames()) + "\n";
        }
    } catch (const std::exception& error) {
        return Failed("analyse failed", input, MessageOf(error));
    }
    std::printf("%spages %zu ms %.1f\n", lines.c_str(), design->GetPages().size(), milliseconds);
    return 0;
}

int colorize(const VytBench::ProgramArguments& arguments, const std::string& logPath) {
    const std::string& input = arguments.files[1];
    const std::string& output = arguments.files[2];
    const int pageNumber = arguments.page > 0 ? arguments.page : 1;
    float cmyk[4] = {0, 0, 0, 0};
    float tint = 1;
    const std::string* spot = arguments.valueOf("--spot");
    if (!parseCmyk(*arguments.valueOf("--cmyk"), cmyk))
        return Failed("colorize failed", input, "--cmyk takes four numbers from 0 to 1");
    if (const std::string* text = arguments.valueOf("--tint"))
        if (!parseTint(*text, tint))
            return Failed("colorize failed", input, "--tint takes a number from 0 to 1");

    VytBench::ImportManagers managers;
    std::shared_ptr<ZRN::Design> design =
        VytBench::ImportDesign(input, nullptr, configOf(arguments), VYT_TABLES_DIR, logPath, {pageNumber - 1},
                               managers);
    if (!design)
        return 1;
    if (design->GetPages().empty())
        return Failed("import failed", input, "no page " + std::to_string(pageNumber));

    std::shared_ptr<ZRN::DesignPage> copy;
    const auto start = std::chrono::steady_clock::now();
    try {
        const std::shared_ptr<ZRN::ColorManager>& manager = design->GetColorManager();
        std::shared_ptr<ZRN::ColorSpace> process = manager->GetColorSpace("DeviceCMYK");
        if (!process)
            throw std::runtime_error("no DeviceCMYK");
        const ZRN::ColorInstance processColor(process, cmyk);
        copy = design->GetPages().front()->Clone(design.get(), false);
        ZRN::Thresholder thresholder(1, design, manager);
        copy->Apply(thresholder);
        if (spot) {
            std::shared_ptr<ZRN::ColorSpace> separation = ZRN::SeparationColorSpace::Create(*spot, processColor);
            if (!manager->AddColorSpace(separation))
                separation = manager->GetColorSpace(separation->GetGlobalResourceID());
            ZRN::SpotColorizer colorizer(ZRN::ColorInstance(separation, &tint), design, manager);
            copy->Apply(colorizer);
        } else {
            ZRN::ProcessColorizer colorizer(processColor, design, manager);
            copy->Apply(colorizer);
        }
    } catch (const std::exception& error) {
        return Failed("colorize failed", input, MessageOf(error));
    }
    const double milliseconds = millisecondsSince(start);
    std::shared_ptr<PDF::Document> document = VytBench::ExportDesign(*design, copy.get(), input, output);
    if (!document)
        return 1;
    std::printf("objects %ld ms %.1f\n", VytBench::CountObjects(*document), milliseconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    VytBench::ProgramArguments arguments;
    bool parsed = false;
    if (command == "analyse")
        parsed = arguments.Parse(argc, argv, 2, {"--page", "--config"}, {});
    else if (command == "colorize")
        parsed = arguments.Parse(argc, argv, 3, {"--page", "--cmyk", "--spot", "--tint", "--config"}, {}) &&
                 arguments.valueOf("--cmyk") && (arguments.valueOf("--spot") || !arguments.valueOf("--tint"));
    if (!parsed) {
        std::fprintf(stderr, "usage: colour-ops analyse IN.pdf [--page N]\n"
                             "       colour-ops colorize IN.pdf OUT.pdf --cmyk C,M,Y,K [--spot NAME --tint T] "
                             "[--page N]\n");
        return 2;
    }
    // Stream data left in the file is read through the system service.
    static Tovarn::Services::Posix::PosixSystemService service;
    CommonUtils::SystemService::SetProvider(&service);
    return VytBench::RunWithLog("colour-ops", false, [&](const std::string& log) {
        return command == "analyse" ? analyse(arguments, log) : colorize(arguments, log);
    });
}
