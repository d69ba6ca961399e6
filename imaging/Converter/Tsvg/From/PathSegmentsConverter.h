#pragma once

#include "imaging/Objects/PathSegment.h"

#include <vector>

namespace ZRN {
namespace ConverterFromTSVG {

class Context;

// Path data: commands M m L l H h V v C c Q q Z z, each letter followed by
// exactly its own numbers; lower case is relative to the point where the
// command began. A number is the token up to the next "," or blank, read as
// its leading number; the two numbers of a point may stand apart by blanks
// and one ",". Quadratic curves are stored as the equivalent cubic ones.
//
// A parse error is logged ("Unknow path segment tag", "Bad segments string",
// "Can't read the point", "Bad curve segment") and ends the parse; the
// segments before it are kept.
class PathSegmentsConverter {
public:
    explicit PathSegmentsConverter(Context* context) : m_context(context) {}

    // Clears the list first; "Null segments string" for a null text. Returns
    // false after a logged error.
    bool Convert(const char* text, std::vector<PathSegment>& segments);

private:
    void parse(const char* text, std::vector<PathSegment>& segments);

    Context* m_context;
    float m_x = 0;
    float m_y = 0;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
