#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace PDF {

class Integer;
class Name;
class Null;
class Real;

// Values the reader meets over and over, made once and shared. A large file
// repeats a few hundred names ("Type", "Annot", "XYZ"...) and small numbers
// (rectangles, borders, widths) hundreds of thousands of times; one object
// each instead of one per place saves most of the memory the file's values
// take. Only values nothing changes after reading are shared: names, reals
// and nulls, which cannot change, and the integers of arrays. The integers
// the writer fills in (stream lengths, the trailer's size) are dictionary
// entries or objects of their own, never array items. A shared value's
// parent is the last container that took it, as for any value held twice.
// The tables are bounded and live for the process; the PDF layer is
// single-threaded, so they are not locked.
class SharedScalars {
public:
    // A name with the text, taken over; the same object for the same text
    // while the table has room, a new one after.
    static std::shared_ptr<Name> GetName(std::string&& text);
    // An integer of the value, shared within the small range, new outside.
    static std::shared_ptr<Integer> GetInteger(int32_t value);
    // A real of the value (the same bits), shared while the table has room.
    static std::shared_ptr<Real> GetReal(float value);
    static std::shared_ptr<Null> GetNull();
};

} // namespace PDF
