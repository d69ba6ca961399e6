/*
 * Keeps a stack of the open marked-content sequences and emits the fewest BDC and EMC operators
 * that take the stream from one item's marks to the next. Levels record the stack's height at
 * their start, which is the floor below which nothing is closed until they end.
 */
#include "imaging/Converter/Pdf/ToNew/ContentMarksWriter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Content.h"

#include <algorithm>
#include <string>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// Values are written as hexadecimal strings, so bytes such as parentheses need no escaping.
void open(PDF::Content& content, const ContentMark& mark) {
    std::shared_ptr<PDF::Dictionary> properties = PDF::Dictionary::Create();
    for (const auto& entry : mark.GetProperties())
        properties->Set(entry.first, PDF::HexString::Create(std::string(entry.second)));
    content.AddOperation("BDC", Utils::Operands{PDF::Name::Create(Utils::encodeName(mark.GetTag())), properties});
}

} // namespace

// Keeps the common outer part, closes the rest and opens what is new. With A, B open, the marks A,
// C close B and open C. In a level begun with A, B open, the floor is 2, so B stays open and C
// opens inside it.
void ContentMarksWriter::Enter(PDF::Content& content, const ContentMarks& marks) {
    VYT_TRY {
        if (m_open.empty() && marks.empty())
            return;
        size_t common = 0;
        while (common < m_open.size() && common < marks.size() && m_open[common] == marks[common])
            ++common;
        closeDownTo(content, std::max(common, m_levels.empty() ? size_t(0) : m_levels.back()));
        // A sequence still open (one the level cannot close) is not opened
        // a second time inside itself.
        for (size_t i = common; i < marks.size(); ++i) {
            if (!marks[i] || std::find(m_open.begin(), m_open.end(), marks[i]) != m_open.end())
                continue;
            open(content, *marks[i]);
            m_open.push_back(marks[i]);
        }
    }
    VYT_CATCH
}

void ContentMarksWriter::BeginLevel() {
    m_levels.push_back(m_open.size());
}

// Without a level begun this does nothing, also after CloseAll, which drops the levels.
void ContentMarksWriter::EndLevel(PDF::Content& content) {
    VYT_TRY {
        if (m_levels.empty())
            return;
        closeDownTo(content, m_levels.back());
        m_levels.pop_back();
    }
    VYT_CATCH
}

void ContentMarksWriter::CloseAll(PDF::Content& content) {
    VYT_TRY {
        closeDownTo(content, 0);
        m_levels.clear();
    }
    VYT_CATCH
}

// EMC ends the innermost sequence, so the stack is unwound from its back.
void ContentMarksWriter::closeDownTo(PDF::Content& content, size_t count) {
    while (m_open.size() > count) {
        content.AddOperation("EMC");
        m_open.pop_back();
    }
}

} // namespace ConverterToPDFNew
} // namespace ZRN
