/*
 * Sorts content-stream operator names into categories through one switch on a packed integer. The
 * case labels are packed at compile time by a constexpr helper and the name at run time by a loop,
 * so both must put the first byte in the lowest bits. Names that match no label yield None.
 */
#include "imaging/Converter/Pdf/From/CommandCategory.h"

#include <cstdint>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// Operator names are at most three bytes long, so each packs into one
// integer and the whole look-up is a single switch.
constexpr uint32_t key(const char* name) {
    // The terminator is tested before each further byte is read, so a short literal is not read
    // past its end. "cm" gives 0x63 | 0x6D << 8 = 0x6D63. Bytes after the third are ignored, so a
    // label must not be longer.
    return name[0] == 0   ? 0
           : name[1] == 0 ? static_cast<uint8_t>(name[0])
           : name[2] == 0 ? static_cast<uint8_t>(name[0]) | static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8
                          : static_cast<uint8_t>(name[0]) | static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16;
}

} // namespace

CommandCategory CategoryOfOperator(const std::string& name) {
    if (name.empty() || name.size() > 3)
        return CommandCategory::None;
    uint32_t packed = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // A zero byte would leave the packed value unchanged, making "q" followed by a zero byte
        // match "q".
        if (name[i] == 0)
            return CommandCategory::None;
        // The inner cast keeps bytes from 0x80 up from sign-extending over the other positions
        // where char is signed.
        packed |= static_cast<uint32_t>(static_cast<uint8_t>(name[i])) << (8 * i);
    }
    switch (packed) {
    case key("q"):
    case key("Q"):
    case key("cm"):
    case key("w"):
    case key("j"):
    case key("J"):
    case key("M"):
    case key("d"):
    case key("ri"):
    case key("i"):
    case key("gs"):
        return CommandCategory::GraphicsState;
    case key("m"):
    case key("l"):
    case key("c"):
    case key("v"):
    case key("y"):
    case key("re"):
    case key("h"):
        return CommandCategory::Path;
    case key("BT"):
    case key("ET"):
    case key("TJ"):
    case key("Tj"):
    // The two quote operators also move to the next line, but they show text, so they belong here
    // and not with the state-only operators.
    case key("'"):
    case key("\""):
        return CommandCategory::Text;
    case key("Tc"):
    case key("Tw"):
    case key("Tz"):
    case key("TL"):
    case key("Tf"):
    case key("Tr"):
    case key("Ts"):
    case key("Td"):
    case key("TD"):
    case key("Tm"):
    case key("T*"):
        return CommandCategory::TextState;
    case key("s"):
    case key("S"):
    case key("f"):
    case key("F"):
    case key("f*"):
    case key("B"):
    case key("B*"):
    case key("b"):
    case key("b*"):
    // Paints nothing, but ends the path as the painting operators do.
    case key("n"):
        return CommandCategory::PathPaint;
    case key("W"):
    case key("W*"):
        return CommandCategory::ClipPath;
    case key("cs"):
    case key("CS"):
    case key("sc"):
    case key("SC"):
    case key("scn"):
    case key("SCN"):
    case key("g"):
    case key("G"):
    case key("rg"):
    case key("RG"):
    case key("k"):
    case key("K"):
        return CommandCategory::Color;
    case key("Do"):
    case key("BI"):
        return CommandCategory::XObject;
    case key("sh"):
        return CommandCategory::Shading;
    case key("MP"):
    case key("DP"):
    case key("BMC"):
    case key("BDC"):
    case key("EMC"):
        return CommandCategory::MarkedContent;
    default:
        return CommandCategory::None;
    }
}

} // namespace ConverterFromPDF
} // namespace ZRN
