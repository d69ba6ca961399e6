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
#include "bench/DocumentOpener.h"
#include "bench/ImportManagers.h"
#include "bench/RunLog.h"
#include "common/Exception.h"
#include "common/System/SystemService.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/FontManagement/FontManager.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

struct Options {
    std::string input;
    std::string output;
    std::string password;
    bool hasPassword = false;
    std::string config;
    int page = 0;
    bool reencodeJpx = false;
};

// The first line of an error's message, without the frames.
std::string messageOf(const std::exception& error) {
    std::string text;
    if (auto own = dynamic_cast<const CommonUtils::Exception*>(&error))
        text = own->getMessageUtf8();
    else
        text = error.what();
    return text.substr(0, text.find('\n'));
}

int failed(const char* kind, const std::string& path, const std::string& reason) {
    std::printf("%s: %s: %s\n", kind, path.c_str(), reason.c_str());
    return 1;
}

int roundTrip(const Options& options, const std::string& logPath) {
    std::shared_ptr<ZRN::Design> design;
    VytBench::ImportManagers managers;
    {
        std::string failure;
        std::shared_ptr<PDF::Document> source = VytBench::OpenDocument(
            options.input, options.hasPassword ? &options.password : nullptr, logPath, failure);
        if (!source) {
            std::printf("%s\n", failure.c_str());
            return 1;
        }
        try {
            managers = VytBench::MakeImportManagers(options.config, VYT_TABLES_DIR);
            ZRN::ConverterFromPDF::DesignConverter importer;
            importer.SetColorManager(managers.colors);
            importer.SetFontManager(managers.fonts);
            importer.SetConvertTextToDivs(false);
            design = importer.Convert(source);
        } catch (const std::exception& error) {
            return failed("import failed", options.input, messageOf(error));
        }
        // The design holds what it needs of the source; its parsed pages go.
    }

    std::shared_ptr<PDF::Document> document;
    try {
        ZRN::ConverterToPDFNew::DesignConverter exporter(1);
        exporter.GetContext().reencodeJpxImages = options.reencodeJpx;
        if (options.page > 0) {
            const auto& pages = design->GetPages();
            if (static_cast<size_t>(options.page) > pages.size())
                return failed("export failed", options.input,
                              "no page " + std::to_string(options.page) + " of " + std::to_string(pages.size()));
            ZRN::DesignPage& page = *pages[options.page - 1];
            document = exporter.ConvertSinglePage(*design, page);
        } else {
            document = exporter.Convert(*design);
        }
    } catch (const std::exception& error) {
        return failed("export failed", options.input, messageOf(error));
    }

    try {
        PDF::DocumentGenerator::GenerateFile(document, options.output);
    } catch (const std::exception& error) {
        return failed("cannot write", options.output, messageOf(error));
    }

    long objects = 0;
    for (const auto& entry : document->GetCrossReferenceTable()->GetEntries())
        if (entry && entry->GetIndirectObject())
            ++objects;
    struct stat status;
    const long long bytes = ::stat(options.output.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    const long textsLeftOut = 0;
    std::printf("pages %zu objects %ld bytes %lld texts %ld\n", document->GetCatalog()->GetPages()->GetKids().size(),
                objects, bytes, textsLeftOut);
    return 0;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--password") == 0 && hasValue) {
            options.password = argv[++i];
            options.hasPassword = true;
        } else if (std::strcmp(argv[i], "--config") == 0 && hasValue) {
            options.config = argv[++i];
        } else if (std::strcmp(argv[i], "--page") == 0 && hasValue) {
            char* end = nullptr;
            const long page = std::strtol(argv[++i], &end, 10);
            if (!end || *end || page < 1 || page > 1000000)
                return false;
            options.page = static_cast<int>(page);
        } else if (std::strcmp(argv[i], "--reencode-jpx") == 0) {
            options.reencodeJpx = true;
        } else if (options.input.empty()) {
            options.input = argv[i];
        } else if (options.output.empty()) {
            options.output = argv[i];
        } else {
            return false;
        }
    }
    return !options.input.empty() && !options.output.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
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
        status = roundTrip(options, log.GetPath());
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", messageOf(error).c_str());
    }
    return status;
}
