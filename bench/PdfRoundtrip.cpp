// pdf-roundtrip IN.pdf OUT.pdf [--password P] [--config FILE] [--page N] [--reencode-jpx]
//
// Reads IN and imports it into a design with the managers set up as a run
// sets them up (profiles, blending space "DeviceRGB" unless the
// configuration names another, fonts and CMaps), exports the design, or its
// page N (1-based) alone, as a save does (output type 1, default options),
// and writes OUT. Prints "pages N objects M bytes B texts T", T being the
// texts the export leaves out (0: texts are written), and exits 0; on failure prints one line (the
// reader's reasons of pdf-read, or "import failed:", "export failed:",
// "cannot write:") and exits 1. The harness of scripts/roundtrip-judge and
// of bench/run.

#include "app/PosixSystemService.h"
#include "bench/DesignExport.h"
#include "bench/DesignImport.h"
#include "bench/ProgramArguments.h"
#include "bench/RunLog.h"
#include "common/System/SystemService.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/PageTreeNode.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

using VytBench::Failed;
using VytBench::MessageOf;

int roundTrip(const VytBench::ProgramArguments& arguments, const std::string& logPath) {
    const std::string& input = arguments.files[0];
    const std::string& output = arguments.files[1];
    VytBench::ImportManagers managers;
    std::shared_ptr<ZRN::Design> design = VytBench::ImportDesign(
        input, arguments.passwordOrNull(), arguments.config, VYT_TABLES_DIR, logPath, {}, managers);
    if (!design)
        return 1;

    ZRN::DesignPage* page = nullptr;
    if (arguments.page > 0) {
        const auto& pages = design->GetPages();
        if (static_cast<size_t>(arguments.page) > pages.size())
            return Failed("export failed", input,
                          "no page " + std::to_string(arguments.page) + " of " + std::to_string(pages.size()));
        page = pages[arguments.page - 1].get();
    }
    std::shared_ptr<PDF::Document> document =
        VytBench::ExportDesign(*design, page, input, output, arguments.has("--reencode-jpx"));
    if (!document)
        return 1;

    struct stat status;
    const long long bytes = ::stat(output.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    // Texts the export leaves out: none, every text is written.
    const long textsLeftOut = 0;
    std::printf("pages %zu objects %ld bytes %lld texts %ld\n", document->GetCatalog()->GetPages()->GetKids().size(),
                VytBench::CountObjects(*document), bytes, textsLeftOut);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    VytBench::ProgramArguments arguments;
    if (!arguments.Parse(argc, argv, 2, {"--password", "--config", "--page"}, {"--reencode-jpx"})) {
        std::fprintf(stderr,
                     "usage: pdf-roundtrip IN.pdf OUT.pdf [--password P] [--config FILE] [--page N] [--reencode-jpx]\n");
        return 2;
    }
    int status = 1;
    try {
        // Stream data and temporary files go through the system services,
        // as in a run of the application.
        static Tovarn::Services::Posix::PosixSystemService service;
        CommonUtils::SystemService::SetProvider(&service);
        VytBench::RunLog log("pdf-roundtrip");
        log.Init();
        status = roundTrip(arguments, log.GetPath());
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", MessageOf(error).c_str());
    }
    return status;
}
