#pragma once

#include "bench/DocumentOpener.h"
#include "bench/ImportManagers.h"
#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Design/Design.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace VytBench {

// The first line of an error's message, without the frames.
inline std::string MessageOf(const std::exception& error) {
    std::string text;
    if (auto own = dynamic_cast<const CommonUtils::Exception*>(&error))
        text = own->getMessageUtf8();
    else
        text = error.what();
    return text.substr(0, text.find('\n'));
}

// Prints the one failure line "<kind>: <path>: <reason>"; returns the exit
// status 1.
inline int Failed(const char* kind, const std::string& path, const std::string& reason) {
    std::printf("%s: %s: %s\n", kind, path.c_str(), reason.c_str());
    return 1;
}

// Reads `path` and imports the pages listed (0-based; empty: all) into a
// design with the managers start-up makes from `configPath` (see
// MakeImportManagers), text kept flat. Returns the design; on failure prints
// the reader's line or "import failed: " and returns none. The parsed file is
// gone on return: the design holds what it needs of it.
inline std::shared_ptr<ZRN::Design> ImportDesign(const std::string& path, const std::string* password,
                                                 const std::string& configPath, const std::string& cmapDir,
                                                 const std::string& logPath, const std::vector<int>& pages,
                                                 ImportManagers& managers) {
    std::string failure;
    std::shared_ptr<PDF::Document> source = OpenDocument(path, password, logPath, failure);
    if (!source) {
        std::printf("%s\n", failure.c_str());
        return nullptr;
    }
    try {
        managers = MakeImportManagers(configPath, cmapDir);
        ZRN::ConverterFromPDF::DesignConverter importer;
        importer.SetColorManager(managers.colors);
        importer.SetFontManager(managers.fonts);
        importer.SetConvertTextToDivs(false);
        std::shared_ptr<ZRN::Design> design = importer.Convert(source, pages);
        if (!design)
            Failed("import failed", path, "no design");
        return design;
    } catch (const std::exception& error) {
        Failed("import failed", path, MessageOf(error));
        return nullptr;
    }
}

} // namespace VytBench
