// spot-plate IN.pdf NAME OUT.pdf [--page N] [--unpainted]
//
// Imports page N (1-based, default 1) of IN as pdf-roundtrip does, separates
// a copy of it into the grey plate of the colorant NAME (as import decodes
// the name: "PANTONE 7466 C"), exports the copy as a save does and writes
// OUT. Objects without the colorant become white, or with --unpainted are
// not painted. Prints "objects N ms T", N the written file's objects and T
// the separation's milliseconds, and exits 0. On failure prints one line and
// exits 1, writing nothing: pdf-roundtrip's reasons, or "separation failed:".

#include "app/PosixSystemService.h"
#include "bench/DesignExport.h"
#include "bench/DesignImport.h"
#include "bench/ProgramArguments.h"
#include "bench/RunLog.h"
#include "common/System/SystemService.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Processor/SpotColorSeparator.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

using VytBench::Failed;
using VytBench::MessageOf;

int separate(const VytBench::ProgramArguments& arguments, const std::string& logPath) {
    const std::string& input = arguments.files[0];
    const std::string& colorant = arguments.files[1];
    const std::string& output = arguments.files[2];
    const int page = arguments.page > 0 ? arguments.page : 1;
    VytBench::ImportManagers managers;
    std::shared_ptr<ZRN::Design> design =
        VytBench::ImportDesign(input, nullptr, "", VYT_TABLES_DIR, logPath, {page - 1}, managers);
    if (!design)
        return 1;
    if (design->GetPages().empty())
        return Failed("import failed", input, "no page " + std::to_string(page));

    std::shared_ptr<ZRN::DesignPage> plate;
    const auto start = std::chrono::steady_clock::now();
    try {
        plate = design->GetPages().front()->Clone(design.get(), false);
        ZRN::SpotColorSeparator separator(colorant, !arguments.has("--unpainted"), design, design->GetColorManager());
        plate->Apply(separator);
    } catch (const std::exception& error) {
        return Failed("separation failed", input, MessageOf(error));
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::shared_ptr<PDF::Document> document = VytBench::ExportDesign(*design, plate.get(), input, output);
    if (!document)
        return 1;
    std::printf("objects %ld ms %.1f\n", VytBench::CountObjects(*document), milliseconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    VytBench::ProgramArguments arguments;
    if (!arguments.Parse(argc, argv, 3, {"--page"}, {"--unpainted"})) {
        std::fprintf(stderr, "usage: spot-plate IN.pdf NAME OUT.pdf [--page N] [--unpainted]\n");
        return 2;
    }
    int status = 1;
    try {
        static Tovarn::Services::Posix::PosixSystemService service;
        CommonUtils::SystemService::SetProvider(&service);
        VytBench::RunLog log("spot-plate");
        log.Init();
        status = separate(arguments, log.GetPath());
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", MessageOf(error).c_str());
    }
    return status;
}
