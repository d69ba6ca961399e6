#pragma once

// What two independent renderers make of a one-page PDF filled with one
// colour: Ghostscript's ink coverage and the middle pixel of MuPDF's CMYK
// drawing, each against the CMYK the colour should give.

#include "tests/TestSupport.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RenderCheck {

inline constexpr auto& Run = VytTest::RunCommand;

// ink_cov prints the page's coverage of each ink in percent.
inline void ExpectGhostscriptInkCoverage(const std::string& pdf, const std::vector<float>& expected) {
    std::string output;
    ASSERT_EQ(0, Run("/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ink_cov -r72 -sOutputFile=- '" + pdf + "'",
                     output))
        << output;
    std::istringstream line(output);
    std::vector<double> coverage(4, -1.0);
    std::string tag;
    line >> coverage[0] >> coverage[1] >> coverage[2] >> coverage[3] >> tag;
    ASSERT_EQ("CMYK", tag) << output;
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(expected[k] * 100.0, coverage[k], 0.5) << "ink " << k << "\n" << output;
}

// A PAM of the CMYK page, drawn into `pam`; the middle pixel's four samples.
inline void ExpectMuPDFMiddlePixel(const std::string& pdf, const std::string& pam, const std::vector<float>& expected) {
    std::string output;
    ASSERT_EQ(0, Run("/usr/bin/mutool draw -q -r 18 -c cmyk -o '" + pam + "' '" + pdf + "'", output)) << output;
    std::ifstream file(pam, std::ios::binary);
    std::string word;
    int width = 0, height = 0, depth = 0;
    while (file >> word && word != "ENDHDR") {
        if (word == "WIDTH")
            file >> width;
        else if (word == "HEIGHT")
            file >> height;
        else if (word == "DEPTH")
            file >> depth;
    }
    file.get();
    ASSERT_EQ(4, depth);
    ASSERT_GT(width * height, 0);
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    file.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    ASSERT_TRUE(file) << "short PAM";
    const size_t middle = (size_t(height / 2) * width + width / 2) * 4;
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(expected[k] * 255.0, pixels[middle + k], 3.0) << "ink " << k;
}

} // namespace RenderCheck
