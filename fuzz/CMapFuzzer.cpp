/*
 * Loads the input as a CMap, then uses the same object for decoding and code lookups.
 */
#include "FuzzSupport.h"

#include "imaging/FontManagement/CMap.h"

#include <sstream>
#include <string>
#include <vector>

// A CMap text, then the text's own bytes decoded through what it defined.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::EnsureLog();
    std::shared_ptr<ZRN::CMap> cmap = ZRN::CMap::Create();
    try {
        std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
        cmap->Load(stream);
    } catch (const std::exception&) {
    }
    // A failed load does not end the run; decoding goes on with the map as the exception left it.
    try {
        std::vector<uint16_t> cids;
        cmap->Decode(data, size, cids);
        // At most 16 big-endian codes; a tail under four bytes is skipped.
        for (size_t i = 0; i + 4 <= size && i < 64; i += 4)
            cmap->GetCID(static_cast<uint32_t>(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]);
    } catch (const std::exception&) {
    }
    return 0;
}
