#include "FuzzSupport.h"

#include "app/PosixSystemService.h"
#include "bench/ImportManagers.h"
#include "common/System/SystemService.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Generating/DocumentGenerator.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The run's parents of the design's managers, made once: the CMaps and the
// glyph list are read once per process, as in a run of the application.
VytBench::ImportManagers& processManagers() {
    static VytBench::ImportManagers managers = [] {
        // Stream data and temporary files go through the system services.
        static Tovarn::Services::Posix::PosixSystemService service;
        CommonUtils::SystemService::SetProvider(&service);
        return VytBench::MakeImportManagers("", VYT_TABLES_DIR);
    }();
    return managers;
}

std::shared_ptr<PDF::Document> read(const std::string& bytes) {
    std::istringstream input(bytes);
    PDF::ParsingContext context(input);
    return PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
}

} // namespace

// The whole path of a PDF through the system: the bytes read as a file, the
// document imported into a design with the run's managers, the design
// exported as a save does and written, and the written file read again. A
// refusal anywhere before the write is a clean outcome; a written file that
// its own reader cannot read back is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::EnsureLog();
    VytBench::ImportManagers& process = processManagers();
    std::string written;
    try {
        std::shared_ptr<PDF::Document> source = read(std::string(reinterpret_cast<const char*>(data), size));
        if (!source || source->IsEncrypted())
            return 0;
        ZRN::ConverterFromPDF::DesignConverter importer;
        importer.SetColorManager(ZRN::ColorManager::Create(process.processColors));
        importer.SetFontManager(ZRN::FontManager::Create(process.processFonts));
        importer.SetConvertTextToDivs(false);
        std::shared_ptr<ZRN::Design> design = importer.Convert(source, {});
        source.reset();
        if (!design)
            return 0;
        ZRN::ConverterToPDFNew::DesignConverter exporter(1);
        std::shared_ptr<PDF::Document> document = exporter.Convert(*design);
        std::ostringstream output;
        PDF::DocumentGenerator(output).Generate(document);
        written = output.str();
    } catch (const std::exception&) {
        return 0;
    }
    std::shared_ptr<PDF::Document> back;
    try {
        back = read(written);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "written file not read back: %s\n", error.what());
        std::abort();
    }
    if (!back) {
        std::fprintf(stderr, "written file not read back (%zu bytes)\n", written.size());
        std::abort();
    }
    return 0;
}
