#include "pdf/Filters/Encoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Encode/FlateEncoder.h"

namespace PDF {

Encoder::~Encoder() = default;

std::shared_ptr<Encoder> CreateEncoder(FilterType type) {
    VYT_TRY {
        switch (type) {
        case FilterType::FlateDecode: return std::make_shared<FlateEncoder>();
        default: return nullptr;
        }
    }
    VYT_CATCH
}

} // namespace PDF
