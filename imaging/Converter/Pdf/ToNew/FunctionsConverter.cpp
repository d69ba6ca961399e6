#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

template <class T>
const T& functionAs(const std::shared_ptr<Function>& function) {
    const T* typed = dynamic_cast<const T*>(function.get());
    if (!typed)
        VYT_THROW("Unknown function type %i", function->GetType());
    return *typed;
}

// A copy of the source, still encoded: the stream keeps the filters the data
// was read with.
void attachCopy(PDF::Stream& stream, const std::shared_ptr<PDF::DataSource>& source) {
    if (!source)
        VYT_THROW("Function without data");
    stream.SetDataSource(PDF::ObjectCast<PDF::DataSource>(source->Copy()));
}

} // namespace

std::shared_ptr<PDF::Object> FunctionsConverter::Convert(const std::shared_ptr<Function>& function) {
    VYT_TRY {
        if (!function)
            VYT_THROW("Null function");
        switch (function->GetType()) {
        case 0:
            return convertSampled(function);
        case 2:
            return convertExponential(function);
        case 3:
            return convertStitching(function);
        case 4:
            return convertPostScript(function);
        default:
            VYT_THROW("Unknown function type %i", function->GetType());
        }
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> FunctionsConverter::convertSampled(const std::shared_ptr<Function>& function) {
    VYT_TRY {
        const SampledFunction& sampled = functionAs<SampledFunction>(function);
        std::shared_ptr<PDF::Stream> stream = PDF::Stream::Create();
        stream->Set("FunctionType", PDF::Integer::Create(0));
        stream->Set("BitsPerSample", PDF::Integer::Create(sampled.GetBitsPerSample()));
        stream->Set("Domain", Utils::createArrayFrom(sampled.GetDomain()));
        stream->Set("Range", Utils::createArrayFrom(sampled.GetRange()));
        stream->Set("Size", Utils::createArrayFrom(sampled.GetSize()));
        stream->Set("Order", PDF::Integer::Create(sampled.GetOrder()));
        if (!sampled.GetEncode().empty())
            stream->Set("Encode", Utils::createArrayFrom(sampled.GetEncode()));
        const std::vector<float>& decode = sampled.GetDecode().empty() ? sampled.GetRange() : sampled.GetDecode();
        if (!decode.empty())
            stream->Set("Decode", Utils::createArrayFrom(decode));
        attachCopy(*stream, sampled.GetSamples());
        return addObject(stream);
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> FunctionsConverter::convertExponential(const std::shared_ptr<Function>& function) {
    VYT_TRY {
        const ExponentialFunction& exponential = functionAs<ExponentialFunction>(function);
        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("FunctionType", PDF::Integer::Create(2));
        dictionary->Set("Domain", Utils::createArrayFrom(exponential.GetDomain()));
        if (!exponential.GetRange().empty())
            dictionary->Set("Range", Utils::createArrayFrom(exponential.GetRange()));
        dictionary->Set("N", PDF::Real::Create(exponential.GetN()));
        if (!exponential.GetC0().empty())
            dictionary->Set("C0", Utils::createArrayFrom(exponential.GetC0()));
        if (!exponential.GetC1().empty())
            dictionary->Set("C1", Utils::createArrayFrom(exponential.GetC1()));
        return addObject(dictionary);
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> FunctionsConverter::convertStitching(const std::shared_ptr<Function>& function) {
    VYT_TRY {
        const StitchingFunction& stitching = functionAs<StitchingFunction>(function);
        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("FunctionType", PDF::Integer::Create(3));
        dictionary->Set("Domain", Utils::createArrayFrom(stitching.GetDomain()));
        if (!stitching.GetRange().empty())
            dictionary->Set("Range", Utils::createArrayFrom(stitching.GetRange()));
        dictionary->Set("Bounds", Utils::createArrayFrom(stitching.GetBounds()));
        dictionary->Set("Encode", Utils::createArrayFrom(stitching.GetEncode()));
        // The sub-functions become objects of their own before this one.
        std::shared_ptr<PDF::Array> functions = PDF::Array::Create();
        Utils::createFunctionArray(m_context, stitching.GetFunctions(), functions);
        dictionary->Set("Functions", functions);
        return addObject(dictionary);
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> FunctionsConverter::convertPostScript(const std::shared_ptr<Function>& function) {
    VYT_TRY {
        const PostScriptFunction& postScript = functionAs<PostScriptFunction>(function);
        std::shared_ptr<PDF::Stream> stream = PDF::Stream::Create();
        stream->Set("FunctionType", PDF::Integer::Create(4));
        stream->Set("Domain", Utils::createArrayFrom(postScript.GetDomain()));
        stream->Set("Range", Utils::createArrayFrom(postScript.GetRange()));
        attachCopy(*stream, postScript.GetProgram());
        return addObject(stream);
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> FunctionsConverter::addObject(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        return m_context->document->GetCrossReferenceTable()->AddObject(object);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
