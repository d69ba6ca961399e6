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

// The page as Ghostscript renders it at 18 dpi, or the resolution given,
// without anti-aliasing.
inline std::string renderWithGhostscript(const std::string& pdf, const std::string& ppm,
                                         const std::string& resolution = "18") {
    std::string output;
    EXPECT_EQ(0, ExportTest::run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r" + resolution +
                                     " -sOutputFile='" + ppm + "' '" + pdf + "'",
                                 output))
        << output;
    return ExportTest::fileText(ppm);
}

// How many pixels of two renders in one format (binary PPM or PGM of the
// same size) differ by more than a tenth in some sample; -1 when the
// renders differ in size. Edges a renderer smooths a little otherwise
// don't count.
inline long differingPixels(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return -1;
    // The header: magic, width, height and maximum, then one blank.
    size_t at = 0;
    for (int field = 0; field < 4 && at < a.size(); ++field) {
        at = a.find_first_not_of(" \t\r\n", at);
        at = a.find_first_of(" \t\r\n", at);
    }
    if (at == std::string::npos || a.compare(0, at + 1, b, 0, at + 1) != 0)
        return -1;
    const size_t samples = a[1] == '5' ? 1 : 3;
    long differing = 0;
    for (size_t pixel = at + 1; pixel + samples <= a.size(); pixel += samples) {
        for (size_t i = pixel; i < pixel + samples; ++i) {
            if (std::abs(int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]))) > 25) {
                ++differing;
                break;
            }
        }
    }
    return differing;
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
