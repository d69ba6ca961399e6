#pragma once

// What every whole-job test starts from: a fresh working folder with the
// program's resources and a configuration, a way to run a job script in it
// through the built program, and the outside tools run in the same folder.

#include "ProgramRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReaderTest {
class FileBuilder;
}

namespace JobFixture {

bool contains(const std::string& text, const std::string& part);

// A public sample file by its name in the corpus, as an absolute path.
std::string corpus(const std::string& name);

// A one-page PDF drawing the content, with more page entries (`extra`) and
// the media box given.
std::string onePage(const std::string& content, const std::string& extra = "",
                    const std::string& mediaBox = "0 0 400 400");

// An 8-bit image of 1 (grey) or 3 (RGB) channels from a binary PNM file.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;
    // Channel 0 for grey; -1 outside.
    int at(int x, int y, int channel = 0) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return -1;
        return pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(channel)];
    }
    // Pixels in [x0, x1) x [y0, y1) that pass the test.
    template <class Pass>
    int count(int x0, int y0, int x1, int y1, Pass pass) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(x, y, 0) >= 0 && pass(*this, x, y);
        return n;
    }
};

// Empty where the file is no 8-bit binary PGM or PPM.
Image readPnm(const std::string& path);

// Objects 5 to 8 of a plate fixture: 5 0 R the Separation Gold
// (0 0.2 0.8 0), 6 0 R the Separation Silver (0 0 0 0.4), 7 0 R a DeviceN
// of both and 8 0 R its tint transform.
void addGoldAndSilver(ReaderTest::FileBuilder& file);

// Lua helpers a job script can start with: fails(call, text),
// check(value, expected, what) and box(b).
extern const char* const JobPrelude;

class Test : public ::testing::Test {
protected:
    // Makes the folder, links the resources and writes a configuration with
    // the default profiles where they are installed.
    void SetUp() override;

    // (Re)writes the configuration: the default profiles and `extra`, more
    // members of the config table (e.g. a fonts entry).
    void writeConfig(const std::string& extra = "");

    std::string path(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::string log() const;

    // Runs the job script with the parameters (JSON members after lua_file);
    // `prefix` is a program the run goes through (e.g. /usr/bin/time -v).
    ProgramRun::RunResult runJob(const std::string& script, const std::string& params = "",
                                 const std::vector<std::string>& prefix = {});

    ProgramRun::RunResult tool(const std::vector<std::string>& args) const;

    // Ghostscript's plates of a PDF in the folder: <prefix>1(Cyan).tif and so
    // on, 255 for paper.
    void separate(const std::string& pdf, const std::string& prefix, const std::string& resolution = "36") const;

    // Whether a plate is missing or carries no ink.
    bool blankPlate(const std::string& name) const;

    // ImageMagick's count of pixels more than `fuzz` apart ("" for exact),
    // as text; the failure's text when it cannot compare.
    std::string differingPixels(const std::string& a, const std::string& b, const std::string& fuzz = "") const;

    std::string root = VytTest::TempDir();
    std::string work = root + "/work";
};

} // namespace JobFixture
