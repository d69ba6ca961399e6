#pragma once

#include <cstdint>
#include <memory>

namespace PDF {

class Document;
class GroupBase;

// What a read document holds parsed. Pages, forms and patterns keep the
// operations of their content from when it is parsed until Release lets
// them all go (a reader calls it after each page it is done with), so that
// reading a document holds one page's content and the forms it draws at a
// time; a content looked at again is parsed again.
//
// Also counts the operations alive in the process, and the most alive at
// once since the last reset: what keeps that bound honest without timing.
// The PDF layer is single-threaded.
class ParsedContents {
public:
    // Called by a group read from the document when it keeps its content.
    static void Kept(const Document* document, const std::shared_ptr<GroupBase>& group);
    // Lets go of every content the document's groups keep.
    static void Release(const Document* document);

    static void OperationMade();
    static void OperationGone();
    static int64_t GetLiveOperations();
    static int64_t GetPeakLiveOperations();
    static void ResetPeakLiveOperations();
};

} // namespace PDF
