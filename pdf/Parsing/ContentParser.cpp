#include "pdf/Parsing/ContentParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Operation.h"
#include "pdf/Parsing/OperationParser.h"
#include "pdf/Parsing/ParsingContext.h"
#include "pdf/Parsing/RealParser.h"
#include "pdf/Parsing/SharedScalars.h"

#include <algorithm>
#include <string>

namespace PDF {

namespace {

// Byte classes as the tokenizer has them: white space, and the bytes that
// end a token (white space, the delimiters and "/").
enum : uint8_t { White = 1, Delimiter = 2, Stop = 4 };

struct ContentBytes {
    uint8_t table[256] = {};
    ContentBytes() {
        for (unsigned char c : {0, 9, 10, 12, 13, 32})
            table[c] |= White | Stop;
        for (unsigned char c : {'(', ')', '[', ']', '<', '>', '%'})
            table[c] |= Delimiter | Stop;
        table[static_cast<unsigned char>('/')] |= Stop;
    }
};

const ContentBytes contentBytes;

inline uint8_t classOf(uint8_t c) {
    return contentBytes.table[c];
}

// The offset of the next token: white space and comments skipped.
size_t skipWhiteSpace(const uint8_t* data, size_t size, size_t at) {
    while (at < size) {
        const uint8_t c = data[at];
        if (classOf(c) & White) {
            ++at;
        } else if (c == '%') {
            while (at < size && data[at] != '\r' && data[at] != '\n')
                ++at;
        } else {
            break;
        }
    }
    return at;
}

// A number token as the object parsers read it: an integer when it is
// digits after an optional sign, else a real when it is digits and dots.
// Empty for what the plain reading leaves to the object parsers (a sign
// alone, an integer of more than nine digits, anything else).
std::shared_ptr<Object> plainNumber(const char* token, size_t length) {
    const size_t digitsFrom = token[0] == '+' || token[0] == '-' ? 1 : 0;
    bool dot = false;
    for (size_t i = digitsFrom; i < length; ++i) {
        if (token[i] == '.')
            dot = true;
        else if (token[i] < '0' || token[i] > '9')
            return nullptr;
    }
    if (!dot) {
        if (length == digitsFrom || length - digitsFrom > 9)
            return nullptr;
        int32_t value = 0;
        for (size_t i = digitsFrom; i < length; ++i)
            value = value * 10 + (token[i] - '0');
        return Integer::Create(token[0] == '-' ? -value : value);
    }
    return SharedScalars::GetReal(RealParser::ValueOf(token, length));
}

// A literal string without escapes, nested parentheses or CR, whose "(" is
// at `at`: its bytes as written, `at` moved past its ")". Empty for any
// other string, left to the object parsers.
std::shared_ptr<Object> plainString(const uint8_t* data, size_t size, size_t& at) {
    size_t end = at + 1;
    while (end < size && data[end] != ')' && data[end] != '(' && data[end] != '\\' && data[end] != '\r')
        ++end;
    if (end >= size || data[end] != ')')
        return nullptr;
    std::shared_ptr<Object> string =
        CharString::Create(std::string(reinterpret_cast<const char*>(data) + at + 1, end - at - 1));
    at = end + 1;
    return string;
}

// Whether a token of this first byte is a name or a number.
bool isValueStart(uint8_t first) {
    return first == '/' || (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
}

// The token at `at` (not a delimiter), `at` moved past it: a name, or a
// plain number. Empty for anything else, `at` still moved past it.
std::shared_ptr<Object> plainValue(const uint8_t* data, size_t size, size_t& at) {
    const char* token = reinterpret_cast<const char*>(data) + at;
    const uint8_t first = data[at++];
    while (at < size && !(classOf(data[at]) & Stop))
        ++at;
    const size_t length = static_cast<size_t>(reinterpret_cast<const char*>(data) + at - token);
    if (first == '/')
        return SharedScalars::GetName(Name::WithoutNeedlessEscapes(std::string(token + 1, length - 1)));
    if (isValueStart(first))
        return plainNumber(token, length);
    return nullptr;
}

// An array of names, plain numbers and plain strings (a text array, a dash
// pattern) whose "[" is at `at`, `at` moved past its "]". Empty for any
// other array.
std::shared_ptr<Object> plainArray(const uint8_t* data, size_t size, size_t& at) {
    std::vector<std::shared_ptr<Object>> items;
    size_t next = at + 1;
    for (;;) {
        next = skipWhiteSpace(data, size, next);
        if (next >= size)
            return nullptr;
        if (data[next] == ']')
            break;
        std::shared_ptr<Object> item;
        if (data[next] == '(')
            item = plainString(data, size, next);
        else if (!(classOf(data[next]) & Delimiter) && isValueStart(data[next]))
            item = plainValue(data, size, next);
        if (!item)
            return nullptr;
        // Shared as the array parser shares its integers.
        if (auto integer = ObjectCast<Integer>(item))
            item = SharedScalars::GetInteger(integer->GetValue());
        items.push_back(std::move(item));
    }
    std::shared_ptr<Array> array = Array::Create();
    array->SetItems(items);
    at = next + 1;
    return array;
}

bool isKeyword(const char* token, size_t length, const char* keyword) {
    return std::char_traits<char>::length(keyword) == length && std::equal(token, token + length, keyword);
}

} // namespace

std::shared_ptr<Object> ContentParser::ParseObject(ParsingContext& context) {
    try {
        std::shared_ptr<Content> content = Content::Create(context.GetDocument().get());
        if (!Parse(context, [&content](const std::shared_ptr<Operation>& operation) { content->AddOperation(operation); }))
            return std::shared_ptr<Object>();
        // A list grown by doubling would hold up to twice the room it needs
        // for as long as the content is kept.
        content->GetOperations().shrink_to_fit();
        return content;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

bool ContentParser::Parse(ParsingContext& context, const OperationSink& sink) {
    OperationParser operations(m_rereading, m_refusedForms);
    int dropped = 0;
    if (!readThroughContext(context, operations, dropped, sink))
        return false;
    warnDropped(dropped);
    return true;
}

bool ContentParser::readThroughContext(ParsingContext& context, OperationParser& operations, int& dropped,
                                       const OperationSink& sink) {
    std::string next;
    // A failed operation consumes at least one token, so the loop ends.
    for (;;) {
        std::shared_ptr<Operation> operation;
        try {
            if (!context.PeekToken(next))
                break;
            operation = ObjectCast<Operation>(operations.ParseObject(context));
        } catch (...) {
            VYT_REPORT_PARSE_FAILURE(context);
            return false;
        }
        if (operation)
            sink(operation);
        else
            ++dropped;
    }
    return true;
}

void ContentParser::warnDropped(int dropped) const {
    if (dropped > 0 && !m_rereading)
        LOG_WARNING("%i operations of a content stream could not be read and were dropped", dropped);
}

bool ContentParser::Parse(ParsingContext& context, const uint8_t* data, size_t size, const OperationSink& sink) {
    OperationParser operations(m_rereading, m_refusedForms);
    int dropped = 0;
    size_t at = 0;
    bool handedOver = false;
    // The last operation, when the sink kept nothing of it.
    std::shared_ptr<Operation> spare;
    while (!handedOver) {
        std::shared_ptr<Operation> operation;
        try {
            at = skipWhiteSpace(data, size, at);
            if (at >= size)
                break;
            // Operands and operator read here; the first token that is not
            // plain sends the operation to the object parsers.
            const size_t start = at;
            std::vector<std::shared_ptr<Object>>& operands = operations.Operands();
            operands.clear();
            bool plain = false;
            std::string name;
            const bool decrypting = context.IsDecrypting();
            // Strings of an encrypted document are decrypted by the object
            // parsers.
            for (;;) {
                at = skipWhiteSpace(data, size, at);
                if (at >= size || decrypting)
                    break;
                if (data[at] == '(' || data[at] == '[') {
                    std::shared_ptr<Object> value =
                        data[at] == '(' ? plainString(data, size, at) : plainArray(data, size, at);
                    if (!value)
                        break;
                    operands.push_back(std::move(value));
                    continue;
                }
                if (classOf(data[at]) & Delimiter)
                    break;
                const size_t tokenStart = at;
                std::shared_ptr<Object> value = plainValue(data, size, at);
                if (value) {
                    operands.push_back(std::move(value));
                    continue;
                }
                const char* token = reinterpret_cast<const char*>(data) + tokenStart;
                const size_t length = at - tokenStart;
                // Values, references and inline images are the object
                // parsers' own.
                if (length == 0 || isValueStart(data[tokenStart]) || isKeyword(token, length, "true") ||
                    isKeyword(token, length, "false") || isKeyword(token, length, "null") ||
                    isKeyword(token, length, "R") || isKeyword(token, length, "BI"))
                    break;
                name.assign(token, length);
                plain = true;
                break;
            }
            if (plain) {
                try {
                    operation = operations.MakeOperation(context, name, std::move(spare));
                } catch (...) {
                    VYT_REPORT_PARSE_FAILURE(context);
                }
            } else {
                context.SetOffset(static_cast<int64_t>(start));
                operation = ObjectCast<Operation>(operations.ParseObject(context));
                // Tokens looked at beyond the operation: the rest is read
                // through the context alone.
                handedOver = context.HasQueuedTokens();
                if (!handedOver)
                    at = static_cast<size_t>(context.GetOffset());
            }
        } catch (...) {
            VYT_REPORT_PARSE_FAILURE(context);
            return false;
        }
        if (operation) {
            sink(operation);
            if (operation.use_count() == 1)
                spare = std::move(operation);
        } else {
            ++dropped;
        }
    }
    if (handedOver && !readThroughContext(context, operations, dropped, sink))
        return false;
    warnDropped(dropped);
    return true;
}

} // namespace PDF
