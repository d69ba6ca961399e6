/*
 * Cuts a seekable input into tokens and gives raw byte access through the same block buffer.
 * Blocks are loaded by fill, readToken builds tokens from them, and NextToken hands these out
 * after the queued ones. While a record is open, tokens handed out are also copied to a list, from
 * which a rollback moves them back to the queue. The buffer's start plus the position in it is the
 * current offset, so code that moves the input directly must reset those fields too. Several raw
 * operations drop queued tokens and records first, because the buffer position lies past queued
 * tokens.
 */
#include "pdf/Parsing/ParsingContext.h"

#include "pdf/BaseTypes/PinnedFile.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Object.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/IResourceProvider.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>

namespace PDF {

namespace {

// The classes are bits, so one byte can have several and a scan tests a single mask. CWhite serves
// CopyUntilToken: unlike White it has vertical tab (11) and lacks NUL. Slash is apart from
// Delimiter because "/" ends the token before it but then goes on to collect the bytes of its own.
enum : uint8_t { White = 1, Delimiter = 2, Slash = 4, CWhite = 8 };

struct ByteClasses {
    uint8_t table[256] = {};
    ByteClasses() {
        for (unsigned char c : {0, 9, 10, 12, 13, 32})
            table[c] |= White;
        for (unsigned char c : {'(', ')', '[', ']', '<', '>', '%'})
            table[c] |= Delimiter;
        table[static_cast<unsigned char>('/')] |= Slash;
        for (unsigned char c : {9, 10, 11, 12, 13, 32})
            table[c] |= CWhite;
    }
};

const ByteClasses classes;

inline uint8_t classOf(char c) {
    // Without the cast, bytes from 128 up would give negative indexes where char is signed.
    return classes.table[static_cast<unsigned char>(c)];
}

} // namespace

// Nothing is read yet: the buffer's start stays unknown until the first fill, so parsing begins
// wherever the input then stands. The input is held by reference and must outlive the context.
ParsingContext::ParsingContext(std::istream& input) : m_input(input), m_buffer(new char[BufferSize]) {}

ParsingContext::~ParsingContext() = default;

bool ParsingContext::fill() {
    if (m_position < m_fill)
        return true;
    // With the start unknown, the input itself is asked where it stands; a failing tellg counts as
    // offset 0.
    if (m_bufferStart < 0) {
        m_input.clear();
        std::streamoff start = m_input.tellg();
        m_bufferStart = start < 0 ? 0 : start;
    } else {
        // The input stands right behind the used-up block, so the start moves on by that block's
        // length: 0 becomes 10240 after a full one. At the end m_fill turns 0, and further calls
        // no longer move the start.
        m_bufferStart += m_fill;
    }
    m_input.read(m_buffer.get(), BufferSize);
    m_fill = static_cast<int>(m_input.gcount());
    m_position = 0;
    // A short read leaves the end and fail flags set, which would make later operations on the
    // input fail.
    if (m_fill < BufferSize)
        m_input.clear();
    return m_fill > 0;
}

void ParsingContext::SetFileName(const std::string& fileName) {
    m_fileName = fileName;
    m_pinnedFile = fileName.empty() ? nullptr : PinnedFile::Open(fileName);
}

// A token left empty means the end of the input. The buffer may run out at any byte, so fill is
// asked again before reading on.
void ParsingContext::readToken(std::string& token, bool skipWhiteSpace) {
    token.clear();
    if (skipWhiteSpace) {
        for (;;) {
            if (!fill())
                return;
            char c = m_buffer[m_position];
            if (classOf(c) & White) {
                ++m_position;
            } else if (c == '%') {
                // A comment runs to the end of the line.
                for (;;) {
                    if (!fill())
                        return;
                    const char* begin = m_buffer.get() + m_position;
                    const char* end = m_buffer.get() + m_fill;
                    const char* stop = std::find_if(begin, end, [](char b) { return b == '\r' || b == '\n'; });
                    m_position += static_cast<int>(stop - begin);
                    // Without a line end in this block the comment goes on in the next one. The
                    // line end itself is left to the white-space branch.
                    if (stop != end)
                        break;
                }
            } else {
                break;
            }
        }
    } else if (!fill()) {
        return;
    }
    // The first byte is taken whatever its class, which is how "/" starts a token: "/Type/Page"
    // gives "/Type" and "/Page", while "<<" gives "<" twice.
    char first = m_buffer[m_position++];
    token += first;
    if (classOf(first) & Delimiter)
        return;
    // When white space is kept it does not end a token either: "Hello world)" gives "Hello world"
    // and then ")".
    const uint8_t stopMask = Delimiter | Slash | (skipWhiteSpace ? White : 0);
    while (fill()) {
        const char* begin = m_buffer.get() + m_position;
        const char* end = m_buffer.get() + m_fill;
        const char* stop = begin;
        while (stop != end && !(classOf(*stop) & stopMask))
            ++stop;
        token.append(begin, stop);
        m_position += static_cast<int>(stop - begin);
        if (stop != end)
            return;
    }
}

// The empty token at the end of the input is not recorded, so a rollback cannot queue one.
bool ParsingContext::NextToken(bool skipWhiteSpace) {
    VYT_TRY {
        if (!m_queue.empty()) {
            m_token = std::move(m_queue.front());
            m_queue.pop_front();
        } else {
            readToken(m_token, skipWhiteSpace);
        }
        if (m_token.empty())
            return false;
        if (!m_recordStarts.empty())
            m_recorded.push_back(m_token);
        return true;
    }
    VYT_CATCH
}

// A peeked token waits in the queue unrecorded. It enters the record when NextToken takes it, so a
// rollback does not give it back twice.
bool ParsingContext::PeekToken(std::string& token) {
    VYT_TRY {
        if (m_queue.empty()) {
            std::string next;
            readToken(next, true);
            if (next.empty())
                return false;
            m_queue.push_back(std::move(next));
        }
        token = m_queue.front();
        return true;
    }
    VYT_CATCH
}

// Records nest by remembering the list's length: an outer one opened at 0 and an inner one after
// two tokens give the starts 0 and 2.
void ParsingContext::BeginRecord() {
    VYT_TRY {
        m_recordStarts.push_back(m_recorded.size());
    }
    VYT_CATCH
}

// The list is cleared only when the outermost record closes; until then an outer rollback still
// needs the tokens of committed inner records.
void ParsingContext::CommitRecord() {
    VYT_TRY {
        if (m_recordStarts.empty())
            return;
        m_recordStarts.pop_back();
        if (m_recordStarts.empty())
            m_recorded.clear();
    }
    VYT_CATCH
}

// The tokens go in front of those already queued, which come later in the input. With starts 0 and
// 2 and five tokens recorded, the last three go back and the first two stay with the outer record.
// The current token is not reset.
void ParsingContext::RollbackRecord() {
    VYT_TRY {
        if (m_recordStarts.empty())
            return;
        const auto start = m_recorded.begin() + static_cast<std::ptrdiff_t>(m_recordStarts.back());
        m_queue.insert(m_queue.begin(), std::make_move_iterator(start), std::make_move_iterator(m_recorded.end()));
        m_recorded.erase(start, m_recorded.end());
        m_recordStarts.pop_back();
    }
    VYT_CATCH
}

void ParsingContext::discardTokens() {
    m_queue.clear();
    m_recorded.clear();
    m_recordStarts.clear();
}

void ParsingContext::seek(int64_t offset) {
    // A target inside the loaded block needs no input access. The block's end is allowed as well,
    // since the next fill then reads on from there.
    if (offset >= 0 && m_bufferStart >= 0 && offset >= m_bufferStart && offset <= m_bufferStart + m_fill) {
        m_position = static_cast<int>(offset - m_bufferStart);
        return;
    }
    m_input.clear();
    if (offset < 0 || !m_input.seekg(offset)) {
        m_input.clear();
        m_bufferStart = -1;
        m_position = m_fill = 0;
        VYT_THROW("Can't set position");
    }
    m_bufferStart = offset;
    m_position = m_fill = 0;
}

void ParsingContext::SetOffset(int64_t offset) {
    VYT_TRY {
        discardTokens();
        try {
            seek(offset);
        } catch (const CommonUtils::Exception&) {
            LOG_ERROR("Can't set position to %lli", static_cast<long long>(offset));
            throw;
        }
    }
    VYT_CATCH
}

// The fill is there to learn the start, which it sets even when no bytes are left, so an empty
// input still has an offset.
int64_t ParsingContext::GetOffset() {
    VYT_TRY {
        if (m_bufferStart < 0)
            fill();
        if (m_bufferStart < 0)
            VYT_THROW("Can't get position");
        return m_bufferStart + m_position;
    }
    VYT_CATCH
}

// Queued tokens are not dropped here, so after a peek the offset would be counted from behind the
// peeked token.
int64_t ParsingContext::GetStreamDataOffset() {
    VYT_TRY {
        SkipToStreamData();
        return GetOffset();
    }
    VYT_CATCH
}

// The tokenizer's place is lost, so a caller that wants to read on there must note the offset
// first.
int64_t ParsingContext::GetStreamSize() {
    VYT_TRY {
        discardTokens();
        m_input.clear();
        m_input.seekg(0, std::ios::end);
        std::streamoff size = m_input.tellg();
        m_input.clear();
        m_input.seekg(0);
        m_input.clear();
        m_bufferStart = 0;
        m_position = m_fill = 0;
        return size < 0 ? 0 : static_cast<int64_t>(size);
    }
    VYT_CATCH
}

void ParsingContext::SkipToStreamData() {
    VYT_TRY {
        if (!fill())
            return;
        char c = m_buffer[m_position];
        if (c == '\n') {
            ++m_position;
        } else if (c == '\r') {
            ++m_position;
            // The LF may be the first byte of the next block, hence the fill before looking at it.
            if (fill() && m_buffer[m_position] == '\n')
                ++m_position;
            else
                LOG_TRACE("BAD CR");
        }
    }
    VYT_CATCH
}

// When the input ends early, the bytes copied so far remain in the output although the result is
// false.
bool ParsingContext::CopyRawData(int64_t count, std::ostream& output) {
    VYT_TRY {
        if (count < 0)
            return false;
        while (count > 0) {
            if (!fill())
                return false;
            // The minimum is taken in 64 bits, so a huge count is cut to the buffered bytes before
            // the cast to int.
            int chunk = static_cast<int>(std::min<int64_t>(count, m_fill - m_position));
            output.write(m_buffer.get() + m_position, chunk);
            m_position += chunk;
            count -= chunk;
        }
        return !output.fail();
    }
    VYT_CATCH
}

bool ParsingContext::CopyData(int64_t count, std::ostream& output) {
    VYT_TRY {
        discardTokens();
        SkipToStreamData();
        return CopyRawData(count, output);
    }
    VYT_CATCH
}

// Queued tokens and records are dropped even when the count is zero or negative.
void ParsingContext::SkipData(int64_t count) {
    VYT_TRY {
        discardTokens();
        if (count <= 0)
            return;
        fill();
        if (m_bufferStart < 0)
            VYT_THROW("Can't get position");
        seek(m_bufferStart + m_position + count);
    }
    VYT_CATCH
}

// The end token counts only as a whole word: in "ab EI Q" the output is "ab" and the space after
// it, and the space after "EI" stays unread. In "xEIy" it is plain data. If the word does not
// occur, everything up to the end is copied.
void ParsingContext::CopyUntilToken(const std::string& endToken, std::ostream& output) {
    VYT_TRY {
        discardTokens();
        if (endToken == "EI") {
            if (fill())
                ++m_position;
        } else {
            SkipToStreamData();
        }
        std::string word;
        while (fill()) {
            char c = m_buffer[m_position];
            if (classOf(c) & (Delimiter | Slash | CWhite)) {
                if (!word.empty() && word == endToken)
                    return;
                output.write(word.data(), static_cast<std::streamsize>(word.size()));
                word.clear();
                output.put(c);
            } else {
                word += c;
            }
            ++m_position;
        }
        // The end of the input ends the last word too.
        if (word != endToken)
            output.write(word.data(), static_cast<std::streamsize>(word.size()));
    }
    VYT_CATCH
}

int64_t ParsingContext::FindForward(const std::string& token, int64_t from) {
    VYT_TRY {
        discardTokens();
        if (token.empty())
            return -1;
        seek(from);
        // The tail of the previous block, so that a token across two blocks
        // is found.
        std::string window;
        int64_t windowStart = from;
        while (fill()) {
            // The rest of the block moves to the window and is marked as used, so that the next
            // fill loads new bytes.
            window.append(m_buffer.get() + m_position, m_fill - m_position);
            m_position = m_fill;
            auto hit = std::search(window.begin(), window.end(), token.begin(), token.end());
            if (hit != window.end())
                return windowStart + (hit - window.begin());
            // One byte less than the token is kept: enough to begin a match, too short to hold one
            // already searched. For "endstream" that is 8 bytes, and the window's start advances
            // by the bytes dropped.
            size_t keep = std::min(window.size(), token.size() - 1);
            windowStart += static_cast<int64_t>(window.size() - keep);
            window.erase(0, window.size() - keep);
        }
        return -1;
    }
    VYT_CATCH
}

// With data at 100, CR LF at 150 and the keyword at 152, both line-end bytes are left out and the
// length is 50. The look back stops at the data's start, so a keyword standing right there gives
// 0, not a negative length.
int64_t ParsingContext::FindStreamDataLength(int64_t dataOffset) {
    VYT_TRY {
        int64_t keyword = FindForward("endstream", dataOffset);
        if (keyword < 0)
            return -1;
        int64_t lookBack = std::max(dataOffset, keyword - 2);
        seek(lookBack);
        char before[2] = {0, 0};
        int count = 0;
        while (lookBack + count < keyword && fill())
            before[count++] = m_buffer[m_position++];
        int64_t end = keyword;
        if (count >= 1 && before[count - 1] == '\n') {
            --end;
            if (count == 2 && before[0] == '\r')
                --end;
        } else if (count >= 1 && before[count - 1] == '\r') {
            --end;
        }
        return end - dataOffset;
    }
    VYT_CATCH
}

int ParsingContext::ReadHeader() {
    VYT_TRY {
        discardTokens();
        m_input.clear();
        m_input.seekg(0);
        char head[HeaderSearchSize];
        m_input.read(head, HeaderSearchSize);
        int count = static_cast<int>(m_input.gcount());
        m_input.clear();
        m_input.seekg(0);
        m_input.clear();
        m_bufferStart = 0;
        m_position = m_fill = 0;

        static const char marker[] = "%PDF-";
        const int markerLength = 5;
        for (int at = 0; at + markerLength <= count; ++at) {
            bool match = true;
            // Only the input is raised to upper case, so "%pdf-" matches too.
            for (int i = 0; i < markerLength && match; ++i)
                match = std::toupper(static_cast<unsigned char>(head[at + i])) == marker[i];
            if (!match)
                continue;
            const char* version = head + at + markerLength;
            int left = count - at - markerLength;
            if (left >= 2 && version[0] == '2' && version[1] == '.') {
                m_headerOffset = at;
                return 7;
            }
            // The first marker found decides: with another major version the search does not go on
            // to a later marker, and the header offset keeps its old value.
            if (left < 2 || version[0] != '1' || version[1] != '.')
                return -1;
            if (left < 3 || !std::isdigit(static_cast<unsigned char>(version[2])))
                VYT_THROW("Bad PDF version");
            m_headerOffset = at;
            // A single digit is read, so "1.4" gives 4.
            return version[2] - '0';
        }
        return -1;
    }
    VYT_CATCH
}

int64_t ParsingContext::RFindToken(const char* token, int64_t from) {
    VYT_TRY {
        // The tokenizer's place is restored afterwards, so queued tokens stay
        // valid.
        int64_t resume = m_bufferStart >= 0 ? m_bufferStart + m_position : -1;
        int64_t result = -1;
        try {
            const int64_t length = static_cast<int64_t>(std::strlen(token));
            m_input.clear();
            int64_t end = from;
            if (from == -1) {
                if (!m_input.seekg(0, std::ios::end))
                    VYT_THROW("Cant seek file");
                end = m_input.tellg();
            }
            std::vector<char> window(BufferSize);
            for (;;) {
                int64_t start = std::max<int64_t>(end - BufferSize, 0);
                m_input.clear();
                if (!m_input.seekg(start))
                    VYT_THROW("Cant seek file");
                m_input.read(window.data(), BufferSize);
                // Only occurrences that end by `end` count.
                int64_t count = std::min<int64_t>(m_input.gcount(), end - start);
                m_input.clear();
                // Going backwards makes the first match the last occurrence in the block.
                for (int64_t at = count - length; at >= 0; --at) {
                    if (std::memcmp(window.data() + at, token, static_cast<size_t>(length)) == 0) {
                        result = start + at;
                        break;
                    }
                }
                if (result >= 0 || start == 0)
                    break;
                // Neighbouring blocks overlap by the token's length less one. For a 9-byte token
                // and a block starting at 10240 the next end is 10248, so a token at 10239, cut by
                // the border, is still found.
                end = start + length - 1;
            }
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            result = -1;
        }
        m_input.clear();
        m_bufferStart = -1;
        m_position = m_fill = 0;
        if (resume >= 0) {
            // The buffer is empty now, so the input must stand at the remembered offset for the
            // next fill to load the right bytes.
            m_input.seekg(resume);
            m_bufferStart = resume;
        }
        return result;
    }
    VYT_CATCH
}

void ParsingContext::SeekToCrossReferenceTable() {
    VYT_TRY {
        try {
            int64_t eof = RFindToken("%%EOF", -1);
            if (eof < 0)
                VYT_THROW("Can't find EOF");
            // Searching only before the "%%EOF" just found keeps a "startxref" behind it from
            // being taken.
            int64_t startxref = RFindToken("startxref", eof);
            if (startxref < 0)
                VYT_THROW("Can't find startxref");
            discardTokens();
            try {
                // 9 is the length of "startxref".
                seek(startxref + 9);
            } catch (const CommonUtils::Exception&) {
                VYT_THROW("Cant seek file");
            }
            std::string token;
            readToken(token, true);
            if (token.empty())
                VYT_THROW("Can't read xref offset");
            int64_t offset = 0;
            for (char c : token) {
                // The bound leaves room for the multiplication by 10 and a last digit of 9, so the
                // sum cannot overflow.
                if (c < '0' || c > '9' || offset > (INT64_MAX - 9) / 10)
                    VYT_THROW("Bad xref offset");
                offset = offset * 10 + (c - '0');
            }
            // The header offset is 0 until ReadHeader has found a header, so that call has to come
            // first. With 20 leading bytes, a written offset of 1000 leads to 1020.
            SetOffset(offset + m_headerOffset);
        } catch (const std::exception& e) {
            // As failures end here, the return does not tell a caller whether the context was
            // positioned.
            LOG_ERROR("Exception: %s", e.what());
        }
    }
    VYT_CATCH
}

// Parser::decryptString passes this pair to the security handler, so it must be set before the
// object's strings are decrypted.
void ParsingContext::SetCurrentObject(int32_t number, int32_t generation) {
    m_objectNumber = number;
    m_generation = generation;
}

void ParsingContext::SetDocument(const std::shared_ptr<Document>& document) {
    m_document = document;
}

std::shared_ptr<Object> ParsingContext::GetResource(const std::string& name, const std::string& category) const {
    VYT_TRY {
        if (m_resourceProvider)
            return m_resourceProvider->GetResource(name, category);
        return std::shared_ptr<Object>();
    }
    VYT_CATCH
}

// The separate flag tells an empty password that was given from none at all.
void ParsingContext::SetUserPassword(const std::string& password) {
    m_userPassword = password;
    m_userPasswordGiven = true;
}

} // namespace PDF
