#include "imaging/Converter/Tsvg/From/DataSourceConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <xercesc/dom/DOMElement.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

std::shared_ptr<PDF::DataSource> DataSourceConverter::Convert(const DOMElement* element) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null data element");
        // White space around and inside the text pieces is skipped by the
        // decoder, which is what trimming each piece amounts to.
        std::vector<uint8_t> bytes;
        Utils::DecodeContent(element, Utils::Bool(element, TsvgName::Compressed), bytes);
        std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
        source->SwapData(bytes);
        return source;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
