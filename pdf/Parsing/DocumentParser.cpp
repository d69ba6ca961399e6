#include "pdf/Parsing/DocumentParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/ObjectStream.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/Security/SecurityHandler.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Parsing/ColorSpaceParser.h"
#include "pdf/Parsing/CrossReferenceStreamParser.h"
#include "pdf/Parsing/CrossReferenceTableParser.h"
#include "pdf/Parsing/FontParser.h"
#include "pdf/Parsing/IndirectObjectParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <boost/core/demangle.hpp>

#include <exception>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace PDF {

namespace {

using Entries = std::vector<std::shared_ptr<CrossReference>>;

std::string className(const std::shared_ptr<Object>& object) {
    if (!object)
        return "null";
    const Object& value = *object;
    return boost::core::demangle(typeid(value).name());
}

// Reads the objects of the entry list: those at offsets, then those inside
// object streams, each kind in passes until a pass makes no progress.
class ObjectReader {
public:
    ObjectReader(ParsingContext& context, const std::shared_ptr<Document>& document, const Entries& entries)
        : m_context(context), m_document(document), m_entries(entries) {}

    // Reads what can be read; returns the failed compressed objects of the
    // last pass, in ascending order.
    const std::set<int32_t>& ReadAll();

    // Reads the object of one entry at its offset; false when it fails.
    bool ReadAtOffset(const std::shared_ptr<CrossReference>& entry);

private:
    // Passes over the entries of one kind that hold nothing yet, until one
    // makes no progress; the failures of the last pass stay in `failed`.
    // Returns how many objects were read.
    template <class ReadOne>
    size_t runPasses(bool compressed, std::set<int32_t>& failed, ReadOne readOne);
    size_t readAtOffsets() {
        return runPasses(false, m_offsetFailures, [this](const std::shared_ptr<CrossReference>& entry) {
            return ReadAtOffset(entry);
        });
    }
    size_t readCompressed();
    void mapObjectStreams();

    ParsingContext& m_context;
    std::shared_ptr<Document> m_document;
    const Entries& m_entries;
    std::set<int32_t> m_offsetFailures;
    std::set<int32_t> m_compressedFailures;
    std::map<int32_t, std::shared_ptr<ObjectStream>> m_objectStreams;
    // Compressed entries not read yet, per object stream number: a stream
    // none of whose objects is left to read lets its decoded data go.
    std::map<int32_t, size_t> m_unreadInStream;
    std::unordered_set<const Object*> m_mappedStreams;
};

bool ObjectReader::ReadAtOffset(const std::shared_ptr<CrossReference>& entry) {
    try {
        m_context.SetOffset(entry->GetOffset() + m_context.GetHeaderOffset());
    } catch (const std::exception&) {
        return false;
    }
    m_context.SetCurrentObject(entry->GetObjectNumber(), entry->GetGeneration());
    auto object = ObjectCast<IndirectObject>(IndirectObjectParser().ParseObject(m_context));
    if (!object)
        return false;
    entry->SetIndirectObject(object);
    return true;
}

template <class ReadOne>
size_t ObjectReader::runPasses(bool compressed, std::set<int32_t>& failed, ReadOne readOne) {
    // A pass that reads nothing leaves the next one nothing new to go on.
    size_t previous = 0;
    for (const auto& entry : m_entries)
        if (!entry->GetIndirectObject() && entry->IsCompressed() == compressed)
            ++previous;
    const size_t candidates = previous;
    for (;;) {
        failed.clear();
        size_t count = 0;
        for (const auto& entry : m_entries) {
            if (entry->GetIndirectObject() || entry->IsCompressed() != compressed)
                continue;
            if (!readOne(entry)) {
                ++count;
                failed.insert(entry->GetObjectNumber());
            }
        }
        if (count == 0 || count == previous)
            return candidates - count;
        previous = count;
    }
}

void ObjectReader::mapObjectStreams() {
    for (const auto& entry : m_entries) {
        const std::shared_ptr<IndirectObject>& object = entry->GetIndirectObject();
        auto stream = object ? ObjectCast<Stream>(object->GetObject()) : nullptr;
        if (!stream || m_mappedStreams.count(stream.get()))
            continue;
        auto type = ObjectCast<Name>(DocumentObject::Resolve(stream->Get("Type", true, false)));
        if (!type || type->GetValue() != "ObjStm")
            continue;
        m_mappedStreams.insert(stream.get());
        m_objectStreams[entry->GetObjectNumber()] = ObjectStream::Create(m_document.get(), stream);
    }
}

size_t ObjectReader::readCompressed() {
    mapObjectStreams();
    m_unreadInStream.clear();
    for (const auto& entry : m_entries)
        if (entry->IsCompressed() && !entry->GetIndirectObject())
            ++m_unreadInStream[entry->GetObjectStreamNumber()];
    return runPasses(true, m_compressedFailures, [this](const std::shared_ptr<CrossReference>& entry) {
        auto found = m_objectStreams.find(entry->GetObjectStreamNumber());
        if (found == m_objectStreams.end())
            return false;
        std::shared_ptr<IndirectObject> object = found->second->ParseObject(entry->GetObjectStreamIndex());
        if (!object)
            return false;
        entry->SetIndirectObject(object);
        // Only a stream whose every listed object was read is dropped: one
        // with failures is kept, so a retry meets the same stream as before.
        if (--m_unreadInStream[entry->GetObjectStreamNumber()] == 0)
            m_objectStreams.erase(found);
        return true;
    });
}

const std::set<int32_t>& ObjectReader::ReadAll() {
    // A stream whose "Length" refers to an object read later fails at
    // first; the passes retry it. A length held in an object stream is
    // known only after the compressed objects, and a length that no object
    // gives is found by searching for "endstream" in a last round.
    const bool recovering = m_context.IsRecoveringStreamLengths();
    readAtOffsets();
    for (;;) {
        const size_t compressed = readCompressed();
        if (m_offsetFailures.empty())
            break;
        if (compressed > 0 && readAtOffsets() > 0)
            continue;
        if (m_context.IsRecoveringStreamLengths())
            break;
        m_context.SetRecoveringStreamLengths(true);
        if (readAtOffsets() == 0)
            break;
    }
    m_context.SetRecoveringStreamLengths(recovering);
    m_objectStreams.clear();
    return m_compressedFailures;
}

} // namespace

std::shared_ptr<Object> DocumentParser::ParseObject(ParsingContext& context) {
    try {
        std::shared_ptr<Document> document = Document::Create();
        context.SetHeaderValid(false);
        context.SetDocument(document);
        document->SetFileSize(context.GetStreamSize());
        const int version = context.ReadHeader();
        if (version < 0)
            VYT_THROW("Invalid input data");
        context.SetHeaderValid(true);
        document->SetMinorVersion(version);
        context.SeekToCrossReferenceTable();
        ParseCrossReferenceTable(context, document);
        AssortObjects(context);
        resolveTrailerReferences(context, document->GetTrailer());
        if (!document->IsEncrypted())
            document->ReadRoot();
        return document;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

void DocumentParser::ParseCrossReferenceTable(ParsingContext& context, const std::shared_ptr<Document>& document) {
    try {
        const int64_t start = context.GetOffset();
        std::string next;
        if (!context.PeekToken(next))
            VYT_THROW("Can't read xref token");
        // The parsers start where the data starts, so that a chain leading
        // back to it is caught at once.
        context.SetOffset(start);
        std::shared_ptr<CrossReferenceTable> table;
        std::shared_ptr<Dictionary> trailer;
        if (next == "xref") {
            CrossReferenceTableParser parser;
            table = ObjectCast<CrossReferenceTable>(parser.ParseObject(context));
            if (!table)
                VYT_THROW("Can't parse xref table");
            trailer = parser.GetTrailer();
        } else {
            CrossReferenceStreamParser parser;
            table = ObjectCast<CrossReferenceTable>(parser.ParseObject(context));
            if (!table)
                VYT_THROW("Can't parse xref stream");
            trailer = parser.GetTrailer();
        }
        document->SetCrossReferenceTable(table);
        document->SetTrailer(trailer);
        table->GetEntries();
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
    }
}

namespace {

// Keeps the context quiet while it lives.
class QuietScope {
public:
    explicit QuietScope(ParsingContext& context) : m_context(context), m_quiet(context.IsQuiet()) {
        context.SetQuiet(true);
    }
    ~QuietScope() { m_context.SetQuiet(m_quiet); }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    ParsingContext& m_context;
    bool m_quiet;
};

// Builds the handler's keys; what it threw, or empty when they check out.
std::exception_ptr build(SecurityHandler& handler) {
    try {
        handler.Build();
        return nullptr;
    } catch (const std::exception&) {
        return std::current_exception();
    }
}

// Reads the encryption dictionary and builds the security handler; true when
// decryption is set up. A password given is tried as the user password, then
// as the owner password; when neither opens the file, the failure is passed
// on. A file that gives no usable dictionary, whose encryption is not
// supported, or whose keys cannot be built without a password, stays
// encrypted.
bool installDecryption(ParsingContext& context, const std::shared_ptr<Document>& document, const Dictionary& trailer,
                       ObjectReader& reader, const Entries& entries) {
    document->SetEncrypted(true);
    context.SetEncrypted(true);
    std::shared_ptr<Object> value = trailer.Get("Encrypt", false, false);
    std::shared_ptr<Dictionary> encrypt = ObjectCast<Dictionary>(value);
    if (auto reference = ObjectCast<Reference>(value)) {
        std::shared_ptr<Object> read;
        for (const auto& entry : entries) {
            if (entry->GetGeneration() != reference->GetGeneration() ||
                entry->GetObjectNumber() != reference->GetNumber() || entry->IsCompressed())
                continue;
            if (reader.ReadAtOffset(entry)) {
                read = entry->GetIndirectObject();
                break;
            }
        }
        if (!read)
            return false;
        std::shared_ptr<Object> resolved = trailer.Get("Encrypt", true, false);
        encrypt = ObjectCast<Dictionary>(resolved);
        if (!encrypt) {
            LOG_TRACE("Enc type %i %s -> %s", 0, className(resolved).c_str(), className(read).c_str());
            VYT_THROW("Can't resolve Encrypt section");
        }
    }
    if (!encrypt)
        return false;

    if (!SecurityHandler::IsSupported(*encrypt)) {
        // No password can open it: the file stays encrypted, and a password
        // given is not refused.
        auto V = ObjectCast<Integer>(DocumentObject::Resolve(encrypt->Get("V", true, false)));
        auto R = ObjectCast<Integer>(DocumentObject::Resolve(encrypt->Get("R", true, false)));
        LOG_ERROR("Unsupported encryption (V %i, R %i): the file stays encrypted", V ? V->GetValue() : 0,
                  R ? R->GetValue() : 0);
        return false;
    }

    std::shared_ptr<SecurityHandler> handler = SecurityHandler::Create(document.get(), encrypt);
    if (context.HasOwnerPassword())
        handler->SetOwnerPassword(context.GetOwnerPassword());
    handler->SetUserPassword(context.HasUserPassword() ? context.GetUserPassword() : std::string());
    std::exception_ptr failure = build(*handler);
    if (failure && context.HasUserPassword() && !context.HasOwnerPassword()) {
        // Callers have one password field: the text may as well be the
        // owner password.
        std::shared_ptr<SecurityHandler> owner = SecurityHandler::Create(document.get(), encrypt);
        owner->SetOwnerPassword(context.GetUserPassword());
        if (!build(*owner)) {
            handler = owner;
            failure = nullptr;
        }
    }
    context.SetUserPasswordValid(handler->IsUserPasswordValid());
    if (context.HasOwnerPassword() || handler->IsOwnerPasswordValid())
        context.SetOwnerPasswordValid(handler->IsOwnerPasswordValid());
    if (failure) {
        if (context.HasOwnerPassword() || context.HasUserPassword())
            std::rethrow_exception(failure);
        return false;
    }
    document->SetSecurityHandler(handler);
    context.SetDecrypting(true);
    return true;
}

// Runs the step; the first line of the message of what it threw, or empty
// when it succeeded.
template <class Step>
std::string attempt(Step step) {
    try {
        step();
        return std::string();
    } catch (const CommonUtils::Exception& e) {
        const std::string message = e.getMessageUtf8();
        return message.empty() ? "failed" : message.substr(0, message.find('\n'));
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::shared_ptr<Reference> referenceTo(const std::shared_ptr<CrossReference>& entry,
                                       const std::shared_ptr<Object>& value) {
    std::shared_ptr<Reference> reference = Reference::Create(entry->GetObjectNumber(), entry->GetGeneration());
    reference->SetObject(value);
    return reference;
}

// Sorts the fonts, soft masks, shadings, patterns and colour spaces among the
// objects read into the document's typed lists.
void typeResources(ParsingContext& context, const std::shared_ptr<Document>& document, const Entries& entries) {
    std::unordered_set<const Object*> maskForms;
    for (const auto& entry : entries) {
        const std::shared_ptr<IndirectObject>& object = entry->GetIndirectObject();
        if (!object)
            continue;
        const std::shared_ptr<Object>& value = object->GetObject();
        if (auto dictionary = ObjectCast<Dictionary>(value)) {
            auto type = ObjectCast<Name>(DocumentObject::Resolve(dictionary->Get("Type", true, false)));
            const std::string typeName = type ? type->GetValue() : std::string();
            if (typeName == "Font") {
                auto font = ObjectCast<Font>(
                    FontParser(dictionary, entry->GetObjectNumber(), entry->GetGeneration()).ParseObject(context));
                if (!font) {
                    // One odd font should not cost the whole document.
                    LOG_WARNING("Font dictionary %i %i can't be typed; it stays untyped", entry->GetObjectNumber(),
                                entry->GetGeneration());
                    continue;
                }
                if (font->GetType() != FontType::CIDFontType0 && font->GetType() != FontType::CIDFontType2)
                    document->AddFont(font);
            } else if (typeName == "ExtGState") {
                auto softMask = ObjectCast<Dictionary>(DocumentObject::Resolve(dictionary->Get("SMask", true, false)));
                auto group = softMask ? ObjectCast<Reference>(softMask->Get("G", false, false)) : nullptr;
                std::shared_ptr<Object> form = group ? group->GetObject() : nullptr;
                if (!ObjectCast<Dictionary>(form) || !maskForms.insert(form.get()).second)
                    continue;
                std::shared_ptr<SoftMask> mask = SoftMask::CreateFromObject(document.get(), group->CloneResolved());
                mask->BuildContent();
                document->AddSoftMask(mask);
            } else if (ObjectCast<Integer>(DocumentObject::Resolve(dictionary->Get("ShadingType", true, false)))) {
                // A shading or pattern that cannot be typed is left out of the
                // lists, as an odd font is: the pages that use it fail where
                // they are imported, the others read.
                std::shared_ptr<Shading> shading;
                const std::string failure = attempt([&] {
                    shading = Shading::Create(document.get(), referenceTo(entry, dictionary));
                });
                if (!shading) {
                    LOG_WARNING("Can't parse shading (object %i): %s", entry->GetObjectNumber(),
                                failure.empty() ? "rejected" : failure.c_str());
                    continue;
                }
                document->AddShading(shading);
            } else if (ObjectCast<Integer>(DocumentObject::Resolve(dictionary->Get("PatternType", true, false)))) {
                std::shared_ptr<Pattern> pattern;
                const std::string failure = attempt([&] {
                    pattern = Pattern::CreateFromObject(document.get(), referenceTo(entry, dictionary));
                    if (pattern)
                        pattern->BuildContent();
                });
                if (!pattern || !failure.empty()) {
                    LOG_WARNING("Can't parse pattern (object %i): %s", entry->GetObjectNumber(),
                                failure.empty() ? "rejected" : failure.c_str());
                    continue;
                }
                document->AddPattern(pattern);
            }
        } else if (auto array = ObjectCast<Array>(value)) {
            auto space = ObjectCast<ColorSpace>(
                ColorSpaceParser(array, entry->GetObjectNumber(), entry->GetGeneration()).ParseObject(context));
            if (space)
                document->AddColorSpace(space);
        }
    }
}

} // namespace

void DocumentParser::AssortObjects(ParsingContext& context) {
    VYT_TRY {
        const std::shared_ptr<Document> document = context.GetDocument();
        if (!document)
            VYT_THROW("Null document");
        const Entries entries = document->GetCrossReferenceTable()->GetEntries();
        std::shared_ptr<Dictionary> trailer = document->GetTrailer();
        if (!trailer)
            VYT_THROW("Null trailer");
        ObjectReader reader(context, document, entries);
        bool installed = false;
        std::set<int32_t> unresolved;
        {
            // Objects are tried in passes, and a failure of one pass is no
            // failure of the file; the flag comes back on every way out, so
            // that a failure of the file is logged.
            QuietScope quiet(context);
            if (trailer->Has("Encrypt", false))
                installed = installDecryption(context, document, *trailer, reader, entries);
            unresolved = reader.ReadAll();
        }

        if (!unresolved.empty()) {
            LOG_ERROR("There are %i unresolved indirect objects:", static_cast<int>(unresolved.size()));
            int shown = 0;
            for (auto number = unresolved.begin(); number != unresolved.end() && shown < 10; ++number, ++shown)
                LOG_TRACE("%i", *number);
        }

        for (const auto& entry : entries) {
            const std::shared_ptr<IndirectObject>& object = entry->GetIndirectObject();
            if (!object) {
                LOG_TRACE("Bad reference [%i %i] %i", entry->GetGeneration(), entry->GetObjectNumber(),
                          entry->IsCompressed() ? 1 : 0);
                continue;
            }
            if (object->GetObject())
                object->GetObject()->ResolveReferences(document);
        }

        if (!context.IsEncrypted() || installed)
            typeResources(context, document, entries);

        context.SetDecrypting(false);
        if (installed) {
            context.SetEncrypted(false);
            document->SetEncrypted(false);
        }
    }
    VYT_CATCH
}

void DocumentParser::resolveTrailerReferences(ParsingContext& context, const std::shared_ptr<Dictionary>& trailer) {
    VYT_TRY {
        if (!trailer)
            return;
        const std::shared_ptr<CrossReferenceTable>& table = context.GetDocument()->GetCrossReferenceTable();
        for (const auto& entry : trailer->GetEntries())
            if (auto reference = ObjectCast<Reference>(entry.second))
                reference->SetObject(table->GetObject(reference->GetGeneration(), reference->GetNumber()));
    }
    VYT_CATCH
}

} // namespace PDF
