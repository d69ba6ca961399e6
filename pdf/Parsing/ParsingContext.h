#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace PDF {

class Document;
class IResourceProvider;
class Object;
class PinnedFile;

// The PDF tokenizer and the shared state of one parse. Bytes come from a
// seekable binary input through a block buffer; the syntax parsers take
// tokens, look ahead, and give tokens back through records.
//
// Tokens: white space is tab, LF, CR, space, NUL and form feed; "( ) [ ] < >
// %" are one-byte tokens, and "/" ends a token without standing alone. When
// white space is skipped, comments ("%" to the end of the line) are skipped
// with it; reads that keep white space (the body of a literal string) keep
// "%" as an ordinary token.
//
// Offsets are absolute positions in the input. The header may stand after
// some leading bytes; its offset (GetHeaderOffset) is to be added only to
// offsets that the file's cross-reference data gives (startxref, entry
// offsets, Prev, XRefStm), never to positions taken from the input itself.
class ParsingContext {
public:
    static constexpr int BufferSize = 10240;
    // The header is looked for within this many leading bytes.
    static constexpr int HeaderSearchSize = 1024;

    // The input must be open for binary reading and seekable; it is not owned.
    explicit ParsingContext(std::istream& input);
    ~ParsingContext();
    ParsingContext(const ParsingContext&) = delete;
    ParsingContext& operator=(const ParsingContext&) = delete;

    // Tokens. NextToken makes the next token current and answers whether it
    // is non-empty; a queued token is taken first and the argument then
    // ignored. PeekToken gives the next token (white space skipped) without
    // consuming it.
    bool NextToken(bool skipWhiteSpace);
    bool PeekToken(std::string& token);
    const std::string& GetCurrentToken() const { return m_token; }
    // Whether tokens were given back (or peeked) and wait to be taken again:
    // GetOffset then lies past them.
    bool HasQueuedTokens() const { return !m_queue.empty(); }

    // Records of consumed tokens, one per running parser attempt.
    void BeginRecord();
    // Adds the top record's tokens to the record beneath it, then drops it.
    void CommitRecord();
    // Puts the top record's tokens back in front, in their reading order.
    void RollbackRecord();

    // Moves to the absolute offset, discarding queued tokens and records.
    // Throws "Can't set position".
    void SetOffset(int64_t offset);
    // The absolute offset of the next byte not yet taken into a token (so
    // after any queued tokens). Throws "Can't get position".
    int64_t GetOffset();
    // Skips one end-of-line (as SkipToStreamData) and gives the offset of the
    // next unread byte.
    int64_t GetStreamDataOffset();
    // The size of the input; the input is left at offset 0.
    int64_t GetStreamSize();

    // Raw data, after "stream" and for inline images. No white space or
    // comment is skipped here beyond what each operation names.
    // Skips LF, CR LF, or a lone CR (traced as "BAD CR").
    void SkipToStreamData();
    // Skips one end-of-line, then copies `count` bytes; false when the input
    // ends early or the count is negative.
    bool CopyData(int64_t count, std::ostream& output);
    // Copies `count` bytes from the next unread byte on, skipping nothing.
    bool CopyRawData(int64_t count, std::ostream& output);
    // Skips `count` bytes; no end-of-line is skipped first.
    void SkipData(int64_t count);
    // Copies bytes until a word equal to the end token; the word is consumed.
    // For "EI" exactly one byte is skipped first, else one end-of-line.
    void CopyUntilToken(const std::string& endToken, std::ostream& output);

    // The offset of the first occurrence of the token at or after `from`, or
    // -1. Queued tokens and records are discarded; callers reposition.
    int64_t FindForward(const std::string& token, int64_t from);
    // The length of stream data starting at `dataOffset` when its "Length"
    // cannot be trusted: the data ends before the line end (CR LF, LF or CR)
    // in front of the next "endstream". -1 when there is none. Callers
    // reposition afterwards.
    int64_t FindStreamDataLength(int64_t dataOffset);

    // The minor version of a "%PDF-1.x" header within the first
    // HeaderSearchSize bytes (7 for "%PDF-2.x"), or -1 when there is none.
    // Throws when the version digit is not a digit. The input is left at 0.
    int ReadHeader();
    int64_t GetHeaderOffset() const { return m_headerOffset; }
    // The absolute offset of the last occurrence of the token that lies
    // wholly before `from` (-1: the end of the input), or -1. Searched in
    // blocks from the end; the tokenizer's place is kept.
    int64_t RFindToken(const char* token, int64_t from);
    // Positions the context at the offset written after the last
    // "startxref", plus the header offset. Failures are logged, not thrown.
    void SeekToCrossReferenceTable();

    void SetCurrentObject(int32_t number, int32_t generation);
    int32_t GetObjectNumber() const { return m_objectNumber; }
    int32_t GetGeneration() const { return m_generation; }

    void SetDocument(const std::shared_ptr<Document>& document);
    const std::shared_ptr<Document>& GetDocument() const { return m_document; }
    void SetResourceProvider(IResourceProvider* provider) { m_resourceProvider = provider; }
    IResourceProvider* GetResourceProvider() const { return m_resourceProvider; }
    // The provider's resource of that name in the category ("Font",
    // "XObject" ...; empty: any category); empty without a provider.
    std::shared_ptr<Object> GetResource(const std::string& name, const std::string& category) const;

    // UTF-8 path of the input file; when set, stream data stays in the file,
    // read through a pin on the file as it is now (empty when it cannot be
    // pinned).
    void SetFileName(const std::string& fileName);
    std::string GetFileName() const { return m_fileName; }
    const std::shared_ptr<PinnedFile>& GetPinnedFile() const { return m_pinnedFile; }

    void SetUserPassword(const std::string& password);
    std::string GetUserPassword() const { return m_userPassword; }
    std::string GetOwnerPassword() const { return m_ownerPassword; }
    bool HasUserPassword() const { return m_userPasswordGiven; }
    bool HasOwnerPassword() const { return m_ownerPasswordGiven; }
    bool IsUserPasswordValid() const { return m_userPasswordValid; }
    void SetUserPasswordValid(bool value) { m_userPasswordValid = value; }
    bool IsOwnerPasswordValid() const { return m_ownerPasswordValid; }
    void SetOwnerPasswordValid(bool value) { m_ownerPasswordValid = value; }

    bool IsHeaderValid() const { return m_headerValid; }
    void SetHeaderValid(bool value) { m_headerValid = value; }
    bool IsEncrypted() const { return m_encrypted; }
    void SetEncrypted(bool value) { m_encrypted = value; }
    bool IsDecrypting() const { return m_decrypting; }
    void SetDecrypting(bool value) { m_decrypting = value; }
    bool IsBindingReferences() const { return m_bindReferences; }
    void SetBindingReferences(bool value) { m_bindReferences = value; }
    bool IsQuiet() const { return m_quiet; }
    void SetQuiet(bool value) { m_quiet = value; }
    // Set for a final recovery pass: a stream whose "Length" is still
    // unresolved then takes the length found by FindStreamDataLength.
    bool IsRecoveringStreamLengths() const { return m_recoveringStreamLengths; }
    void SetRecoveringStreamLengths(bool value) { m_recoveringStreamLengths = value; }

private:
    void readToken(std::string& token, bool skipWhiteSpace);
    // Refills when the buffer is used up; false at the end of the input.
    bool fill();
    void discardTokens();
    void seek(int64_t offset);

    std::string m_fileName;
    std::shared_ptr<PinnedFile> m_pinnedFile;
    std::istream& m_input;
    std::string m_token;
    std::deque<std::string> m_queue;
    // The tokens consumed while a record is open, and where each open record
    // starts in that list: a commit only forgets its start, so the tokens
    // belong to the record beneath.
    std::vector<std::string> m_recorded;
    std::vector<size_t> m_recordStarts;
    int32_t m_objectNumber = 0;
    int32_t m_generation = 0;
    std::unique_ptr<char[]> m_buffer;
    int m_position = 0;
    int m_fill = 0;
    // Absolute offset of the buffer's first byte; -1 until known.
    int64_t m_bufferStart = -1;
    IResourceProvider* m_resourceProvider = nullptr;
    std::shared_ptr<Document> m_document;
    int64_t m_headerOffset = 0;
    bool m_headerValid = false;
    bool m_bindReferences = true;
    bool m_quiet = false;
    bool m_decrypting = false;
    bool m_recoveringStreamLengths = false;
    std::string m_userPassword;
    std::string m_ownerPassword;
    bool m_userPasswordGiven = false;
    bool m_ownerPasswordGiven = false;
    bool m_userPasswordValid = false;
    bool m_ownerPasswordValid = false;
    bool m_encrypted = false;
};

} // namespace PDF
