// pdf-read IN.pdf [--password P] [--keep-log]
//
// Reads a file into a typed document the way the application does (every
// object, the page tree, the typed resources), parses each page's content as
// import reaches it, one page at a time, then decodes every other stream the
// pages reach once through its filters. Prints "pages N objects M operations
// K" and exits 0; on failure prints one line, its kind ("not a PDF:",
// "damaged:", "encrypted:", "refused password:", "cannot open:"), the file
// and the first error the reader logged, and exits 1. The log goes to a temporary folder, removed at
// the end unless --keep-log is given (its path then goes to stderr). The
// harness of bench/run and a quick way to try a file by hand.

#include "bench/DocumentOpener.h"
#include "bench/ProgramArguments.h"
#include "bench/RunLog.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Document/ParsedContents.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Decoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"


#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Counts {
    int64_t operations = 0;
    int64_t streams = 0;
    int64_t undecodable = 0;
    int64_t failed = 0;
};

void collectPages(const std::shared_ptr<PDF::PageTreeNode>& node, std::vector<std::shared_ptr<PDF::Page>>& pages) {
    for (const auto& kid : node->GetKids()) {
        std::shared_ptr<PDF::Object> object = kid;
        if (auto page = PDF::ObjectCast<PDF::Page>(object))
            pages.push_back(page);
        else if (auto inner = PDF::ObjectCast<PDF::PageTreeNode>(object))
            collectPages(inner, pages);
    }
}

// Walks the values a page reaches (not its parent chain) and decodes each
// stream not yet seen once; content streams were decoded by the parse.
class StreamWalk {
public:
    explicit StreamWalk(Counts& counts) : m_counts(counts) {}

    void Skip(const std::shared_ptr<PDF::Object>& object) {
        if (object)
            m_seen.insert(object.get());
    }

    void Visit(std::shared_ptr<PDF::Object> object) {
        std::vector<std::shared_ptr<PDF::Object>> pending{std::move(object)};
        while (!pending.empty()) {
            std::shared_ptr<PDF::Object> current = std::move(pending.back());
            pending.pop_back();
            if (auto reference = PDF::ObjectCast<PDF::Reference>(current))
                current = reference->GetObject();
            if (auto indirect = PDF::ObjectCast<PDF::IndirectObject>(current))
                current = indirect->GetObject();
            if (!current || !m_seen.insert(current.get()).second)
                continue;
            if (auto stream = PDF::ObjectCast<PDF::Stream>(current))
                decode(stream);
            if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(current)) {
                for (const auto& entry : dictionary->GetEntries())
                    if (entry.first != "Parent" && entry.first != "P")
                        pending.push_back(entry.second);
            } else if (auto array = PDF::ObjectCast<PDF::Array>(current)) {
                for (int i = 0; i < array->GetSize(); ++i)
                    pending.push_back(array->Get(i, false));
            }
        }
    }

private:
    void decode(const std::shared_ptr<PDF::Stream>& stream) {
        const std::shared_ptr<PDF::DataSource>& source = stream->GetDataSource();
        if (!source)
            return;
        ++m_counts.streams;
        for (const auto& filter : source->GetFilters()) {
            if (filter->IsEncoded() && !PDF::CreateDecoder(filter->GetType())) {
                ++m_counts.undecodable;
                return;
            }
        }
        try {
            auto plain = PDF::MemoryDataSource::Create();
            PDF::DataSourceDecoder().Decode(source, plain);
        } catch (const std::exception&) {
            ++m_counts.failed;
        }
    }

    Counts& m_counts;
    std::unordered_set<const PDF::Object*> m_seen;
};

// The log of this run, in a folder of its own.
std::string logPath;

int read(const std::string& path, const std::string* password) {
    std::string failure;
    std::shared_ptr<PDF::Document> document = VytBench::OpenDocument(path, password, logPath, failure);
    if (!document) {
        std::printf("%s\n", failure.c_str());
        return 1;
    }

    std::vector<std::shared_ptr<PDF::Page>> pages;
    if (document->GetCatalog() && document->GetCatalog()->GetPages())
        collectPages(document->GetCatalog()->GetPages(), pages);

    Counts counts;
    StreamWalk walk(counts);
    for (const auto& page : pages) {
        page->ReadContent([&counts](const std::shared_ptr<PDF::Operation>&) { ++counts.operations; });
        PDF::ParsedContents::Release(document.get());
        auto dictionary = PDF::ObjectCast<PDF::Dictionary>(page->GetDictionary());
        if (!dictionary)
            continue;
        std::shared_ptr<PDF::Object> contents = dictionary->Get("Contents", true, false);
        walk.Skip(contents);
        if (auto parts = PDF::ObjectCast<PDF::Array>(contents))
            for (int i = 0; i < parts->GetSize(); ++i)
                walk.Skip(parts->Get(i, true));
        walk.Visit(dictionary);
    }

    int64_t objects = 0;
    if (const auto& table = document->GetCrossReferenceTable())
        for (const auto& entry : table->GetEntries())
            if (entry && entry->GetIndirectObject())
                ++objects;

    std::printf("pages %zu objects %lld operations %lld\n", pages.size(), static_cast<long long>(objects),
                static_cast<long long>(counts.operations));
    std::fprintf(stderr, "streams %lld undecodable %lld failed %lld\n", static_cast<long long>(counts.streams),
                 static_cast<long long>(counts.undecodable), static_cast<long long>(counts.failed));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    VytBench::ProgramArguments arguments;
    if (!arguments.Parse(argc, argv, 1, {"--password"}, {"--keep-log"})) {
        std::fprintf(stderr, "usage: pdf-read IN.pdf [--password P] [--keep-log]\n");
        return 2;
    }
    const std::string& path = arguments.files[0];
    const bool keepLog = arguments.has("--keep-log");
    return VytBench::RunWithLog("pdf-read", keepLog, [&](const std::string& log) {
        logPath = log;
        return read(path, arguments.passwordOrNull());
    });
}
