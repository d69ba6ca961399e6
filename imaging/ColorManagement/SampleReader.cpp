#include "imaging/ColorManagement/SampleReader.h"

namespace ZRN {

// The limits leave about one sixteenth of the range as slack at 4 bits and
// above; the coarser depths have no room for it.
uint32_t SampleReader::GetHighLimit() const noexcept {
    switch (m_bitsPerComponent) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 14;
    case 8: return 240;
    case 16: return 65280;
    default: return 0;
    }
}

uint32_t SampleReader::GetLowLimit() const noexcept {
    switch (m_bitsPerComponent) {
    case 4: return 1;
    case 8: return 15;
    case 16: return 255;
    default: return 0;
    }
}

} // namespace ZRN
