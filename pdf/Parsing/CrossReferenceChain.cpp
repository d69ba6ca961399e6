/*
 * Walks the linked cross-reference sections from the context's current place back to the oldest,
 * gathering them in one table and their dictionaries in one trailer. Each round of Read lets
 * readTable or readStream add sections and return a dictionary, takes the next offset from it and
 * merges it into the trailer. The steps share the context's position, which each new round moves,
 * and the set of visited offsets, which keeps the walk finite. Failures leave as exceptions,
 * except those of a hybrid stream, which are logged and skipped.
 */
#include "pdf/Parsing/CrossReferenceChain.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Parsing/CrossReferenceSectionParser.h"
#include "pdf/Parsing/CrossReferenceStreamParser.h"
#include "pdf/Parsing/DictionaryParser.h"
#include "pdf/Parsing/IndirectObjectParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <string>

namespace PDF {

namespace {

// An integer entry of a section's dictionary as an absolute offset; -1 when
// there is none.
int64_t offsetEntry(const Dictionary& dictionary, const char* key, const ParsingContext& context) {
    auto value = ObjectCast<Integer>(dictionary.Get(key, true, false));
    if (!value)
        return -1;
    // Offsets are written relative to the header: 4000 with a header offset of 10 becomes 4010.
    // The value is widened first so that the sum is not bound to 32 bits.
    return int64_t(value->GetValue()) + context.GetHeaderOffset();
}

} // namespace

CrossReferenceChain::CrossReferenceChain(ParsingContext& context) : m_context(context) {}

bool CrossReferenceChain::visit(int64_t offset) {
    // The insertion both tests and records, so asking about an offset also marks it as read.
    return m_visited.insert(offset).second;
}

std::shared_ptr<CrossReferenceTable> CrossReferenceChain::Read(bool startsWithTable) {
    VYT_TRY {
        std::shared_ptr<CrossReferenceTable> table = CrossReferenceTable::Create();
        visit(m_context.GetOffset());
        bool isTable = startsWithTable;
        for (;;) {
            std::shared_ptr<Dictionary> dictionary = isTable ? readTable(*table) : readStream(*table);
            // A table that ended without a trailer has no "Prev" to follow; its sections are
            // already in the table and stay there.
            if (!dictionary)
                break;
            // Must come before the merge, which empties every dictionary but the first, and before
            // "Prev" is removed.
            const int64_t previous = offsetEntry(*dictionary, "Prev", m_context);
            mergeTrailer(dictionary);
            // Done every round, since a merge can bring in the "Prev" of an older dictionary.
            m_trailer->Remove("Prev");
            if (previous < 0)
                break;
            if (!visit(previous)) {
                LOG_WARNING("Cross-reference sections lead back to offset %lli; the walk stops there",
                            static_cast<long long>(previous));
                break;
            }
            m_context.SetOffset(previous);
            std::string next;
            // Only peeked at, because the section parser reads "xref" itself and a stream's object
            // begins with this very token.
            if (!m_context.PeekToken(next))
                VYT_THROW("Can't read xref token");
            isTable = next == "xref";
        }
        return table;
    }
    VYT_CATCH
}

std::shared_ptr<Dictionary> CrossReferenceChain::readTable(CrossReferenceTable& table) {
    CrossReferenceSectionParser sections;
    std::string next;
    for (;;) {
        auto section = ObjectCast<CrossReferenceSection>(sections.ParseObject(m_context));
        if (!section)
            VYT_THROW("Can't read xref section");
        table.AddSection(section);
        if (!m_context.PeekToken(next))
            VYT_THROW("Can't read table tag");
        // An "xref" directly after a section starts another section within the same step, without
        // any "Prev".
        if (next == "xref")
            continue;
        if (next != "trailer")
            return std::shared_ptr<Dictionary>();
        if (!m_context.NextToken(true))
            VYT_THROW("Can't read trailer tag");
        auto trailer = ObjectCast<Dictionary>(DictionaryParser().ParseObject(m_context));
        if (!trailer)
            VYT_THROW("Bad trailer");
        const int64_t hybrid = offsetEntry(*trailer, "XRefStm", m_context);
        if (hybrid >= 0)
            readHybridStream(table, hybrid);
        return trailer;
    }
}

void CrossReferenceChain::readHybridStream(CrossReferenceTable& table, int64_t offset) {
    if (!visit(offset)) {
        LOG_WARNING("XRefStm leads back to offset %lli; it is not read again", static_cast<long long>(offset));
        return;
    }
    // A table that reads on its own stays usable when its stream does not.
    try {
        // The place after the trailer is not restored: Read goes on from an offset in that trailer
        // or stops.
        m_context.SetOffset(offset);
        std::shared_ptr<Stream> stream = readStreamObject();
        std::shared_ptr<CrossReferenceSection> section = CrossReferenceStreamParser().ParseSection(m_context, stream);
        if (!section)
            VYT_THROW("Can't parse xref section");
        // Reached only once the whole section has parsed, so a failed parse adds nothing to the
        // table.
        table.AddSection(section);
    } catch (const std::exception& e) {
        LOG_WARNING("The XRefStm stream at offset %lli is left out: %s", static_cast<long long>(offset), e.what());
    }
}

std::shared_ptr<Dictionary> CrossReferenceChain::readStream(CrossReferenceTable& table) {
    std::shared_ptr<Stream> stream = readStreamObject();
    std::shared_ptr<CrossReferenceSection> section = CrossReferenceStreamParser().ParseSection(m_context, stream);
    if (!section)
        VYT_THROW("Can't parse xref section");
    table.AddSection(section);
    return stream;
}

std::shared_ptr<Stream> CrossReferenceChain::readStreamObject() {
    // A "Length" given by reference cannot be known before the
    // cross-reference data is read: the data then ends before "endstream".
    const bool recovering = m_context.IsRecoveringStreamLengths();
    m_context.SetRecoveringStreamLengths(true);
    auto object = ObjectCast<IndirectObject>(IndirectObjectParser().ParseObject(m_context));
    // Put back before the result is checked, so that the throws below leave the caller's setting
    // in place.
    m_context.SetRecoveringStreamLengths(recovering);
    if (!object)
        VYT_THROW("Can't parse xref object");
    auto stream = ObjectCast<Stream>(object->TakeObject());
    if (!stream)
        VYT_THROW("Invalid xref object (not a stream)");
    return stream;
}

void CrossReferenceChain::mergeTrailer(const std::shared_ptr<Dictionary>& dictionary) {
    if (!m_trailer) {
        m_trailer = dictionary;
        return;
    }
    m_trailer->Merge(*dictionary);
    // The caller must not read `dictionary` after this. A stream can be emptied here because
    // readStream has already parsed its section.
    dictionary->Clear();
}

} // namespace PDF
