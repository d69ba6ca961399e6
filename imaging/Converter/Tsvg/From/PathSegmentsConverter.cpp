/*
 * Parses path text in one pass into segments with absolute coordinates. Convert resets the state
 * and catches errors, parse loops over the commands, and Reader hands it letters and numbers from
 * the text. The members m_x and m_y hold the current point between commands; relative commands
 * start from it, and each drawing command leaves it at its own end point. Errors are thrown from
 * any depth and end in Convert, so the segments already added stay in the caller's list.
 */
#include "imaging/Converter/Tsvg/From/PathSegmentsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Tsvg/From/Utils.h"

#include <cstring>

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// A fixed set of characters, so the result depends neither on the locale nor on the sign of char,
// as it could with isspace.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Walks the text once; every number must be there.
class Reader {
public:
    // The text must not be null and must outlive the reader, which keeps only pointers into it.
    Reader(const char* text) : m_at(text), m_end(text + std::strlen(text)) {}

    void skipBlanks() {
        while (m_at < m_end && isBlank(*m_at))
            ++m_at;
    }
    bool atEnd() const { return m_at >= m_end; }
    // At the end once blanks are skipped.
    bool endsHere() {
        skipBlanks();
        return atEnd();
    }
    // Does not check for the end, so it may be called only after endsHere has returned false.
    char next() { return *m_at++; }

    // The token runs to the next "," or blank; its leading number is the
    // value. A token that does not start with a number is a missing one.
    float number() {
        skipBlanks();
        // The whole token is consumed even if only its start is a number: "12px" gives 12 and the
        // "px" is gone. A command letter directly after a number would be swallowed the same way,
        // so "M10 20 L30 40" needs the blank before the L.
        const char* start = m_at;
        while (m_at < m_end && *m_at != ',' && !isBlank(*m_at))
            ++m_at;
        // Starts out equal to start, so a token without a leading number, or an empty one, shows
        // as no progress in the test below.
        const char* stop = start;
        const double value = Utils::LenientNumber(start, m_at, &stop);
        if (stop == start)
            VYT_THROW("Can't read the point");
        return static_cast<float>(value);
    }

    // The second number stands after blanks and at most one ",".
    void point(float& x, float& y) {
        x = number();
        skipBlanks();
        // Only one comma is passed over. In "10,,20" the second number would begin at the second
        // comma, giving an empty token and an error.
        if (m_at < m_end && *m_at == ',')
            ++m_at;
        y = number();
    }

private:
    const char* m_at;
    const char* m_end;
};

} // namespace

bool PathSegmentsConverter::Convert(const char* text, std::vector<PathSegment>& segments) {
    // Cleared before the null check, so a failed call never leaves segments of an earlier text
    // behind.
    segments.clear();
    // The current point restarts at the origin, so a converter can be used again and a leading
    // relative command counts from 0,0.
    m_x = 0;
    m_y = 0;
    try {
        if (!text)
            VYT_THROW("Null segments string");
        parse(text, segments);
        return true;
    } catch (...) {
        Utils::LogCaught();
        return false;
    }
}

namespace {

// A segment per command letter: the room for them is taken once.
size_t commandCount(const char* text) {
    // Serves only to reserve room. Stray letters in malformed text can make it too high, which
    // costs memory but does not change the result.
    size_t count = 0;
    for (const char* p = text; *p; ++p)
        if (std::strchr("MmLlHhVvCcQqZz", *p))
            ++count;
    return count;
}

} // namespace

void PathSegmentsConverter::parse(const char* text, std::vector<PathSegment>& segments) {
    segments.reserve(commandCount(text));
    Reader reader(text);
    while (!reader.endsHere()) {
        const char command = reader.next();
        const bool relative = command >= 'a' && command <= 'z';
        // Taken once, before any number is read, so all points of a relative curve count from
        // where the command began. From 10,10 the text "c 1 1 2 2 3 3" gives 11,11 then 12,12 then
        // 13,13.
        const float ox = relative ? m_x : 0;
        const float oy = relative ? m_y : 0;
        switch (command) {
        case 'Z':
        case 'z':
            // Closing takes no numbers, so it goes on before the end check below; a "Z" may be the
            // last character.
            segments.emplace_back(PathSegmentClosePath);
            continue;
        case 'M':
        case 'm':
        case 'L':
        case 'l':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
        case 'C':
        case 'c':
        case 'Q':
        case 'q':
            break;
        // Numbers repeated without a letter also land here: in "L 1 2 3 4" the 3 is taken for a
        // command and refused.
        default:
            VYT_THROW("Unknow path segment tag");
        }
        // Catches a letter that is the very last character. If blanks follow it, the reader fails
        // on the missing number instead.
        if (reader.atEnd())
            VYT_THROW("Bad segments string");

        float x = 0;
        float y = 0;
        switch (command) {
        case 'M':
        case 'm':
        case 'L':
        case 'l':
            reader.point(x, y);
            m_x = ox + x;
            m_y = oy + y;
            segments.emplace_back(command == 'M' || command == 'm' ? PathSegmentMoveTo : PathSegmentLineTo, m_x, m_y);
            break;
        case 'H':
        case 'h':
            // Only x moves and the line keeps the current y: from 10,20 the text "h 5" draws to
            // 15,20, and "H 5" draws to 5,20.
            m_x = ox + reader.number();
            segments.emplace_back(PathSegmentLineTo, m_x, m_y);
            break;
        case 'V':
        case 'v':
            m_y = oy + reader.number();
            segments.emplace_back(PathSegmentLineTo, m_x, m_y);
            break;
        case 'C':
        case 'c': {
            float x1, y1, x2, y2;
            reader.point(x1, y1);
            // Gives a curve that is cut short its own message; without the check the reader would
            // report an unreadable point.
            if (reader.endsHere())
                VYT_THROW("Bad curve segment");
            reader.point(x2, y2);
            if (reader.endsHere())
                VYT_THROW("Bad curve segment");
            reader.point(x, y);
            segments.emplace_back(PathSegmentCurveTo, ox + x1, oy + y1, ox + x2, oy + y2, ox + x, oy + y);
            m_x = ox + x;
            m_y = oy + y;
            break;
        }
        default: { // Q, q
            float qx, qy;
            reader.point(qx, qy);
            if (reader.endsHere())
                VYT_THROW("Bad curve segment");
            reader.point(x, y);
            // The curve's start must come from the current point, because ox and oy are zero for
            // an absolute Q.
            const float px = m_x;
            const float py = m_y;
            qx += ox;
            qy += oy;
            x += ox;
            y += oy;
            // Raises the degree without changing the shape: the controls lie two thirds of the way
            // from the start to the quadratic control, and one third of the way from that control
            // to the end. From 0,0 with control 30,60 and end 60,0 they become 20,40 and 40,40.
            segments.emplace_back(PathSegmentCurveTo, px + 2 * (qx - px) / 3, py + 2 * (qy - py) / 3,
                                  qx + (x - qx) / 3, qy + (y - qy) / 3, x, y);
            m_x = x;
            m_y = y;
            break;
        }
        }
    }
}

} // namespace ConverterFromTSVG
} // namespace ZRN
