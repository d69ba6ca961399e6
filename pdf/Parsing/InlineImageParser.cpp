/*
 * Turns an inline image into a Stream: the key-value pairs become dictionary entries, then the
 * bytes after "ID" are copied into a memory source that gets the filters those entries name. The
 * pairs must come first, because both the byte count and the filters are worked out from them. A
 * computed length is only a first attempt, and a search for "EI" takes over when there is none or
 * it does not fit. A failure rolls everything back to before "BI", and OperationParser then skips
 * the image's tokens itself.
 */
#include "pdf/Parsing/InlineImageParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Parsing/NameParser.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"
#include "pdf/Parsing/StreamParser.h"

#include <limits>
#include <string>

namespace PDF {

namespace {

// Components of a device space or its inline abbreviation; 0 when the name
// is none of them.
int deviceComponents(const std::string& name) {
    if (name == "G" || name == "DeviceGray" || name == "I" || name == "Indexed")
        return 1;
    if (name == "RGB" || name == "DeviceRGB")
        return 3;
    if (name == "CMYK" || name == "DeviceCMYK")
        return 4;
    return 0;
}

// Components of a colour space given by name or array; 0 when unknown.
int components(const std::shared_ptr<Object>& space, ParsingContext& context, bool lookUpNames) {
    // A name that is no device space is looked up once in the "ColorSpace" resources. The second
    // call passes false, so a resource that is again an unknown name gives 0 instead of recursing
    // without end.
    if (auto name = ObjectCast<Name>(space)) {
        if (int count = deviceComponents(name->GetValue()))
            return count;
        if (!lookUpNames)
            return 0;
        return components(DocumentObject::Resolve(context.GetResource(name->GetValue(), "ColorSpace")), context,
                          false);
    }
    auto array = ObjectCast<Array>(space);
    if (!array || array->GetSize() == 0)
        return 0;
    // Only the first element decides for most families: [/Indexed /DeviceRGB 255 ...] counts 1,
    // since each sample is a single index, whatever the base space has.
    auto family = ObjectCast<Name>(DocumentObject::Resolve(array->Get(0, true)));
    if (!family)
        return 0;
    const std::string& text = family->GetValue();
    if (int count = deviceComponents(text))
        return count;
    if (text == "CalGray" || text == "Separation")
        return 1;
    if (text == "CalRGB" || text == "Lab")
        return 3;
    // The count comes from the "N" entry of the profile's dictionary; a missing, non-integer or
    // non-positive "N" gives 0.
    if (text == "ICCBased" && array->GetSize() > 1) {
        auto profile = ObjectCast<Dictionary>(DocumentObject::Resolve(array->Get(1, true)));
        auto count = profile ? ObjectCast<Integer>(DocumentObject::Resolve(profile->Get("N", true, false))) : nullptr;
        return count && count->GetValue() > 0 ? count->GetValue() : 0;
    }
    // One component for each colorant name in the second element.
    if (text == "DeviceN" && array->GetSize() > 1) {
        auto names = ObjectCast<Array>(DocumentObject::Resolve(array->Get(1, true)));
        return names ? names->GetSize() : 0;
    }
    return 0;
}

// Gives 0 for a missing, non-integer, zero or negative value, so that dataLength can refuse them
// all with one test.
int32_t positiveInteger(const std::shared_ptr<Object>& value) {
    auto integer = ObjectCast<Integer>(value);
    return integer && integer->GetValue() > 0 ? integer->GetValue() : 0;
}

} // namespace

int64_t InlineImageParser::dataLength(ParsingContext& context, const Dictionary& dictionary) {
    std::shared_ptr<Object> filter = dictionary.Get("Filter", "F", true, false);
    auto filters = ObjectCast<Array>(filter);
    // An empty filter array counts as no filter; with any other filter value the encoded size
    // cannot be computed.
    if (filter && !(filters && filters->GetSize() == 0))
        return -1;
    const int64_t width = positiveInteger(dictionary.Get("W", "Width", true, false));
    const int64_t height = positiveInteger(dictionary.Get("H", "Height", true, false));
    auto mask = ObjectCast<Boolean>(dictionary.Get("IM", "ImageMask", true, false));
    int64_t bits = 1;
    int64_t count = 1;
    // An image mask keeps the 1 bit and 1 component set above, whatever its other entries say.
    if (!mask || !mask->GetValue()) {
        bits = positiveInteger(dictionary.Get("BPC", "BitsPerComponent", true, false));
        count = components(dictionary.Get("CS", "ColorSpace", true, false), context, true);
    }
    // Besides refusing unknown values, the limits of 32 keep the row product below 2^41, so it
    // cannot overflow 64 bits.
    if (width == 0 || height == 0 || bits == 0 || count == 0 || bits > 32 || count > 32)
        return -1;
    // Each row is rounded up to whole bytes: a width of 10 with 1 component of 1 bit takes (10 +
    // 7) / 8 = 2 bytes, so 3 rows take 6.
    const int64_t rowBytes = (width * count * bits + 7) / 8;
    // The product with the height can still exceed 64 bits, so it is tested by division first; the
    // height is at least 1 here.
    if (rowBytes > std::numeric_limits<int64_t>::max() / height)
        return -1;
    return rowBytes * height;
}

void InlineImageParser::buildFilters(const std::shared_ptr<Dictionary>& dictionary,
                                     std::vector<std::shared_ptr<Filter>>& filters) {
    std::shared_ptr<Object> filter = DocumentObject::Resolve(dictionary->Get("Filter", true, false));
    if (!filter)
        filter = DocumentObject::Resolve(dictionary->Get("F", true, false));
    std::shared_ptr<Object> parameters = DocumentObject::Resolve(dictionary->Get("DP", true, false));
    auto add = [&filters](const std::shared_ptr<Name>& name, const std::shared_ptr<Object>& entryParameters) {
        FilterType type = Filter::TypeFromAbbreviation(name->GetValue());
        if (type == FilterType::Unknown)
            return;
        filters.push_back(Filter::Create(
            type, true, StreamParser::ResolveFilterParameters(type, ObjectCast<Dictionary>(entryParameters), false)));
    };
    // A single name takes the whole "DP" value as its parameters, while an array of names is
    // matched with an array of parameters by position.
    if (auto name = ObjectCast<Name>(filter)) {
        add(name, parameters);
    } else if (auto names = ObjectCast<Array>(filter)) {
        auto parameterList = ObjectCast<Array>(parameters);
        // The index advances past skipped entries too, which keeps later filters paired with their
        // own parameters. A filter beyond the end of the parameter list gets none.
        for (int i = 0; i < names->GetSize(); ++i) {
            auto entry = ObjectCast<Name>(DocumentObject::Resolve(names->Get(i, true)));
            if (!entry)
                continue;
            std::shared_ptr<Object> entryParameters;
            if (parameterList && i < parameterList->GetSize())
                entryParameters = DocumentObject::Resolve(parameterList->Get(i, true));
            add(entry, entryParameters);
        }
    }
}

std::shared_ptr<Object> InlineImageParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read inline image");
        if (context.GetCurrentToken() != "BI")
            VYT_THROW("Not an inline image");
        std::shared_ptr<Stream> image = Stream::Create();
        std::string next;
        ObjectsParser values;
        for (;;) {
            // Only peeked, so that a key is still there for ReadName, which throws when the token
            // is not a name.
            if (!context.PeekToken(next))
                VYT_THROW("Can't read inline image item");
            if (next == "ID")
                break;
            std::string key = NameParser::ReadName(context);
            std::shared_ptr<Object> value = values.ParseObject(context);
            if (!value)
                VYT_THROW("Can't parse inline image item");
            // Drops an earlier entry, so a repeated key ends up with its last value.
            image->Remove(key);
            image->Set(key, value);
        }
        if (!context.NextToken(true) || context.GetCurrentToken() != "ID")
            VYT_THROW("Can't read inline image item");

        // The data follows the one white-space byte after "ID".
        const int64_t afterId = context.GetOffset();
        std::shared_ptr<MemoryDataSource> data;
        const int64_t length = dataLength(context, *image);
        if (length >= 0) {
            // Goes into a source of its own, so the bytes of a failed attempt are discarded with
            // it.
            auto exact = MemoryDataSource::Create();
            context.SkipData(1);
            if (context.CopyRawData(length, exact->GetOutputStream()) && context.PeekToken(next) && next == "EI") {
                context.NextToken(true);
                data = exact;
            } else {
                // Back to just after "ID", so that the search for "EI" sees the data from its
                // start.
                context.SetOffset(afterId);
            }
        }
        if (!data) {
            data = MemoryDataSource::Create();
            context.CopyUntilToken("EI", data->GetOutputStream());
        }
        data->RewindInput();

        std::vector<std::shared_ptr<Filter>> filters;
        buildFilters(image, filters);
        data->SetFilters(filters);
        image->SetDataSource(data);
        context.CommitRecord();
        return image;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
