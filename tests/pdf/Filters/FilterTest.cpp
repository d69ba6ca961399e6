/*
 * Checks the filter descriptions without decoding anything: the lookup between filter types and
 * their names, the copying of a filter with its parameters, and the values parameters have when
 * nothing sets them. Those defaults matter because a decoder falls back on them for entries that
 * are not given.
 */
#include "pdf/Filters/CCITTFaxParameters.h"
#include "pdf/Filters/DCTDecodeParameters.h"
#include "pdf/Filters/DCTEncodeParameters.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"
#include "pdf/Filters/JPXDecodeParameters.h"
#include "pdf/Filters/LZWParameters.h"
#include "pdf/BaseTypes/ObjectCast.h"

#include <gtest/gtest.h>

using namespace PDF;

TEST(Filter, NamesAndAbbreviations) {
    // The two lookups are separate: a short form is unknown to TypeFromName, while
    // TypeFromAbbreviation also takes some full names, such as FlateDecode, but not JBIG2Decode or
    // Crypt. Matching is case-sensitive, and unmatched text gives Unknown rather than an
    // exception.
    struct Case { const char* text; FilterType byName, byAbbreviation; } cases[] = {
        {"ASCIIHexDecode", FilterType::ASCIIHexDecode, FilterType::ASCIIHexDecode},
        {"AHx", FilterType::Unknown, FilterType::ASCIIHexDecode},
        {"A85", FilterType::Unknown, FilterType::ASCII85Decode},
        {"LZW", FilterType::Unknown, FilterType::LZWDecode},
        {"Fl", FilterType::Unknown, FilterType::FlateDecode},
        {"FlateDecode", FilterType::FlateDecode, FilterType::FlateDecode},
        {"RL", FilterType::Unknown, FilterType::RunLengthDecode},
        {"CCF", FilterType::Unknown, FilterType::CCITTFaxDecode},
        {"DCT", FilterType::Unknown, FilterType::DCTDecode},
        {"JBIG2Decode", FilterType::JBIG2Decode, FilterType::Unknown},
        {"JPXDecode", FilterType::JPXDecode, FilterType::Unknown},
        {"Crypt", FilterType::Crypt, FilterType::Unknown},
        {"Base64", FilterType::Base64, FilterType::Unknown},
        {"flatedecode", FilterType::Unknown, FilterType::Unknown},
        {"", FilterType::Unknown, FilterType::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Filter::TypeFromName(c.text), c.byName) << c.text;
        EXPECT_EQ(Filter::TypeFromAbbreviation(c.text), c.byAbbreviation) << c.text;
    }
    EXPECT_EQ(Filter::NameFromType(FilterType::Unknown), "");
    // A number without a name gives an empty string, just as Unknown does.
    EXPECT_EQ(Filter::NameFromType(static_cast<FilterType>(12)), "");
    EXPECT_EQ(Filter::NameFromType(FilterType::Base64), "Base64");
    EXPECT_EQ(Filter::NameFromType(FilterType::RunLengthDecode), "RunLengthDecode");
    // Having a name does not make a filter standard: Base64 has one and is still not a standard
    // type, while Crypt is.
    EXPECT_FALSE(Filter::Create(FilterType::Base64, true)->IsStandardType());
    EXPECT_FALSE(Filter::Create(FilterType::Unknown, true)->IsStandardType());
    EXPECT_TRUE(Filter::Create(FilterType::Crypt, true)->IsStandardType());
}

TEST(Filter, CopiesOwnTheirParameters) {
    auto parameters = FlateParameters::Create();
    auto entry = Filter::Create(FilterType::FlateDecode, true, parameters);
    // The filter holds the very object it was given, not a copy; only Copy() separates them.
    EXPECT_EQ(entry->GetParameters(), parameters);
    auto copy = ObjectCast<Filter>(entry->Copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetType(), FilterType::FlateDecode);
    EXPECT_TRUE(copy->IsEncoded());
    auto copiedParameters = ObjectCast<FlateParameters>(copy->GetParameters());
    ASSERT_TRUE(copiedParameters);
    // Changing the original after the copy was made tells a deep copy from a shared one: shared
    // parameters would now read 12 instead of 1.
    parameters->SetPredictor(12);
    EXPECT_EQ(copiedParameters->GetPredictor(), 1);
    // A filter without parameters must copy to one without, not to one with default parameters.
    EXPECT_FALSE(ObjectCast<Filter>(Filter::Create(FilterType::DCTDecode, false)->Copy())->GetParameters());
}

TEST(Filter, ParameterDefaults) {
    auto flate = FlateParameters::Create();
    EXPECT_EQ(flate->GetPredictor(), 1);
    EXPECT_EQ(flate->GetColors(), 1);
    EXPECT_EQ(flate->GetBitsPerComponent(), 8);
    EXPECT_EQ(flate->GetColumns(), 1);
    EXPECT_EQ(flate->GetSkipBytes(), 0);
    EXPECT_EQ(LZWParameters::Create()->GetEarlyChange(), 1);
    auto ccitt = CCITTFaxParameters::Create();
    EXPECT_EQ(ccitt->GetColumns(), 1728);
    EXPECT_TRUE(ccitt->GetEndOfBlock());
    EXPECT_FALSE(ccitt->GetBlackIs1());
    EXPECT_EQ(DCTDecodeParameters::Create()->GetColorTransform(), -1);
    // This default differs from libjpeg's own 75, which a quality of -1 selects in the encoder.
    EXPECT_EQ(DCTEncodeParameters::Create()->GetQuality(), 95);
    EXPECT_FALSE(JPXDecodeParameters::Create()->GetSMaskInData());

    // The copy must carry both the changed values and the untouched default of 1728 columns.
    ccitt->SetK(-1);
    ccitt->SetBlackIs1(true);
    auto copy = ObjectCast<CCITTFaxParameters>(ccitt->Copy());
    EXPECT_EQ(copy->GetK(), -1);
    EXPECT_TRUE(copy->GetBlackIs1());
    EXPECT_EQ(copy->GetColumns(), 1728);
}
