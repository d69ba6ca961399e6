/*
 * Supplies the built-in encodings of the Symbol and ZapfDingbats fonts as maps from code to glyph
 * name, and the characters behind the ZapfDingbats names. The data are arrays of 256 entries
 * indexed by code; the two for ZapfDingbats run in parallel, so the same index must describe the
 * same glyph in both. Find turns the name arrays into maps and hands out pointers to them,
 * IsDingbats compares those pointers, and DingbatUnicode joins the parallel arrays into a lookup
 * by name. The maps are built once on first use and not changed afterwards, so the pointers can be
 * kept without owning them.
 */
#include "imaging/FontManagement/SymbolFontEncodings.h"

#include <unordered_map>

namespace ZRN {

namespace {

// Glyph names by code; null where the encoding leaves the code out.

// The Symbol font's encoding, with the euro at 160 and the apple at 240.
const char* const kSymbolNames[256] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 8
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 16
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 24
    "space", "exclam", "universal", "numbersign", "existential", "percent", "ampersand", "suchthat",  // 32
    "parenleft", "parenright", "asteriskmath", "plus", "comma", "minus", "period", "slash",  // 40
    "zero", "one", "two", "three", "four", "five", "six", "seven",  // 48
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",  // 56
    "congruent", "Alpha", "Beta", "Chi", "Delta", "Epsilon", "Phi", "Gamma",  // 64
    "Eta", "Iota", "theta1", "Kappa", "Lambda", "Mu", "Nu", "Omicron",  // 72
    "Pi", "Theta", "Rho", "Sigma", "Tau", "Upsilon", "sigma1", "Omega",  // 80
    "Xi", "Psi", "Zeta", "bracketleft", "therefore", "bracketright", "perpendicular", "underscore",  // 88
    "radicalex", "alpha", "beta", "chi", "delta", "epsilon", "phi", "gamma",  // 96
    "eta", "iota", "phi1", "kappa", "lambda", "mu", "nu", "omicron",  // 104
    "pi", "theta", "rho", "sigma", "tau", "upsilon", "omega1", "omega",  // 112
    "xi", "psi", "zeta", "braceleft", "bar", "braceright", "similar", nullptr,  // 120
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 128
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 136
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 144
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 152
    "Euro", "Upsilon1", "minute", "lessequal", "fraction", "infinity", "florin", "club",  // 160
    "diamond", "heart", "spade", "arrowboth", "arrowleft", "arrowup", "arrowright", "arrowdown",  // 168
    "degree", "plusminus", "second", "greaterequal", "multiply", "proportional", "partialdiff", "bullet",  // 176
    "divide", "notequal", "equivalence", "approxequal", "ellipsis", "arrowvertex", "arrowhorizex", "carriagereturn",  // 184
    "aleph", "Ifraktur", "Rfraktur", "weierstrass", "circlemultiply", "circleplus", "emptyset", "intersection",  // 192
    "union", "propersuperset", "reflexsuperset", "notsubset", "propersubset", "reflexsubset", "element", "notelement",  // 200
    "angle", "gradient", "registerserif", "copyrightserif", "trademarkserif", "product", "radical", "dotmath",  // 208
    "logicalnot", "logicaland", "logicalor", "arrowdblboth", "arrowdblleft", "arrowdblup", "arrowdblright", "arrowdbldown",  // 216
    "lozenge", "angleleft", "registersans", "copyrightsans", "trademarksans", "summation", "parenlefttp", "parenleftex",  // 224
    "parenleftbt", "bracketlefttp", "bracketleftex", "bracketleftbt", "bracelefttp", "braceleftmid", "braceleftbt", "braceex",  // 232
    "apple", "angleright", "integral", "integraltp", "integralex", "integralbt", "parenrighttp", "parenrightex",  // 240
    "parenrightbt", "bracketrighttp", "bracketrightex", "bracketrightbt", "bracerighttp", "bracerightmid", "bracerightbt", nullptr,  // 248
};

// The ZapfDingbats font's encoding.
const char* const kDingbatNames[256] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 8
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 16
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 24
    "space", "a1", "a2", "a202", "a3", "a4", "a5", "a119",  // 32
    "a118", "a117", "a11", "a12", "a13", "a14", "a15", "a16",  // 40
    "a105", "a17", "a18", "a19", "a20", "a21", "a22", "a23",  // 48
    "a24", "a25", "a26", "a27", "a28", "a6", "a7", "a8",  // 56
    "a9", "a10", "a29", "a30", "a31", "a32", "a33", "a34",  // 64
    "a35", "a36", "a37", "a38", "a39", "a40", "a41", "a42",  // 72
    "a43", "a44", "a45", "a46", "a47", "a48", "a49", "a50",  // 80
    "a51", "a52", "a53", "a54", "a55", "a56", "a57", "a58",  // 88
    "a59", "a60", "a61", "a62", "a63", "a64", "a65", "a66",  // 96
    "a67", "a68", "a69", "a70", "a71", "a72", "a73", "a74",  // 104
    "a203", "a75", "a204", "a76", "a77", "a78", "a79", "a81",  // 112
    "a82", "a83", "a84", "a97", "a98", "a99", "a100", nullptr,  // 120
    "a89", "a90", "a93", "a94", "a91", "a92", "a205", "a85",  // 128
    "a206", "a86", "a87", "a88", "a95", "a96", nullptr, nullptr,  // 136
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 144
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 152
    nullptr, "a101", "a102", "a103", "a104", "a106", "a107", "a108",  // 160
    "a112", "a111", "a110", "a109", "a120", "a121", "a122", "a123",  // 168
    "a124", "a125", "a126", "a127", "a128", "a129", "a130", "a131",  // 176
    "a132", "a133", "a134", "a135", "a136", "a137", "a138", "a139",  // 184
    "a140", "a141", "a142", "a143", "a144", "a145", "a146", "a147",  // 192
    "a148", "a149", "a150", "a151", "a152", "a153", "a154", "a155",  // 200
    "a156", "a157", "a158", "a159", "a160", "a161", "a163", "a164",  // 208
    "a196", "a165", "a192", "a166", "a167", "a168", "a169", "a170",  // 216
    "a171", "a172", "a173", "a162", "a174", "a175", "a176", "a177",  // 224
    "a178", "a179", "a193", "a180", "a199", "a181", "a200", "a182",  // 232
    nullptr, "a201", "a183", "a184", "a197", "a185", "a194", "a198",  // 240
    "a186", "a195", "a187", "a188", "a189", "a190", "a191", nullptr,  // 248
};

// The character each ZapfDingbats code draws: the Dingbats block in code
// order, and the characters Unicode had already encoded elsewhere.
const char16_t kDingbatUnicodes[256] = {
         0,      0,      0,      0,      0,      0,      0,      0,  // 0
         0,      0,      0,      0,      0,      0,      0,      0,  // 8
         0,      0,      0,      0,      0,      0,      0,      0,  // 16
         0,      0,      0,      0,      0,      0,      0,      0,  // 24
    0x0020, 0x2701, 0x2702, 0x2703, 0x2704, 0x260E, 0x2706, 0x2707,  // 32
    0x2708, 0x2709, 0x261B, 0x261E, 0x270C, 0x270D, 0x270E, 0x270F,  // 40
    0x2710, 0x2711, 0x2712, 0x2713, 0x2714, 0x2715, 0x2716, 0x2717,  // 48
    0x2718, 0x2719, 0x271A, 0x271B, 0x271C, 0x271D, 0x271E, 0x271F,  // 56
    0x2720, 0x2721, 0x2722, 0x2723, 0x2724, 0x2725, 0x2726, 0x2727,  // 64
    0x2605, 0x2729, 0x272A, 0x272B, 0x272C, 0x272D, 0x272E, 0x272F,  // 72
    0x2730, 0x2731, 0x2732, 0x2733, 0x2734, 0x2735, 0x2736, 0x2737,  // 80
    0x2738, 0x2739, 0x273A, 0x273B, 0x273C, 0x273D, 0x273E, 0x273F,  // 88
    0x2740, 0x2741, 0x2742, 0x2743, 0x2744, 0x2745, 0x2746, 0x2747,  // 96
    0x2748, 0x2749, 0x274A, 0x274B, 0x25CF, 0x274D, 0x25A0, 0x274F,  // 104
    0x2750, 0x2751, 0x2752, 0x25B2, 0x25BC, 0x25C6, 0x2756, 0x25D7,  // 112
    0x2758, 0x2759, 0x275A, 0x275B, 0x275C, 0x275D, 0x275E,      0,  // 120
    0x2768, 0x2769, 0x276A, 0x276B, 0x276C, 0x276D, 0x276E, 0x276F,  // 128
    0x2770, 0x2771, 0x2772, 0x2773, 0x2774, 0x2775,      0,      0,  // 136
         0,      0,      0,      0,      0,      0,      0,      0,  // 144
         0,      0,      0,      0,      0,      0,      0,      0,  // 152
         0, 0x2761, 0x2762, 0x2763, 0x2764, 0x2765, 0x2766, 0x2767,  // 160
    0x2663, 0x2666, 0x2665, 0x2660, 0x2460, 0x2461, 0x2462, 0x2463,  // 168
    0x2464, 0x2465, 0x2466, 0x2467, 0x2468, 0x2469, 0x2776, 0x2777,  // 176
    0x2778, 0x2779, 0x277A, 0x277B, 0x277C, 0x277D, 0x277E, 0x277F,  // 184
    0x2780, 0x2781, 0x2782, 0x2783, 0x2784, 0x2785, 0x2786, 0x2787,  // 192
    0x2788, 0x2789, 0x278A, 0x278B, 0x278C, 0x278D, 0x278E, 0x278F,  // 200
    0x2790, 0x2791, 0x2792, 0x2793, 0x2794, 0x2192, 0x2194, 0x2195,  // 208
    0x2798, 0x2799, 0x279A, 0x279B, 0x279C, 0x279D, 0x279E, 0x279F,  // 216
    0x27A0, 0x27A1, 0x27A2, 0x27A3, 0x27A4, 0x27A5, 0x27A6, 0x27A7,  // 224
    0x27A8, 0x27A9, 0x27AA, 0x27AB, 0x27AC, 0x27AD, 0x27AE, 0x27AF,  // 232
         0, 0x27B1, 0x27B2, 0x27B3, 0x27B4, 0x27B5, 0x27B6, 0x27B7,  // 240
    0x27B8, 0x27B9, 0x27BA, 0x27BB, 0x27BC, 0x27BD, 0x27BE,      0,  // 248
};

// Copies only the codes that have a name, so a code the encoding leaves out is absent from the map
// and doesn't appear with an empty name. The parameter is a reference to an array of exactly 256
// pointers: a table of another size wouldn't compile, and the loop bound can't drift from the
// data.
std::map<uint8_t, std::string> namesOf(const char* const (&names)[256]) {
    std::map<uint8_t, std::string> table;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end; the cast to the key type loses nothing in this range.
    for (int code = 0; code < 256; ++code)
        if (names[code])
            table.emplace(static_cast<uint8_t>(code), names[code]);
    return table;
}

} // namespace

// Gives the encoding of a standard symbol font, or null for any other name. The comparison is
// exact after the subset tag is cut off: "Symbol" and "ABCDEF+Symbol" give the same map,
// "SymbolMT" gives null. The map belongs to this function, so callers must not delete it.
const std::map<uint8_t, std::string>* SymbolFontEncodings::Find(const std::string& fontName) {
    // The first call builds both maps, whichever font it asks for. Initialisation of a local
    // static happens once even if several threads arrive together, and later calls only read.
    static const std::map<uint8_t, std::string> symbol = namesOf(kSymbolNames);
    static const std::map<uint8_t, std::string> dingbats = namesOf(kDingbatNames);
    // The tag ends at the first plus sign: in "ABCDEF+Symbol" it stands at 6, and the name starts
    // at 7. A name without one is compared whole.
    const std::string::size_type plus = fontName.find('+');
    const std::string name = plus == std::string::npos ? fontName : fontName.substr(plus + 1);
    if (name == "Symbol")
        return &symbol;
    if (name == "ZapfDingbats")
        return &dingbats;
    // Null means that the name alone tells nothing about the encoding; the font's ownEncoding then
    // reports that it has none, and a general default is used.
    return nullptr;
}

// Accepts a tagged name as well, since the tag is cut off in Find. The font code asks this before
// it adds the dingbat characters to an encoding.
bool SymbolFontEncodings::IsDingbats(const std::string& fontName) {
    const std::map<uint8_t, std::string>* table = Find(fontName);
    // Comparing addresses is enough, because Find returns the same static map on each call for
    // ZapfDingbats and a different one for Symbol. No map contents are compared.
    return table && table == Find("ZapfDingbats");
}

// Gives the character a ZapfDingbats glyph name stands for, or 0 for a name it doesn't know. The
// font code uses the result as a yes or no when it sorts out names that tell nothing, so 0 must
// stay reserved for unknown names.
char16_t SymbolFontEncodings::DingbatUnicode(const std::string& glyphName) {
    // The lambda is called on the spot, which lets the map be filled in a loop and still be const.
    // Like the maps in Find, it is built on the first call only.
    static const std::unordered_map<std::string, char16_t> unicodes = [] {
        std::unordered_map<std::string, char16_t> byName;
        // The code is the only link between a name and its character, as the number in the name
        // follows neither: "a12" stands at code 43, whose character is 0x261E, and "a35" at code
        // 72, whose character is 0x2605. An entry needs both a name and a character; this also
        // keeps the value 0 out of the map.
        for (int code = 0; code < 256; ++code)
            if (kDingbatNames[code] && kDingbatUnicodes[code])
                byName.emplace(kDingbatNames[code], kDingbatUnicodes[code]);
        // The space is a name of the glyph list, not of this one.
        byName.erase("space");
        // With "space" taken out, a lookup of that name gives 0, although code 32 has an entry in
        // both arrays.
        return byName;
    }();
    // A lookup with find leaves the shared map untouched; operator[] would insert unknown names
    // and isn't available on a const map.
    auto found = unicodes.find(glyphName);
    // No stored character is 0, so the caller can't mistake a known name for an unknown one.
    return found == unicodes.end() ? 0 : found->second;
}

} // namespace ZRN
