/*
 * Reads the entries of a PDF function dictionary and builds the matching model function, choosing
 * the builder by FunctionType. A lookup in the context comes before the choice and a registration
 * after it, so repeated uses meet the same object. Stitching functions lead back into the same
 * path for their subfunctions, with a depth count that bounds the recursion. The small readers at
 * the top settle how strictly an entry is taken: required, optional but of the right type, or
 * ignored when it is no array.
 */
#include "imaging/Converter/Pdf/From/FunctionsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"

#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// Null stands for a value that is not an array; requiredFloats turns that into an exception,
// floatsIfArray into false.
std::shared_ptr<PDF::Array> arrayOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return PDF::ObjectCast<PDF::Array>(dictionary->Get(key, true, false));
}

// A required number array; `message` when the value is no array.
std::vector<float> requiredFloats(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key,
                                  const char* message) {
    std::shared_ptr<PDF::Array> array = arrayOf(dictionary, key);
    if (!array)
        VYT_THROW("%s", message);
    std::vector<float> values;
    Utils::ConvertToFloatArray(array, values);
    return values;
}

// Absent is fine; a present value must be an array.
bool optionalFloats(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key, const char* message,
                    std::vector<float>& values) {
    // Has separates a missing entry from one of a wrong type: a Range that is a single number
    // fails with the message, while an Encode of that kind, read by floatsIfArray, is passed over.
    if (!dictionary->Has(key, false))
        return false;
    values = requiredFloats(dictionary, key, message);
    return true;
}

// Only an array counts; any other value is taken as absent.
bool floatsIfArray(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key, std::vector<float>& values) {
    std::shared_ptr<PDF::Array> array = arrayOf(dictionary, key);
    if (!array)
        return false;
    Utils::ConvertToFloatArray(array, values);
    return true;
}

// Samples and programs stay as read, filters and all.
std::shared_ptr<PDF::DataSource> copyOfData(const PDF::Stream& stream) {
    const std::shared_ptr<PDF::DataSource>& source = stream.GetDataSource();
    // A stream without a data source gives null, which the callers hand on to the model function
    // as it is.
    return source ? PDF::ObjectCast<PDF::DataSource>(source->Copy()) : nullptr;
}

} // namespace

std::shared_ptr<Function> FunctionsConverter::Convert(const std::shared_ptr<PDF::Dictionary>& function) {
    VYT_TRY {
        return convert(function, 0);
    }
    VYT_CATCH
}

// A function is registered after its conversion succeeds, so one that throws leaves nothing behind
// in the context. It also means that a function still being converted is not found by the lookup:
// a Functions array leading back to it goes round again until the depth check in convertStitching
// stops it.
std::shared_ptr<Function> FunctionsConverter::convert(const std::shared_ptr<PDF::Dictionary>& function, int depth) {
    if (!function)
        VYT_THROW("Null function dictionary");
    if (std::shared_ptr<Function> known = m_context->GetFunction(function))
        return known;

    std::shared_ptr<Function> result;
    switch (Utils::ConvertToInt(function->Get("FunctionType", true, false))) {
    case 0:
        result = convertSampled(function);
        break;
    case 2:
        result = convertExponential(function);
        break;
    case 3:
        // Only stitching adds to the depth. Convert starts at 0, so an outermost stitching
        // function gets 1, and a stitching function among its subfunctions gets 2; the other types
        // are leaves and need no count.
        result = convertStitching(function, depth + 1);
        break;
    case 4:
        result = convertPostScript(function);
        break;
    // Type 1 ends here as well, since PDF defines only 0, 2, 3 and 4.
    default:
        VYT_THROW("Invalid FunctionType");
    }
    m_context->RegisterFunction(function, result);
    return result;
}

// Size, Domain and Range must be arrays, and the function must be a stream, as its samples are the
// stream's data. Order, Encode and Decode are handed over only when given, which leaves the
// model's own defaults in force otherwise.
std::shared_ptr<Function> FunctionsConverter::convertSampled(const std::shared_ptr<PDF::Dictionary>& function) {
    VYT_TRY {
        auto stream = PDF::ObjectCast<PDF::Stream>(function);
        if (!stream)
            VYT_THROW("Sampled function: not a stream");
        std::shared_ptr<SampledFunction> result = SampledFunction::Create();
        result->SetBitsPerSample(Utils::ConvertToInt(function->Get("BitsPerSample", true, false)));

        std::shared_ptr<PDF::Array> size = arrayOf(function, "Size");
        if (!size)
            VYT_THROW("Sampled function: invalid Size");
        std::vector<int> sizes;
        Utils::ConvertToIntArray(size, sizes);
        result->SetSize(std::vector<int32_t>(sizes.begin(), sizes.end()));

        result->SetDomain(requiredFloats(function, "Domain", "Sampled function: invalid Domain"));
        result->SetRange(requiredFloats(function, "Range", "Sampled function: invalid Range"));
        if (function->Has("Order", false))
            result->SetOrder(Utils::ConvertToInt(function->Get("Order", true, false)));

        std::vector<float> values;
        if (floatsIfArray(function, "Encode", values))
            result->SetEncode(values);
        if (floatsIfArray(function, "Decode", values))
            result->SetDecode(values);
        result->SetSamples(copyOfData(*stream));
        return result;
    }
    VYT_CATCH
}

// PDF defines the result as C0 + x^N * (C1 - C0), and the defaults 0 and 1 reduce it to x^N: with
// N 2 an input of 0.5 gives 0.25. The defaults are written out here as one-element arrays, which
// suits a function with one output.
std::shared_ptr<Function> FunctionsConverter::convertExponential(const std::shared_ptr<PDF::Dictionary>& function) {
    VYT_TRY {
        std::shared_ptr<ExponentialFunction> result = ExponentialFunction::Create();
        result->SetN(Utils::ConvertToFloat(function->Get("N", true, false)));
        result->SetDomain(requiredFloats(function, "Domain", "Exponential function: invalid Domain"));
        std::vector<float> values;
        if (optionalFloats(function, "Range", "Exponential function: invalid Range", values))
            result->SetRange(values);
        result->SetC0(floatsIfArray(function, "C0", values) ? values : std::vector<float>{0.0f});
        result->SetC1(floatsIfArray(function, "C1", values) ? values : std::vector<float>{1.0f});
        return result;
    }
    VYT_CATCH
}

// Subfunctions must stay in array order, because Bounds assigns intervals by position: with Domain
// [0 1] and Bounds [0.5], an input of 0.25 belongs to the first and 0.75 to the second. One
// unreadable subfunction fails the whole function.
std::shared_ptr<Function> FunctionsConverter::convertStitching(const std::shared_ptr<PDF::Dictionary>& function,
                                                               int depth) {
    VYT_TRY {
        // The model refuses deeper nesting anyway; stopping here also ends a
        // Functions array that leads back to its own function.
        if (depth > StitchingFunction::MaxNestingDepth)
            VYT_THROW("Invalid stitching function");
        std::shared_ptr<StitchingFunction> result = StitchingFunction::Create();
        result->SetBounds(requiredFloats(function, "Bounds", "Stitching function: invalid Bounds"));
        result->SetDomain(requiredFloats(function, "Domain", "Stitching function: invalid Domain"));
        std::vector<float> values;
        if (optionalFloats(function, "Range", "Stitching function: invalid Range", values))
            result->SetRange(values);
        result->SetEncode(requiredFloats(function, "Encode", "Stitching function: invalid Encode"));

        std::shared_ptr<PDF::Array> functions = arrayOf(function, "Functions");
        if (!functions)
            VYT_THROW("Stitching function: invalid Functions");
        std::vector<std::shared_ptr<Function>> children;
        children.reserve(static_cast<size_t>(functions->GetSize()));
        for (int i = 0; i < functions->GetSize(); ++i) {
            auto child = PDF::ObjectCast<PDF::Dictionary>(functions->Get(i, true));
            if (!child)
                VYT_THROW("Stitching function: invalid subfunction");
            // The depth goes on unchanged, as convert adds one itself if the child turns out to be
            // a stitching function.
            children.push_back(convert(child, depth));
        }
        result->SetFunctions(children);
        return result;
    }
    VYT_CATCH
}

// Range is required here, unlike in the exponential and stitching types, because PDF takes the
// number of outputs of a calculator function from it. The program is copied without being looked
// into.
std::shared_ptr<Function> FunctionsConverter::convertPostScript(const std::shared_ptr<PDF::Dictionary>& function) {
    VYT_TRY {
        auto stream = PDF::ObjectCast<PDF::Stream>(function);
        if (!stream)
            VYT_THROW("PostScript function: not a stream");
        std::shared_ptr<PostScriptFunction> result = PostScriptFunction::Create();
        result->SetDomain(requiredFloats(function, "Domain", "PostScript function: invalid Domain"));
        result->SetRange(requiredFloats(function, "Range", "PostScript function: invalid Range"));
        result->SetProgram(copyOfData(*stream));
        return result;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
