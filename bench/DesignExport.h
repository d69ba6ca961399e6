#pragma once

#include "bench/DesignImport.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <exception>
#include <memory>
#include <string>

namespace VytBench {

// Exports the design, or `page` alone, as a save does (output type 1,
// default options) and writes it to `output` (nothing is left there on
// failure). Returns the written document; on failure prints "export failed:
// <input>: ..." or "cannot write: <output>: ..." and returns none.
inline std::shared_ptr<PDF::Document> ExportDesign(ZRN::Design& design, ZRN::DesignPage* page,
                                                   const std::string& input, const std::string& output,
                                                   bool reencodeJpx = false) {
    std::shared_ptr<PDF::Document> document;
    try {
        ZRN::ConverterToPDFNew::DesignConverter exporter(1);
        exporter.GetContext().reencodeJpxImages = reencodeJpx;
        document = page ? exporter.ConvertSinglePage(design, *page) : exporter.Convert(design);
    } catch (const std::exception& error) {
        Failed("export failed", input, MessageOf(error));
        return nullptr;
    }
    try {
        PDF::DocumentGenerator::GenerateFile(document, output);
    } catch (const std::exception& error) {
        Failed("cannot write", output, MessageOf(error));
        return nullptr;
    }
    return document;
}

// The indirect objects a written document holds.
inline long CountObjects(const PDF::Document& document) {
    long objects = 0;
    for (const auto& entry : document.GetCrossReferenceTable()->GetEntries())
        if (entry && entry->GetIndirectObject())
            ++objects;
    return objects;
}

} // namespace VytBench
