/*
 * Builds PDF pattern objects from design patterns and registers them in the document by resource
 * identifier. The pattern type number picks one of two builders: a tiling pattern becomes a stream
 * with its cell's content, a shading pattern a dictionary that refers to a shading found in the
 * document. Both return an unregistered pattern, and the common tail gives it its object, its
 * identifier and its place in the document. Cell content goes through the shared context's target
 * stack, so the cell is the current target while it is written.
 */
#include "imaging/Converter/Pdf/ToNew/Colors/PatternsConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/GroupContentConverter.h"
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"
#include "imaging/Converter/Pdf/ToNew/TargetScope.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/DesignGroup.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Shading.h"

#include <string>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The pattern's own matrix applies first, then the placement on top of it.
std::shared_ptr<PDF::Array> writtenMatrix(const Pattern& pattern) {
    // Works on a copy because Multiply changes the matrix in place. For example, with a scale by 2
    // as the pattern's matrix and a shift by 10 along x as the placement, the point (1, 0) goes to
    // (2, 0) and then to (12, 0). The other order would give (22, 0).
    Matrix matrix = pattern.matrix;
    matrix.Multiply(pattern.baseMatrix);
    return Utils::createArrayFrom(matrix);
}

} // namespace

// Builds the pattern completely before adding it to the cross-reference table and the pattern
// list, so a throw from a builder leaves neither entry behind. There is no search for an earlier
// pattern with the same identifier: the caller passes each one once.
void PatternsConverter::ConvertDefinition(const std::shared_ptr<Pattern>& pattern) {
    VYT_TRY {
        if (!pattern)
            VYT_THROW("Null pattern");
        const std::string id = pattern->GetGlobalResourceID();
        if (id.empty())
            VYT_THROW("Can't get pattern ID");
        std::shared_ptr<PDF::Pattern> written;
        if (pattern->GetPatternType() == 1) {
            // The number and the class have to agree. Type 1 on an object that is no TilingPattern
            // throws, and so does any other number on an object that is no ShadingPattern.
            auto tiling = std::dynamic_pointer_cast<TilingPattern>(pattern);
            if (!tiling)
                VYT_THROW("Invalid pattern type %i", pattern->GetPatternType());
            written = convertTilingDefinition(*tiling);
        } else {
            auto shading = std::dynamic_pointer_cast<ShadingPattern>(pattern);
            if (!shading)
                VYT_THROW("Invalid pattern type %i", pattern->GetPatternType());
            written = convertShadingDefinition(*shading);
        }
        PDF::Document& document = *m_context->document;
        written->SetObject(document.GetCrossReferenceTable()->AddObject(written->GetDictionary()));
        written->SetId(id);
        document.AddPattern(written);
    }
    VYT_CATCH
}

// Refers to the shading by reference, so the shading has to be in the document as an indirect
// object under its own identifier. A pattern without a shading counts as one with an empty
// identifier and throws, as does a shading that is not found. The graphics state goes through
// PathStyleConverter.
std::shared_ptr<PDF::Pattern> PatternsConverter::convertShadingDefinition(const ShadingPattern& pattern) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("Type", PDF::Name::Create("Pattern"));
        dictionary->Set("PatternType", PDF::Integer::Create(2));
        dictionary->Set("Matrix", writtenMatrix(pattern));

        const std::string shadingId = pattern.GetShading() ? pattern.GetShading()->GetGlobalResourceID() : std::string();
        if (shadingId.empty())
            VYT_THROW("Can't find pattern shading [%s]", shadingId.c_str());
        std::shared_ptr<PDF::Shading> shading = m_context->document->FindShadingByName(shadingId);
        if (!shading)
            VYT_THROW("Can't find pattern PDF shading [%s]", shadingId.c_str());
        auto shadingReference = PDF::ObjectCast<PDF::Reference>(shading->GetObject());
        if (!shadingReference)
            VYT_THROW("Null PDF shading reference [%s]", shadingId.c_str());
        dictionary->Set("Shading", PDF::Reference::Create(*shadingReference));

        dictionary->Set("ExtGState", PathStyleConverter(m_context).CreateExtGS(pattern.GetExtGState()));

        std::shared_ptr<PDF::Pattern> written = PDF::Pattern::Create(m_context->document.get());
        written->SetDictionary(dictionary);
        return written;
    }
    VYT_CATCH
}

// The pattern is its own content stream, so the keys go onto the stream object behind the cell's
// group. A pattern without content still gets its keys and an empty cell. The target scope closes
// before WriteOut, when the cell's operators are complete.
std::shared_ptr<PDF::Pattern> PatternsConverter::convertTilingDefinition(const TilingPattern& pattern) {
    VYT_TRY {
        std::shared_ptr<PDF::Pattern> written = PDF::Pattern::Create(m_context->document.get());
        written->CreatePatternGroup();
        const std::shared_ptr<PDF::PatternGroup>& cell = written->GetPatternGroup();
        auto stream = PDF::ObjectCast<PDF::Stream>(cell->GetDictionary());
        if (!stream)
            VYT_THROW("Null pattern stream");
        stream->Set("PaintType", PDF::Integer::Create(pattern.GetPaintType()));
        stream->Set("TilingType", PDF::Integer::Create(pattern.GetTilingType()));
        stream->Set("XStep", PDF::Real::Create(pattern.GetXStep()));
        stream->Set("YStep", PDF::Real::Create(pattern.GetYStep()));
        stream->Set("BBox", Utils::createArrayFrom(pattern.GetBBox()));
        stream->Set("Matrix", writtenMatrix(pattern));
        cell->GetContent()->WriteAsAdded(m_context->compressStreams);
        if (const std::shared_ptr<DesignGroup>& content = pattern.GetContent()) {
            // The cell starts from the default state, whatever the content
            // that paints with it has set; what it uses goes into the
            // pattern's own resources.
            TargetScope scope(*m_context, cell);
            // Paint type 2 is an uncoloured pattern, whose colour is given where it is painted.
            // The flag is set on the top target, so this call has to stand after the scope is
            // entered and before the content is converted.
            if (pattern.GetPaintType() == 2)
                m_context->SetUncolouredTarget();
            GroupContentConverter(m_context).Convert(*content);
        }
        cell->GetContent()->WriteOut(stream, m_context->compressStreams);
        return written;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
