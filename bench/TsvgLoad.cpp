// tsvg-load IN.tsvg OUT.pdf [--config FILE] [--keep-log]
//
// Loads a template as a job's load does (managers from the configuration,
// default none: the default profiles), saves every page as a save does and
// writes OUT. Prints "pages N load-ms L save-ms S" and exits 0; on failure
// prints one line, "load failed: " or "export failed: " with the reason, and
// exits 1. bench/run-tsvg times it against rsvg-convert.

#include "app/PosixSystemService.h"
#include "bench/DesignExport.h"
#include "bench/ImportManagers.h"
#include "bench/ProgramArguments.h"
#include "bench/RunLog.h"
#include "common/System/SystemService.h"
#include "imaging/Design/Design.h"
#include "imaging/Processor/DocumentFileLoader.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

using VytBench::Failed;
using VytBench::MessageOf;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int loadAndSave(const VytBench::ProgramArguments& arguments) {
    const std::string& input = arguments.files[0];
    const std::string& output = arguments.files[1];
    VytBench::ImportManagers managers = VytBench::MakeImportManagers(arguments.config, "");
    std::shared_ptr<ZRN::Design> design;
    const auto start = std::chrono::steady_clock::now();
    try {
        ZRN::DocumentFileLoader loader;
        loader.SetColorManager(managers.processColors);
        loader.SetFontManager(managers.processFonts);
        design = loader.Load(input, true);
    } catch (const std::exception& error) {
        return Failed("load failed", input, MessageOf(error));
    }
    const double loaded = millisecondsSince(start);
    const auto saving = std::chrono::steady_clock::now();
    if (!VytBench::ExportDesign(*design, nullptr, input, output))
        return 1;
    std::printf("pages %zu load-ms %.1f save-ms %.1f\n", design->GetPages().size(), loaded, millisecondsSince(saving));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    VytBench::ProgramArguments arguments;
    if (!arguments.Parse(argc, argv, 2, {"--config"}, {"--keep-log"})) {
        std::fprintf(stderr, "usage: tsvg-load IN.tsvg OUT.pdf [--config FILE] [--keep-log]\n");
        return 2;
    }
    static Tovarn::Services::Posix::PosixSystemService service;
    CommonUtils::SystemService::SetProvider(&service);
    // Embedded fonts and pictures are written out while a template loads:
    // into a folder of this run, removed at the end, never the working folder.
    const char* tmp = std::getenv("TMPDIR");
    CommonUtils::SystemService::SetTempDirectory(tmp && *tmp ? tmp : "/tmp");
    xercesc::XMLPlatformUtils::Initialize();
    const int status = VytBench::RunWithLog("tsvg-load", arguments.has("--keep-log"),
                                            [&](const std::string&) { return loadAndSave(arguments); });
    xercesc::XMLPlatformUtils::Terminate();
    CommonUtils::SystemService::CleanMyTmpDirectory(true);
    return status;
}
