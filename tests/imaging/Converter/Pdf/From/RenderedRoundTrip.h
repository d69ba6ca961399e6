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

// The page's samples as pdftoppm renders them with the options given (the
// file it writes ends in ".pgm" for -gray, else ".ppm").
inline std::string render(const std::string& pdf, const std::string& base, const std::string& options = "-r 18") {
    std::string output;
    EXPECT_EQ(0, ExportTest::run("pdftoppm " + options + " -singlefile '" + pdf + "' '" + base + "'", output))
        << output;
    const bool gray = options.find("-gray") != std::string::npos;
    return ExportTest::fileText(base + (gray ? ".pgm" : ".ppm"));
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

// Writes the bytes as STEM-in.pdf, imports them and exports the design to
// STEM-out.pdf; false when the file does not import.
inline bool writeRoundTrip(const std::string& bytes, const std::string& stem) {
    write(stem + "-in.pdf", bytes);
    auto document = ImportTest::ReadPdf(bytes);
    if (!document)
        return false;
    std::shared_ptr<ZRN::Design> design = ZRN::ConverterFromPDF::DesignConverter().Convert(document);
    if (!design)
        return false;
    PDF::DocumentGenerator::GenerateFile(ZRN::ConverterToPDFNew::DesignConverter(1).Convert(*design),
                                         stem + "-out.pdf");
    return true;
}

// The largest sample difference of the renders of STEM-in.pdf and
// STEM-out.pdf after writeRoundTrip (256 when the file does not import).
inline int renderedDifference(const std::string& bytes, const std::string& stem,
                              const std::string& options = "-r 18") {
    if (!writeRoundTrip(bytes, stem))
        return 256;
    return largestDifference(render(stem + "-in.pdf", stem + "-in", options),
                             render(stem + "-out.pdf", stem + "-out", options));
}

} // namespace RoundTripTest
