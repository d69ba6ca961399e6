#include "FuzzSupport.h"

#include "imaging/FontManagement/ToUnicodeMap.h"

#include <sstream>
#include <string>

// A ToUnicode text; its own bytes decoded one and two at a time through what
// it defined, and the map written out again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::EnsureLog();
    ZRN::ToUnicodeMap map("Fuzz", "Adobe", "UCS", 0);
    try {
        std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
        map.Load(stream);
    } catch (const std::exception&) {
    }
    try {
        map.DecodeSingleByte(data, size < 4096 ? size : 4096);
        map.DecodeDoubleByte(data, size < 4096 ? size : 4096);
        std::ostringstream out;
        map.Write(out);
    } catch (const std::exception&) {
    }
    return 0;
}
