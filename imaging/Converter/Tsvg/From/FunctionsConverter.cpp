/*
 * Builds a function object, and the functions nested in it, from the XML of a shading function.
 * Convert enters at depth 0; convert branches on the numeric type and calls itself for the parts
 * of a stitching function. The optional lists go through floats, whose result decides whether the
 * setter runs, so an absent list leaves what Create put there. Range and domain are read after the
 * branch because the three kinds share them.
 */
#include "imaging/Converter/Tsvg/From/FunctionsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Tsvg/From/DataSourceConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"

#include <xercesc/dom/DOMElement.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// Reads the list only when the attribute is there; false otherwise.
bool floats(const DOMElement* element, TsvgName name, std::vector<float>& values) {
    if (!Utils::Has(element, name))
        return false;
    Utils::ConvertToFloatArray(Utils::Raw(element, name), ',', values);
    return true;
}

std::shared_ptr<Function> exponential(const DOMElement* element) {
    std::shared_ptr<ExponentialFunction> function = ExponentialFunction::Create();
    function->SetN(Utils::Float(element, TsvgName::FunctionExp));
    std::vector<float> values;
    // One vector serves C0 and then C1, so the second read counts on the conversion replacing what
    // the first one left.
    if (floats(element, TsvgName::FunctionC0, values))
        function->SetC0(values);
    if (floats(element, TsvgName::FunctionC1, values))
        function->SetC1(values);
    return function;
}

} // namespace

std::shared_ptr<Function> FunctionsConverter::Convert(const DOMElement* element) {
    VYT_TRY {
        return convert(element, 0);
    }
    VYT_CATCH
}

// depth counts the stitching functions above this element: 0 for the outermost, one more for each
// level down. A depth equal to MaxNestingDepth is still read, so a chain may hold MaxNestingDepth
// + 1 functions before the next one is refused.
std::shared_ptr<Function> FunctionsConverter::convert(const DOMElement* element, int depth) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null function element");
        // Deeper stitching could not be used anyway; refusing it here keeps
        // a hostile template from exhausting the stack.
        if (depth > StitchingFunction::MaxNestingDepth)
            VYT_THROW("Invalid stitching function");
        const int type = Utils::ConvertToInt(Utils::Raw(element, TsvgName::FunctionType));
        std::shared_ptr<Function> function;
        std::vector<float> values;
        if (type == 0) {
            std::shared_ptr<SampledFunction> sampled = SampledFunction::Create();
            sampled->SetBitsPerSample(Utils::Int(element, TsvgName::FunctionBitsPerSample));
            sampled->SetOrder(Utils::Int(element, TsvgName::FunctionOrder));
            if (Utils::Has(element, TsvgName::FunctionSize)) {
                std::vector<int> size;
                Utils::ConvertToIntArray(Utils::Raw(element, TsvgName::FunctionSize), ',', size);
                sampled->SetSize(std::vector<int32_t>(size.begin(), size.end()));
            }
            if (floats(element, TsvgName::FunctionEncode, values))
                sampled->SetEncode(values);
            if (floats(element, TsvgName::FunctionDecode, values))
                sampled->SetDecode(values);
            // The samples are the one part of a sampled function that has no default, so their
            // absence fails the function, while a missing size, encode or decode list is passed
            // over.
            const DOMElement* data = Utils::FirstBelow(element, TsvgName::ShadingDataSource);
            if (!data)
                VYT_THROW("Invalid sampled function");
            sampled->SetSamples(DataSourceConverter(m_context).Convert(data));
            function = sampled;
        } else if (type == 2) {
            function = exponential(element);
        } else if (type == 3) {
            std::shared_ptr<StitchingFunction> stitching = StitchingFunction::Create();
            if (floats(element, TsvgName::FunctionEncode, values))
                stitching->SetEncode(values);
            if (floats(element, TsvgName::FunctionBounds, values))
                stitching->SetBounds(values);
            // The parts keep document order, which matters because bounds and encode pairs refer
            // to the parts by position. A part that fails takes the whole stitching function with
            // it, as leaving it out would shift the pairs of those behind it.
            std::vector<std::shared_ptr<Function>> parts;
            for (DOMElement* child = Utils::FirstChild(element); child; child = Utils::NextSibling(child))
                if (IsNamed(child, TsvgName::ShadingFunction))
                    parts.push_back(convert(child, depth + 1));
            if (!parts.empty())
                stitching->SetFunctions(parts);
            function = stitching;
        } else {
            VYT_THROW("Invalid function type");
        }
        if (floats(element, TsvgName::FunctionRange, values))
            function->SetRange(values);
        if (floats(element, TsvgName::FunctionDomain, values))
            function->SetDomain(values);
        return function;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
