/*
 * Reads a dictionary and, if "stream" follows, builds the stream object around its data.
 * ParseObject first settles where the data ends, by the declared length or by a search, then wraps
 * that range in a data source, decrypts it if needed, attaches the filters and consumes the
 * closing keyword. Each step relies on the context's position left by the one before, so the order
 * matters. ResolveFilters and ResolveFilterParameters work on dictionaries alone, without a
 * context, and turn their entries into filter objects and typed parameter records.
 */
#include "pdf/Parsing/StreamParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Security/SecurityHandler.h"
#include "pdf/Filters/CCITTFaxParameters.h"
#include "pdf/Filters/DCTDecodeParameters.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"
#include "pdf/Filters/JPXDecodeParameters.h"
#include "pdf/Filters/LZWParameters.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

namespace {

// Serves both the test of a declared length and the final read of the closing token, so the two
// accept the same spellings. A length reaching two bytes into the keyword leaves "dstream", which
// fails here and sends ParseObject to the search.
bool isEndKeyword(const std::string& token) {
    // One byte too many in "Length" leaves "ndstream".
    return token == "endstream" || token == "ndstream";
}

// Whether the closing keyword follows `length` bytes of data; the context is
// then at the end of the data, with the token found there peeked.
bool endsAfter(ParsingContext& context, int64_t dataOffset, int64_t length, std::string& token) {
    // The early returns leave the token empty instead of holding an older text; ParseObject puts
    // it into its error message.
    token.clear();
    if (length < 0)
        return false;
    try {
        context.SetOffset(dataOffset + length);
    } catch (const std::exception&) {
        // A length past the end of the input.
        return false;
    }
    return context.PeekToken(token) && isEndKeyword(token);
}

// A metadata stream that the encryption dictionary leaves unencrypted.
bool isClearMetadata(const Dictionary& dictionary, const SecurityHandler& handler) {
    // The stream's type matters only when the handler leaves metadata in the clear; otherwise
    // metadata is decrypted like other streams. Decrypting clear data would garble it.
    if (handler.IsMetadataEncrypted())
        return false;
    auto type = ObjectCast<Name>(DocumentObject::Resolve(dictionary.Get("Type", false, false)));
    return type && type->GetValue() == "Metadata";
}

// An entry that is absent or not an integer leaves the record as Create made it. Record is deduced
// from both the record and the setter, so the two must name the same class: a setter inherited
// from a base needs the record passed as that base, as readPredictorEntries does.
template <class Record>
void setInteger(const Dictionary& parameters, const char* key, Record& record, void (Record::*setter)(int)) {
    if (auto value = ObjectCast<Integer>(DocumentObject::Resolve(parameters.Get(key, false, false))))
        (record.*setter)(value->GetValue());
}

void readPredictorEntries(const Dictionary& parameters, PredictorParameters& record) {
    setInteger(parameters, "Predictor", record, &PredictorParameters::SetPredictor);
    setInteger(parameters, "Colors", record, &PredictorParameters::SetColors);
    setInteger(parameters, "BitsPerComponent", record, &PredictorParameters::SetBitsPerComponent);
    setInteger(parameters, "Columns", record, &PredictorParameters::SetColumns);
}

// Keeps the same rules as setInteger: an entry of another type, such as the integer 1, does not
// count as true and changes nothing.
template <class Record>
void setBoolean(const Dictionary& parameters, const char* key, Record& record, void (Record::*setter)(bool)) {
    if (auto value = ObjectCast<Boolean>(DocumentObject::Resolve(parameters.Get(key, false, false))))
        (record.*setter)(value->GetValue());
}

} // namespace

// Exceptions stay inside, so a broken dictionary costs the filter its parameters but not its place
// in the chain. A record that was only partly filled when the exception came is dropped whole, not
// returned half set.
std::shared_ptr<FilterParameters> StreamParser::ResolveFilterParameters(FilterType type,
                                                                        const std::shared_ptr<Dictionary>& parameters,
                                                                        bool quiet) {
    try {
        if (!parameters)
            return std::shared_ptr<FilterParameters>();
        const Dictionary& keys = *parameters;
        switch (type) {
        case FilterType::LZWDecode: {
            auto record = LZWParameters::Create();
            readPredictorEntries(keys, *record);
            setInteger(keys, "EarlyChange", *record, &LZWParameters::SetEarlyChange);
            return record;
        }
        case FilterType::FlateDecode: {
            auto record = FlateParameters::Create();
            readPredictorEntries(keys, *record);
            return record;
        }
        case FilterType::CCITTFaxDecode: {
            auto record = CCITTFaxParameters::Create();
            setInteger(keys, "K", *record, &CCITTFaxParameters::SetK);
            setInteger(keys, "Columns", *record, &CCITTFaxParameters::SetColumns);
            setInteger(keys, "Rows", *record, &CCITTFaxParameters::SetRows);
            setInteger(keys, "DamagedRowsBeforeError", *record, &CCITTFaxParameters::SetDamagedRowsBeforeError);
            setBoolean(keys, "EndOfLine", *record, &CCITTFaxParameters::SetEndOfLine);
            setBoolean(keys, "EncodedByteAlign", *record, &CCITTFaxParameters::SetEncodedByteAlign);
            setBoolean(keys, "EndOfBlock", *record, &CCITTFaxParameters::SetEndOfBlock);
            setBoolean(keys, "BlackIs1", *record, &CCITTFaxParameters::SetBlackIs1);
            return record;
        }
        case FilterType::DCTDecode: {
            auto record = DCTDecodeParameters::Create();
            setInteger(keys, "ColorTransform", *record, &DCTDecodeParameters::SetColorTransform);
            return record;
        }
        case FilterType::JPXDecode: {
            auto record = JPXDecodeParameters::Create();
            setInteger(keys, "Width", *record, &JPXDecodeParameters::SetWidth);
            setInteger(keys, "Height", *record, &JPXDecodeParameters::SetHeight);
            setBoolean(keys, "SMaskInData", *record, &JPXDecodeParameters::SetSMaskInData);
            return record;
        }
        default:
            return std::shared_ptr<FilterParameters>();
        }
    } catch (const std::exception& e) {
        if (!quiet)
            LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        if (!quiet)
            LOG_ERROR("Unknown exception");
    }
    return std::shared_ptr<FilterParameters>();
}

// The dictionary must not be null. Filters are appended in the order of the names, and what the
// vector already holds stays in front. A single name takes its parameters only from a dictionary;
// if DecodeParms is an array there, the filter is created without any.
void StreamParser::ResolveFilters(const std::shared_ptr<Dictionary>& dictionary,
                                  std::vector<std::shared_ptr<Filter>>& filters, bool quiet) {
    VYT_TRY {
        std::shared_ptr<Object> filter = DocumentObject::Resolve(dictionary->Get("Filter", false, false));
        std::shared_ptr<Object> parameters = DocumentObject::Resolve(dictionary->Get("DecodeParms", false, false));
        if (auto name = ObjectCast<Name>(filter)) {
            FilterType type = Filter::TypeFromName(name->GetValue());
            if (type != FilterType::Unknown)
                filters.push_back(Filter::Create(
                    type, true, ResolveFilterParameters(type, ObjectCast<Dictionary>(parameters), quiet)));
        } else if (auto names = ObjectCast<Array>(filter)) {
            auto parameterList = ObjectCast<Array>(parameters);
            for (int i = 0; i < names->GetSize(); ++i) {
                auto entry = ObjectCast<Name>(DocumentObject::Resolve(names->Get(i, false)));
                if (!entry)
                    continue;
                FilterType type = Filter::TypeFromName(entry->GetValue());
                if (type == FilterType::Unknown)
                    continue;
                // The index counts skipped names too, so parameters stay with their own filter: if
                // entry 0 is an unknown name, entry 1 still takes parameters 1. A parameter array
                // shorter than the names leaves the later filters without a record.
                std::shared_ptr<Dictionary> entryParameters;
                if (parameterList && i < parameterList->GetSize())
                    entryParameters = ObjectCast<Dictionary>(DocumentObject::Resolve(parameterList->Get(i, false)));
                filters.push_back(Filter::Create(type, true, ResolveFilterParameters(type, entryParameters, quiet)));
            }
        }
    }
    VYT_CATCH
}

// Returns the plain dictionary when no stream follows, the stream when everything fits, and an
// empty pointer on failure. A dictionary whose stream is broken is therefore not returned on its
// own.
std::shared_ptr<Object> StreamParser::ParseObject(ParsingContext& context) {
    std::shared_ptr<Dictionary> dictionary = parseDictionary(context);
    if (!dictionary)
        return std::shared_ptr<Object>();
    try {
        const std::shared_ptr<Document>& document = context.GetDocument();
        // Done before looking for "stream", so a plain dictionary with this key marks the document
        // as well.
        if (document && dictionary->Has("F", false))
            document->SetContainsLinks(true);
        std::string next;
        // Only peeked: whatever follows a plain dictionary belongs to the next reader and must
        // stay unread.
        if (!context.PeekToken(next) || next != "stream")
            return dictionary;
        if (!context.NextToken(true))
            VYT_THROW("Can't read strem tag");

        // Taken right after the "stream" token is consumed and before the length tests move the
        // context; the later offsets are all counted from here.
        const int64_t dataOffset = context.GetStreamDataOffset();
        // Negative stands for "not known" until one of the branches below finds a length.
        int64_t length = -1;
        if (auto declared = ObjectCast<Integer>(DocumentObject::Resolve(dictionary->Get("Length", false, false)))) {
            length = declared->GetValue();
            std::string found;
            if (!endsAfter(context, dataOffset, length, found)) {
                // If Length says 100 but the keyword comes after 104 bytes of data, the token at
                // 100 does not match and the search supplies 104. A negative Length takes the same
                // way, since endsAfter refuses it without moving.
                length = context.FindStreamDataLength(dataOffset);
                if (length < 0) {
                    if (!context.IsQuiet())
                        LOG_ERROR("Bad token [%s]", found.c_str());
                    VYT_THROW("Invalid endstream tag");
                }
                if (!context.IsQuiet())
                    LOG_WARNING("Stream length %i of object %i corrected to %lli", declared->GetValue(),
                                context.GetObjectNumber(), static_cast<long long>(length));
            }
        } else if (context.IsRecoveringStreamLengths()) {
            length = context.FindStreamDataLength(dataOffset);
        }
        if (length < 0) {
            if (!context.IsQuiet())
                LOG_ERROR("Stream length is absent");
            VYT_THROW("Stream length is absent");
        }

        std::shared_ptr<DataSource> source;
        // Both branches must leave the context at the end of the data, where the closing keyword
        // is read further down. Here nothing is copied, so the context has to be moved over the
        // data explicitly.
        if (!context.GetFileName().empty()) {
            source = context.GetPinnedFile()
                         ? FileRefDataSource::Create(context.GetPinnedFile(), context.GetFileName(), dataOffset, length)
                         : FileRefDataSource::Create(context.GetFileName(), dataOffset, length);
            context.SetOffset(dataOffset + length);
        } else {
            auto memory = MemoryDataSource::Create();
            // Testing the declared length has moved the context past the data, so it goes back to
            // the start before copying.
            context.SetOffset(dataOffset);
            if (!context.CopyRawData(length, memory->GetOutputStream()))
                VYT_THROW("Can't read stream data");
            memory->RewindInput();
            source = memory;
        }
        source->SetObjectNumber(context.GetObjectNumber());

        // The handler is checked for null before isClearMetadata dereferences it, so that test has
        // to stay last.
        if (document && document->IsEncrypted() && context.IsDecrypting() && document->GetSecurityHandler() &&
            !isClearMetadata(*dictionary, *document->GetSecurityHandler())) {
            auto decrypted = MemoryDataSource::Create();
            if (document->GetSecurityHandler()->DecryptStream(context.GetObjectNumber(), context.GetGeneration(),
                                                              source->GetInputStream(),
                                                              decrypted->GetOutputStream(), length))
                source = decrypted;
            // Rewinds whichever source is kept. After a success that is the decrypted copy;
            // otherwise it is the original, whose input was handed to DecryptStream and may no
            // longer stand at its start.
            source->RewindInput();
        }

        std::vector<std::shared_ptr<Filter>> filters;
        ResolveFilters(dictionary, filters, context.IsQuiet());
        source->SetFilters(filters);
        std::shared_ptr<Stream> stream = Stream::Create(dictionary, source);

        // Needed even when the declared length passed its test, because endsAfter only peeked at
        // the keyword. Consuming it leaves the context behind the whole stream.
        if (!context.NextToken(true))
            VYT_THROW("Can't read endstream tag");
        if (!isEndKeyword(context.GetCurrentToken())) {
            if (!context.IsQuiet())
                LOG_ERROR("Bad token [%s]", context.GetCurrentToken().c_str());
            VYT_THROW("Invalid endstream tag");
        }
        return stream;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
