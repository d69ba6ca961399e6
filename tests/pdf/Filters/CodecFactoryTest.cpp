/*
 * Checks which codec the two factories return for a filter type, then sends data through encoder
 * and decoder chains and back. For a round trip the same filter list is built twice, once as
 * pending for DataSourceEncoder and once as applied for DataSourceDecoder. Text and LZW codecs
 * must restore the exact bytes, while JPEG only has to come close.
 */
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DCTEncodeParameters.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/DataSourceEncoder.h"
#include "pdf/Filters/Decode/Ascii85Decoder.h"
#include "pdf/Filters/Decode/Base64Decoder.h"
#include "pdf/Filters/Decode/CCITTFaxDecoder.h"
#include "pdf/Filters/Decode/DCTDecoder.h"
#include "pdf/Filters/Decode/JPXDecoder.h"
#include "pdf/Filters/Decode/LZWDecoder.h"
#include "pdf/Filters/Encode/Ascii85Encoder.h"
#include "pdf/Filters/Encode/AsciiHexEncoder.h"
#include "pdf/Filters/Encode/Base64Encoder.h"
#include "pdf/Filters/Encode/DCTEncoder.h"
#include "pdf/Filters/Encode/LZWEncoder.h"
#include "pdf/Filters/Filter.h"

#include "CodecFixtures.h"
#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace CodecTest;

namespace {

// A null codec gives false here, so a type the factory does not know fails the expectation instead
// of crashing the test.
template <class T, class Base>
bool isA(const std::shared_ptr<Base>& codec) {
    return dynamic_cast<T*>(codec.get()) != nullptr;
}

// SwapData exchanges contents with the by-value parameter, so plain can be reused for each list.
std::shared_ptr<MemoryDataSource> sourceOf(Bytes bytes, std::vector<std::shared_ptr<Filter>> filters) {
    auto source = MemoryDataSource::Create();
    source->SwapData(bytes);
    source->SetFilters(filters);
    return source;
}

std::string decodeToText(const std::shared_ptr<DataSource>& source) {
    auto destination = MemoryDataSource::Create();
    DataSourceDecoder().Decode(source, destination);
    return textOf(destination->GetData());
}

} // namespace

TEST(CodecFactories, MakeEveryCodec) {
    EXPECT_TRUE(isA<Ascii85Decoder>(CreateDecoder(FilterType::ASCII85Decode)));
    EXPECT_TRUE(isA<LZWDecoder>(CreateDecoder(FilterType::LZWDecode)));
    EXPECT_TRUE(isA<CCITTFaxDecoder>(CreateDecoder(FilterType::CCITTFaxDecode)));
    EXPECT_TRUE(isA<DCTDecoder>(CreateDecoder(FilterType::DCTDecode)));
    EXPECT_TRUE(isA<JPXDecoder>(CreateDecoder(FilterType::JPXDecode)));
    EXPECT_TRUE(isA<Base64Decoder>(CreateDecoder(FilterType::Base64)));
    // A type without a decoder yields null; the factory itself does not throw.
    EXPECT_EQ(CreateDecoder(FilterType::JBIG2Decode), nullptr);

    EXPECT_TRUE(isA<AsciiHexEncoder>(CreateEncoder(FilterType::ASCIIHexDecode)));
    EXPECT_TRUE(isA<Ascii85Encoder>(CreateEncoder(FilterType::ASCII85Decode)));
    EXPECT_TRUE(isA<LZWEncoder>(CreateEncoder(FilterType::LZWDecode)));
    EXPECT_TRUE(isA<DCTEncoder>(CreateEncoder(FilterType::DCTDecode)));
    EXPECT_TRUE(isA<Base64Encoder>(CreateEncoder(FilterType::Base64)));
    // The first two of these can be decoded but not encoded; JBIG2 has neither direction.
    for (FilterType none : {FilterType::CCITTFaxDecode, FilterType::JPXDecode, FilterType::JBIG2Decode})
        EXPECT_EQ(CreateEncoder(none), nullptr);
}

TEST(CodecFactories, ChainsRoundTripThroughEveryTextAndLZWCodec) {
    Bytes plain;
    // The shifted term changes the pattern every 128 bytes, so the data does not simply repeat: at
    // i = 128 the low byte is 0x80 ^ 1 = 0x81.
    for (int i = 0; i < 30000; ++i)
        plain.push_back(static_cast<uint8_t>((i * 31) ^ (i >> 7)));
    std::vector<std::vector<FilterType>> lists = {
        {FilterType::ASCII85Decode, FilterType::LZWDecode},
        {FilterType::ASCIIHexDecode, FilterType::LZWDecode, FilterType::FlateDecode},
        {FilterType::Base64, FilterType::ASCII85Decode},
    };
    for (const auto& list : lists) {
        // Both lists keep the same order and differ only in the flag; reversing the order is the
        // encoder's own task.
        std::vector<std::shared_ptr<Filter>> pending, applied;
        for (FilterType type : list) {
            pending.push_back(Filter::Create(type, false));
            applied.push_back(Filter::Create(type, true));
        }
        std::ostringstream written;
        DataSourceEncoder().Encode(sourceOf(plain, pending), written);
        // Comparing inside EXPECT_TRUE makes a failure print the list size, not 30000 bytes of
        // data.
        EXPECT_TRUE(decodeToText(sourceOf(bytesOf(written.str()), applied)) == textOf(plain)) << list.size();
    }
}

TEST(CodecFactories, JpegThroughTheChains) {
    Bytes rgb = CodecFixture::fixture("jpeg/source61x47.rgb");
    // Raw samples carry no dimensions, so the encoder must be told them. The decoding filter needs
    // none, because the JPEG header holds them.
    auto parameters = DCTEncodeParameters::Create();
    parameters->SetComponents(3);
    parameters->SetWidth(61);
    parameters->SetHeight(47);
    std::ostringstream written;
    DataSourceEncoder().Encode(sourceOf(rgb, {Filter::Create(FilterType::DCTDecode, false, parameters)}), written);
    std::string decoded = decodeToText(sourceOf(bytesOf(written.str()), {Filter::Create(FilterType::DCTDecode, true)}));
    // 61 x 47 pixels of 3 components make 8601 bytes on both sides.
    EXPECT_EQ(decoded.size(), rgb.size());
    // JPEG is lossy, so each byte may differ from its original by up to 64.
    EXPECT_LE(CodecFixture::maxDifference(decoded, textOf(rgb)), 64);
}
