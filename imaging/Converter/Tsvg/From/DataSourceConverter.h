#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace PDF {
class DataSource;
}

namespace ZRN {
namespace ConverterFromTSVG {

class Context;

// The bytes of a "tsvg:shading-datasource" element: its text is Base64,
// Flate-compressed before encoding when "tsvg:compressed" is "true".
class DataSourceConverter {
public:
    explicit DataSourceConverter(Context* context) : m_context(context) {}

    // An in-memory source of the decoded bytes, without filters. Text that
    // does not decode fails ("Decode exception"), so that no shading or
    // function ever holds a missing source.
    std::shared_ptr<PDF::DataSource> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element);

private:
    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
