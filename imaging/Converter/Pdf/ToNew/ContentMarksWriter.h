#pragma once

#include "imaging/Objects/ContentMark.h"

#include <cstddef>
#include <vector>

namespace PDF {
class Content;
}

namespace ZRN {
namespace ConverterToPDFNew {

// Writes the kept marked-content sequences of the items of one content
// stream: before each item the sequences it lies in are opened (BDC with the
// tag and properties) and those it does not lie in are closed (EMC), so
// consecutive items of one sequence stand inside one BDC ... EMC, as they did
// where they were read.
//
// A nested level (a group's q ... Q) closes what it opened before it ends;
// sequences opened outside it stay open inside it, also for an item of the
// level that does not lie in them.
class ContentMarksWriter {
public:
    // Before an item that lies in these marks, outermost first.
    void Enter(PDF::Content& content, const ContentMarks& marks);
    void BeginLevel();
    // Closes what the level opened.
    void EndLevel(PDF::Content& content);
    // Closes every sequence still open: at the end of the stream (or of the
    // text object).
    void CloseAll(PDF::Content& content);

private:
    void closeDownTo(PDF::Content& content, size_t count);

    // Outermost first.
    ContentMarks m_open;
    // For each level begun, how many sequences were open then.
    std::vector<size_t> m_levels;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
