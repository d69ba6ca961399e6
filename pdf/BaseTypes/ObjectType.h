#pragma once

#include <cstdint>

namespace PDF {

// The type codes of every class derived from PDF::Object. A class answers
// IsKindOf for its own code, for the codes of its bases and for Object.
enum class ObjectType : int32_t {
    Object = 0,
    Array = 1,
    Boolean = 2,
    CharString = 3,
    Dictionary = 4,
    HexString = 5,
    IndirectObject = 6,
    Integer = 7,
    Name = 8,
    Null = 9,
    Real = 10,
    Reference = 11,
    Stream = 12,
    DocumentObject = 13,
    Catalog = 15,
    ColorSpace = 16,
    Content = 17,
    CrossReference = 18,
    CrossReferenceSubsection = 19,
    CrossReferenceSection = 20,
    CrossReferenceTable = 21,
    DataSource = 22,
    Document = 23,
    FileRefDataSource = 24,
    Font = 25,
    Group = 26,
    GroupBase = 27,
    MemoryDataSource = 28,
    ObjectStream = 29,
    Operation = 30,
    Page = 31,
    PageTreeNode = 32,
    Pattern = 33,
    PatternGroup = 34,
    Resources = 35,
    Shading = 36,
    SoftMask = 37,
    CryptFilter = 38,
    SecurityHandler = 39,
    AESCryptFilter = 40,
    RC4CryptFilter = 41,
    Filter = 42,
    FilterParameters = 43,
    DCTEncodeParameters = 44,
    CCITTFaxParameters = 45,
    DCTDecodeParameters = 46,
    LZWParameters = 47,
    FlateParameters = 48,
    JPXDecodeParameters = 51,
};

} // namespace PDF
