#pragma once

// A small PDF imported into a design, exported again, and both rendered by
// pdftoppm: the round-trip tests judge the written page by its pixels.

#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "pdf/Generating/DocumentGenerator.h"

#include "../ToNew/ExportTestSupport.h"
#include "ImportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace RoundTripTest {

inline std::string write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string render(const std::string& pdf, const std::string& base) {
    std::string output;
    EXPECT_EQ(0, ExportTest::run("pdftoppm -r 18 -singlefile '" + pdf + "' '" + base + "'", output)) << output;
    return ExportTest::fileText(base + ".ppm");
}

// Largest difference of any sample; 256 when the renders differ in size.
inline int largestDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]))));
    return largest;
}

// Writes the bytes as STEM-in.pdf, imports and exports them to STEM-out.pdf
// and returns the largest sample difference of the two renders (256 when
// the file does not import).
inline int renderedDifference(const std::string& bytes, const std::string& stem) {
    const std::string read = write(stem + "-in.pdf", bytes);
    auto document = ImportTest::ReadPdf(bytes);
    if (!document)
        return 256;
    std::shared_ptr<ZRN::Design> design = ZRN::ConverterFromPDF::DesignConverter().Convert(document);
    if (!design)
        return 256;
    const std::string written = stem + "-out.pdf";
    PDF::DocumentGenerator::GenerateFile(ZRN::ConverterToPDFNew::DesignConverter(1).Convert(*design), written);
    return largestDifference(render(read, stem + "-in"), render(written, stem + "-out"));
}

} // namespace RoundTripTest
