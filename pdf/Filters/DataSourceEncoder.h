#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class DataSource;
class MemoryDataSource;

// Writes a data source's bytes with every filter still to be applied applied:
// in reverse list order, so that decoding in list order undoes them.
class DataSourceEncoder {
public:
    // A kind without an encoder fails with "No encoder for filter '%s' type %i"
    // before anything is written. The source's input is not released here.
    void Encode(const std::shared_ptr<DataSource>& source, std::ostream& output);
    // The same bytes encoded now, in a new memory source whose entries are the
    // source's flagged as applied: for data kept in memory until the file is
    // written, which the plain bytes would hold several times over.
    std::shared_ptr<MemoryDataSource> Encoded(const std::shared_ptr<DataSource>& source);
};

} // namespace PDF
