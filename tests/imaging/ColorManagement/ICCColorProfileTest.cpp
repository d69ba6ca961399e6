/*
 * Checks when an ICC profile is opened, what identifies it and what its clones share. Creating a
 * profile does not open it: the first request for its handle, component count or identifier does,
 * and a file source is then replaced by one in memory. The tests work out the expected identifier
 * on their own, as an underscore and the MD5 of the profile's decoded bytes, and compare. Profiles
 * are read where they are installed, so a missing one skips its test or its case.
 */
#include "imaging/ColorManagement/ICCColorProfile.h"

#include "ColorTestSupport.h"
#include "ICCTestSupport.h"
#include "common/MD5.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/Filter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

using ColorTest::messageOf;
using ZRN::ICCColorProfile;

namespace {

// Binary mode keeps the bytes exact, which the hash comparisons need. A file that cannot be opened
// gives an empty vector, so callers check that it exists first.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::shared_ptr<ICCColorProfile> fromFile(const std::string& path) {
    // Offset 0 and length -1 take the whole file; the first test compares the loaded bytes with
    // the full file.
    return ICCColorProfile::Create(PDF::FileRefDataSource::Create(path, 0, -1));
}

// flateEncoded tells the filter whether the bytes are already compressed (true) or still plain
// (false). The vector is taken by value, so the swap cannot touch the caller's bytes.
std::shared_ptr<PDF::MemoryDataSource> memorySource(std::vector<uint8_t> bytes, bool flateEncoded) {
    std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
    source->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, flateEncoded));
    source->SwapData(bytes);
    return source;
}

std::string md5Id(const std::vector<uint8_t>& bytes) {
    CommonUtils::MD5 md5;
    md5.updateAll(bytes.data(), bytes.size());
    return "_" + md5.getHash();
}

} // namespace

TEST(ICCColorProfile, OpensOnFirstUseAndKeepsTheBytesInMemory) {
    const std::string path = ICCTest::ghostscriptProfile("default_cmyk.icc");
    ICC_REQUIRE_FILE(path);
    std::shared_ptr<ICCColorProfile> profile = fromFile(path);
    // This must come before any other question to the profile, since the first use changes the
    // type of source that GetData returns.
    EXPECT_TRUE(PDF::ObjectCast<PDF::FileRefDataSource>(profile->GetData()));

    // Asking for the component count is enough to open the profile; no separate call is needed.
    EXPECT_EQ(4, profile->GetColorSpaceComponentsNumber());
    EXPECT_NE(nullptr, profile->GetHandle());
    std::shared_ptr<PDF::MemoryDataSource> memory = PDF::ObjectCast<PDF::MemoryDataSource>(profile->GetData());
    ASSERT_TRUE(memory);
    EXPECT_EQ(fileBytes(path), memory->GetData());
    EXPECT_EQ(md5Id(fileBytes(path)), profile->GetGlobalResourceID());
}

TEST(ICCColorProfile, ComponentsAndNamesOfInstalledProfiles) {
    struct Case {
        std::string path;
        // 0 stands for a space the profile gives no count for: the tritone file has a 3-colour
        // signature, yet its count is 0 and not 3.
        int components;
        cmsColorSpaceSignature space;
        std::string name;
    };
    const Case cases[] = {
        {ICCTest::ghostscriptProfile("default_cmyk.icc"), 4, cmsSigCmykData, ""},
        {ICCTest::ghostscriptProfile("default_rgb.icc"), 3, cmsSigRgbData, ""},
        {ICCTest::ghostscriptProfile("default_gray.icc"), 1, cmsSigGrayData, ""},
        {ICCTest::ghostscriptProfile("lab.icc"), 3, cmsSigLabData, ""},
        {ICCTest::freeProfile("sRGB.icc"), 3, cmsSigRgbData, "sRGB"},
        {ICCTest::corpusProfile("gs__artifex_tritone.icc"), 0, cmsSig3colorData, ""},
    };
    for (const Case& c : cases) {
        // A missing file drops its own case; ICC_REQUIRE_FILE would skip the others as well.
        if (!ICCTest::exists(c.path))
            continue;
        std::shared_ptr<ICCColorProfile> profile = fromFile(c.path);
        EXPECT_EQ(c.components, profile->GetColorSpaceComponentsNumber()) << c.path;
        EXPECT_EQ(c.space, profile->GetColorSpaceSignature()) << c.path;
        EXPECT_EQ(c.name, profile->GetName()) << c.path;
    }
}

TEST(ICCColorProfile, BytesLittleCmsRefusesDoNotOpen) {
    const std::string text = VytTest::TempDir() + "/profile.icc";
    // The unnamed stream closes at the end of this statement, so the text is on disk before a data
    // source reads it.
    std::ofstream(text) << "This is a text file, not an ICC profile.\n";
    std::vector<std::shared_ptr<PDF::DataSource>> sources{
        PDF::FileRefDataSource::Create(ICCTest::corpusProfile("gs__bad.icc"), 0, -1),
        PDF::FileRefDataSource::Create(ICCTest::corpusProfile("gs__toosmall.icc"), 0, -1),
        PDF::FileRefDataSource::Create(text, 0, -1),
        PDF::MemoryDataSource::Create(),
    };
    for (const std::shared_ptr<PDF::DataSource>& source : sources) {
        // Creation stays outside messageOf because a bad source is not refused here; the error
        // comes with the first use.
        std::shared_ptr<ICCColorProfile> profile = ICCColorProfile::Create(source);
        EXPECT_EQ("Can't open ICC profile", messageOf([&] { profile->GetHandle(); }));
        // The handle stays null: the next use tries again and fails again.
        EXPECT_EQ("Can't open ICC profile", messageOf([&] { profile->GetColorSpaceComponentsNumber(); }));
        // The identifier needs an opened profile too, so refused bytes get an error and not a
        // hash.
        EXPECT_EQ("Can't open ICC profile", messageOf([&] { profile->GetGlobalResourceID(); }));
    }
}

// A profile embedded in a PDF stream is identified by its decoded bytes, so it
// is the same resource as the file it came from.
TEST(ICCColorProfile, FlateStreamOpensAndIsIdentifiedByItsDecodedBytes) {
    const std::string path = ICCTest::ghostscriptProfile("srgb.icc");
    ICC_REQUIRE_FILE(path);
    const std::vector<uint8_t> plain = fileBytes(path);
    // compressBound gives the worst-case length, so compress2 cannot run out of room. compress2
    // then overwrites size with the length it really used.
    uLongf size = compressBound(uLong(plain.size()));
    std::vector<uint8_t> compressed(size);
    ASSERT_EQ(Z_OK, compress2(compressed.data(), &size, plain.data(), uLong(plain.size()), 9));
    // Without this cut the stream would end in the unused zero bytes of the buffer.
    compressed.resize(size);

    std::shared_ptr<ICCColorProfile> embedded = ICCColorProfile::Create(memorySource(compressed, true));
    EXPECT_EQ(3, embedded->GetColorSpaceComponentsNumber());
    EXPECT_EQ(md5Id(plain), embedded->GetGlobalResourceID());
    EXPECT_EQ(fromFile(path)->GetGlobalResourceID(), embedded->GetGlobalResourceID());

    // Bytes whose Flate filter is still to be applied are read as they are.
    std::shared_ptr<PDF::MemoryDataSource> pending = memorySource(plain, false);
    std::shared_ptr<ICCColorProfile> fromMemory = ICCColorProfile::Create(pending);
    EXPECT_EQ(md5Id(plain), fromMemory->GetGlobalResourceID());
    // A memory source is kept as the very same object, unlike a file source, which is replaced on
    // opening.
    EXPECT_EQ(pending, fromMemory->GetData());
}

TEST(ICCColorProfile, ClonesShareOrCopyTheirBytes) {
    const std::string path = ICCTest::ghostscriptProfile("default_gray.icc");
    ICC_REQUIRE_FILE(path);
    std::shared_ptr<ICCColorProfile> profile = fromFile(path);
    // Opening first moves the bytes into memory, so both clones start from a memory source.
    profile->GetHandle();

    auto shared = ZRN::BaseObject::CloneAs<ICCColorProfile>(*profile, true);
    EXPECT_EQ(profile->GetData(), shared->GetData());
    // With false the clone gets a data source of its own holding equal bytes, hence a different
    // pointer but the same identifier.
    auto copied = ZRN::BaseObject::CloneAs<ICCColorProfile>(*profile, false);
    EXPECT_NE(profile->GetData(), copied->GetData());
    EXPECT_EQ(profile->GetGlobalResourceID(), copied->GetGlobalResourceID());
    // Both profiles are alive here, so unequal pointers mean two separate handles.
    EXPECT_NE(profile->GetHandle(), copied->GetHandle());
}

TEST(ICCColorProfile, ProfilesWithoutBytesAreTheLabProfile) {
    std::shared_ptr<ICCColorProfile> lab = ICCColorProfile::CreateLab();
    EXPECT_EQ(cmsSigLabData, lab->GetColorSpaceSignature());
    EXPECT_EQ(nullptr, lab->GetData());
    // With no bytes to hash, the identifier is made from the three letters "Lab" instead.
    EXPECT_EQ(md5Id({'L', 'a', 'b'}), lab->GetGlobalResourceID());

    // A clone gets a handle of its own.
    auto copy = ZRN::BaseObject::CloneAs<ICCColorProfile>(*lab, false);
    EXPECT_NE(lab->GetHandle(), copy->GetHandle());
    EXPECT_EQ(3, copy->GetColorSpaceComponentsNumber());
}
