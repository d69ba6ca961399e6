#pragma once

// Files for the image-reader tests: fixtures made by the image tools at test
// time, and a reader run over a file as the registry runs it.

#include "RasterTestSupport.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace RasterTest {

inline const std::string& corpus() {
    static const std::string folder = "../shared/corpus/images/";
    return folder;
}

// Runs a command of our own making (no outside text in it).
inline bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline Bytes fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// `convert IN OPTIONS -depth D [-endian MSB] FORMAT:out` of the file's first
// image.
inline Bytes convertSamples(const std::string& path, const std::string& format, int depth = 8,
                            const std::string& options = "") {
    std::string out = VytTest::TempDir() + "/samples.raw";
    std::string command = "convert '" + path + "[0]' " + options + " -depth " + std::to_string(depth) +
                          (depth == 16 ? " -endian MSB " : " ") + format + ":" + out;
    EXPECT_TRUE(run(command)) << command;
    return fileBytes(out);
}

// The reader over the file, as the registry calls it.
inline std::shared_ptr<ZRN::RasterImage> readWith(ZRN::RasterImageReader& reader,
                                                  const std::shared_ptr<ZRN::ColorManager>& manager,
                                                  const std::string& path, bool decode, int page = 0) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << path;
    reader.SetPath(path);
    reader.SetColorManager(manager);
    return reader._ReadStream(file, page, decode);
}

inline std::string decodeText(const ZRN::RasterImage& image) {
    std::string text;
    for (float value : image.GetDecode())
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(value));
    return text;
}

} // namespace RasterTest
