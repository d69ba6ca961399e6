#include "pdf/Parsing/CharStringParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

namespace {

// Appends what the escaped byte at `at` stands for; gives the index of the
// last byte used (octal escapes use up to three, within the token).
size_t appendEscaped(const std::string& token, size_t at, std::string& bytes) {
    char c = token[at];
    switch (c) {
    case '\r':
        // A line continues across an escaped end of line, whichever of CR,
        // LF or CR LF ends it, and the end of line itself is no part of it.
        return at + 1 < token.size() && token[at + 1] == '\n' ? at + 1 : at;
    case '\n':
        return at;
    case '(':
    case ')':
    case '\\':
        bytes += c;
        return at;
    case 'b':
        bytes += '\b';
        return at;
    case 'f':
        bytes += '\f';
        return at;
    case 'n':
        bytes += '\n';
        return at;
    case 'r':
        bytes += '\r';
        return at;
    case 't':
        bytes += '\t';
        return at;
    default:
        break;
    }
    if (c >= '0' && c <= '7') {
        int value = 0;
        size_t end = at;
        while (end < token.size() && end < at + 3 && token[end] >= '0' && token[end] <= '7')
            value = value * 8 + (token[end++] - '0');
        bytes += static_cast<char>(value & 0xFF);
        return end - 1;
    }
    // Any other escaped byte stands for itself.
    bytes += c;
    return at;
}

} // namespace

bool CharStringParser::processToken(const std::string& token) {
    for (size_t at = 0; at < token.size(); ++at) {
        if (m_pendingEscape) {
            m_pendingEscape = false;
            at = appendEscaped(token, at, m_bytes);
            continue;
        }
        char c = token[at];
        if (c == '\\') {
            if (at + 1 == token.size())
                m_pendingEscape = true;
            else
                at = appendEscaped(token, at + 1, m_bytes);
        } else if (c == '(') {
            ++m_depth;
            m_bytes += c;
        } else if (c == ')') {
            if (m_depth == 0)
                return true;
            --m_depth;
            m_bytes += c;
        } else if (c == '\r') {
            // An end of line in the string is one LF, whichever way the
            // file ends its lines.
            if (at + 1 < token.size() && token[at + 1] == '\n')
                ++at;
            m_bytes += '\n';
        } else {
            m_bytes += c;
        }
    }
    return false;
}

std::shared_ptr<Object> CharStringParser::ParseObject(ParsingContext& context) {
    m_bytes.clear();
    m_depth = 0;
    context.BeginRecord();
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read charstr");
        if (context.GetCurrentToken() != "(")
            VYT_THROW("Not a charstring");
        m_pendingEscape = false;
        // The body is read without skipping white space, so blanks, line ends
        // and "%" stay in the string.
        for (;;) {
            if (!context.NextToken(false))
                VYT_THROW("Can't read charstr");
            if (processToken(context.GetCurrentToken()))
                break;
        }
        decryptString(context, m_bytes);
        context.CommitRecord();
        return CharString::Create(m_bytes);
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
