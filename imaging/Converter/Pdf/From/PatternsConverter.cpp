/*
 * Converts PDF patterns into design patterns held by the colour manager, and answers which design
 * pattern a colour operand means. GetPattern finds or builds the PDF pattern, has Convert do the
 * work once, then looks the result up by the id that Convert stored. Tiling cells are run through
 * the content converter, which can come back here for patterns named inside a cell, so the
 * context's state is set aside during such work and put back by scope objects. Inside a form with
 * its own matrix, the caller gets a copy moved into that space.
 */
#include "imaging/Converter/Pdf/From/PatternsConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"
#include "imaging/Converter/Pdf/From/ShadingsConverter.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/TypedResource.h"

#include <string>
#include <utility>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// A missing key gives null, which lets callers treat an entry as optional; required turns the same
// null into an exception.
std::shared_ptr<PDF::Object> valueOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return dictionary->Get(key, true, false);
}

// A value the pattern cannot do without: a missing key is named.
std::shared_ptr<PDF::Object> required(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    std::shared_ptr<PDF::Object> value = valueOf(dictionary, key);
    if (!value)
        VYT_THROW("Pattern: Bad %s", key);
    return value;
}

// The numbers of an entry that must be an array: anything else is the
// standard cast failure.
std::vector<float> numbersOf(const std::shared_ptr<PDF::Object>& value) {
    auto array = PDF::ObjectCast<PDF::Array>(value);
    if (!array)
        VYT_THROW("bad cast");
    std::vector<float> numbers;
    Utils::ConvertToFloatArray(array, numbers);
    return numbers;
}

// Matrix is optional: without it the pattern keeps the matrix it was created with, but one that is
// present and not an array throws.
void readMatrix(const std::shared_ptr<PDF::Dictionary>& dictionary, Pattern& pattern) {
    if (dictionary->Has("Matrix", false))
        pattern.matrix = Matrix(numbersOf(valueOf(dictionary, "Matrix")));
}

// Ends a conversion's guard however the conversion ends.
class ConvertingScope {
public:
    // Only takes over a mark that BeginConverting has already set. Build it only after that call
    // returned true, or its destructor would end the mark of the outer conversion still running.
    ConvertingScope(Context* context, const PDF::Object* object) : m_context(context), m_object(object) {}
    ~ConvertingScope() { m_context->EndConverting(m_object); }
    ConvertingScope(const ConvertingScope&) = delete;
    ConvertingScope& operator=(const ConvertingScope&) = delete;

private:
    Context* m_context;
    const PDF::Object* m_object;
};

// Puts the interpretation of the content that named a pattern back,
// however the pattern's own interpretation ends.
class ContentStateScope {
public:
    // Takes the state out of the context, so the code that follows starts from a default one
    // rather than from the caller's settings.
    explicit ContentStateScope(Context* context) : m_context(context), m_saved(context->TakeContentState()) {}
    ~ContentStateScope() { m_context->RestoreContentState(std::move(m_saved)); }
    ContentStateScope(const ContentStateScope&) = delete;
    ContentStateScope& operator=(const ContentStateScope&) = delete;

private:
    Context* m_context;
    Context::ContentState m_saved;
};

// How a failure names the pattern: by its object number when it has one.
std::string nameOf(const PDF::Pattern& pattern) {
    // An indirect object gives a name such as "pattern 12 0", number and then generation; a direct
    // one has no number to show.
    auto reference = PDF::ObjectCast<PDF::Reference>(pattern.GetObject());
    if (!reference)
        return "pattern";
    return "pattern " + std::to_string(reference->GetNumber()) + " " + std::to_string(reference->GetGeneration());
}

// Ends a count of placed objects however the content ends.
class PlacementsScope {
public:
    // Counts nest: a cell that names another pattern starts a count for that one, and the saved
    // value lets the outer count go on afterwards.
    PlacementsScope(Context* context, const std::string& owner)
        : m_context(context), m_previous(context->BeginPlacements(owner)) {}
    ~PlacementsScope() { m_context->EndPlacements(m_previous); }
    PlacementsScope(const PlacementsScope&) = delete;
    PlacementsScope& operator=(const PlacementsScope&) = delete;

private:
    Context* m_context;
    Context::Placements m_previous;
};

} // namespace

// The id is written last, after the manager has accepted the pattern, so an exception at any
// earlier step leaves the pattern looking unconverted and a later use tries again. The guard is
// keyed by the dictionary, not by the PDF::Pattern, because GetPattern may wrap the same unlisted
// object in a new PDF::Pattern on each use.
void PatternsConverter::Convert(const std::shared_ptr<PDF::Pattern>& pattern) {
    VYT_TRY {
        if (!pattern)
            VYT_THROW("Null pattern");
        if (!pattern->GetId().empty())
            return;
        std::shared_ptr<PDF::Dictionary> dictionary = pattern->GetDictionary();
        if (!dictionary)
            VYT_THROW("Null pattern dictionary");
        std::shared_ptr<Design> design = m_context->GetDesign();
        if (!design || !design->GetColorManager())
            VYT_THROW("Null color manager");
        if (!m_context->BeginConverting(dictionary.get())) {
            // Returns before the guard object exists, so the mark set by the outer conversion
            // stays. The id is still empty, which GetPattern reports as null.
            LOG_WARNING("Pattern used inside its own content is dropped");
            return;
        }
        ConvertingScope guard(m_context, dictionary.get());

        std::shared_ptr<Pattern> result;
        const int type = Utils::ConvertToInt(required(dictionary, "PatternType"));
        if (type == 1)
            result = convertTiling(pattern, dictionary);
        else if (type == 2)
            result = convertShading(dictionary);
        else
            VYT_THROW("Invalid PatternType");

        design->GetColorManager()->AddPattern(result);
        pattern->SetId(result->GetGlobalResourceID());
    }
    VYT_CATCH
}

// Returns the pattern as converted when the current pattern space is identity, and otherwise a
// copy from inSpace. The space is read after Convert has returned, when the state of the content
// naming the pattern is back in place.
std::shared_ptr<Pattern> PatternsConverter::GetPattern(const std::shared_ptr<PDF::Object>& operand) {
    VYT_TRY {
        const std::shared_ptr<PDF::Object> object = PDF::TypedResource::Target(operand);
        std::shared_ptr<PDF::Document> document = m_context->GetDocument();
        if (!document)
            VYT_THROW("Null PDF document");
        std::shared_ptr<PDF::Pattern> pattern = document->FindPatternByObject(object);
        if (!pattern) {
            // Never listed, so converted again wherever it is met. A shading
            // pattern written directly into a resource dictionary is not
            // listed either.
            auto dictionary = PDF::ObjectCast<PDF::Dictionary>(object);
            // A stream is let through without a look at PatternType; if the entry is missing,
            // Convert fails later with "Pattern: Bad PatternType". A plain dictionary must have
            // the key here already.
            const bool stream = PDF::ObjectCast<PDF::Stream>(object) != nullptr;
            if (!stream && !(dictionary && dictionary->Has("PatternType", false)))
                VYT_THROW("Unknown PDF Pattern");
            // Only a stream has cell content to build, and it must be built before Convert, since
            // convertTiling refuses a pattern without a content group.
            pattern = PDF::Pattern::CreateFromObject(document.get(), object);
            if (stream)
                pattern->BuildContent();
        }
        Convert(pattern);
        if (pattern->GetId().empty())
            return nullptr;
        std::shared_ptr<Pattern> converted = m_context->GetDesign()->GetColorManager()->GetPattern(pattern->GetId());
        const Matrix& space = m_context->GetGraphicsState().GetPatternSpace();
        if (!converted || space.IsIdentity())
            return converted;
        return inSpace(converted, space);
    }
    VYT_CATCH
}

// The copy's matrix is changed before its identifier is asked for, and the manager's own pattern
// stays untouched for content in other spaces. If the pattern scales by 2 and the space moves by
// 10 along x, the point (1, 0) goes to (2, 0) and then to (12, 0); the opposite order would give
// (22, 0). The cell is cloned only once the copy is known to be new, so repeated uses don't pay
// for it.
std::shared_ptr<Pattern> PatternsConverter::inSpace(const std::shared_ptr<Pattern>& pattern, const Matrix& space) {
    VYT_TRY {
        ColorManager& colors = *m_context->GetDesign()->GetColorManager();
        auto tiling = std::dynamic_pointer_cast<TilingPattern>(pattern);
        std::shared_ptr<Pattern> copy =
            tiling ? tiling->CloneSharingContent() : BaseObject::CloneAs<Pattern>(*pattern, true);
        copy->matrix.Multiply(space);
        // Content drawn again names the pattern again: the copy made for
        // this space the first time is found by its identifier.
        if (std::shared_ptr<Pattern> known = colors.GetPattern(copy->GetGlobalResourceID()))
            return known;
        // Processors change a tile in place: the copy kept holds its own.
        if (tiling && tiling->GetContent())
            std::static_pointer_cast<TilingPattern>(copy)->SetContent(
                BaseObject::CloneAs<DesignGroup>(*tiling->GetContent(), false));
        colors.AddPattern(copy);
        return copy;
    }
    VYT_CATCH
}

// Every entry except Matrix is required, and a missing one is named in the exception. A cell
// without content is valid and gives a tile with an empty group.
std::shared_ptr<Pattern> PatternsConverter::convertTiling(const std::shared_ptr<PDF::Pattern>& pattern,
                                                          const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        std::shared_ptr<TilingPattern> tiling = TilingPattern::Create();
        if (!PDF::ObjectCast<PDF::Stream>(dictionary))
            VYT_THROW("Pattern not a stream");
        tiling->SetPaintType(Utils::ConvertToInt(required(dictionary, "PaintType")));
        tiling->SetTilingType(Utils::ConvertToInt(required(dictionary, "TilingType")));
        tiling->SetBBox(Rect(numbersOf(required(dictionary, "BBox"))));
        tiling->SetXStep(Utils::ConvertToFloat(required(dictionary, "XStep")));
        tiling->SetYStep(Utils::ConvertToFloat(required(dictionary, "YStep")));
        readMatrix(dictionary, *tiling);
        if (!pattern->GetPatternGroup())
            VYT_THROW("Null pattern content group");
        std::shared_ptr<DesignGroup> group = DesignGroup::Create(0);
        if (pattern->GetPatternGroup()->GetContent())
            interpretCell(pattern, group);
        tiling->SetContent(group);
        return tiling;
    }
    VYT_CATCH
}

void PatternsConverter::interpretCell(const std::shared_ptr<PDF::Pattern>& pattern,
                                      const std::shared_ptr<DesignGroup>& group) {
    // Must come before any other change to the context, since it saves what the following lines
    // overwrite. Being declared first it is also destroyed last, after the placement count has
    // ended.
    ContentStateScope scope(m_context);
    PlacementsScope placements(m_context, nameOf(*pattern));
    const std::shared_ptr<PDF::PatternGroup>& cell = pattern->GetPatternGroup();
    // The context gets a bare pointer; the pattern owns the cell and the caller holds the pattern
    // until the content is done.
    m_context->SetResourceProvider(cell.get());
    GraphicsState& state = m_context->GetGraphicsState();
    state.SetTargetGroup(group);
    // DeviceGray is the colour space in which PDF content starts.
    state.Reset(m_context->GetDesign()->GetColorManager()->GetColorSpace("DeviceGray"));
    m_context->PushGroup(group);
    ContentConverter(m_context).Convert(cell->GetContent());
}

// A shading the document lists is shared with its other users, and an unlisted one is wrapped on
// the spot. Either way ShadingsConverter has to run first, because the lookup in the colour
// manager goes by the id the shading carries afterwards.
std::shared_ptr<Pattern> PatternsConverter::convertShading(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        auto shadingObject = PDF::ObjectCast<PDF::Dictionary>(valueOf(dictionary, "Shading"));
        if (!shadingObject)
            VYT_THROW("Null shading dictionary");
        std::shared_ptr<ShadingPattern> result = ShadingPattern::Create();

        std::shared_ptr<PDF::Document> document = m_context->GetDocument();
        std::shared_ptr<PDF::Shading> shading = document->FindShadingByObject(shadingObject);
        if (!shading)
            shading = PDF::Shading::Create(document.get(), shadingObject);
        ShadingsConverter(m_context).Convert(shading);
        std::shared_ptr<Shading> converted = m_context->GetDesign()->GetColorManager()->GetShading(shading->GetId());
        if (!converted)
            VYT_THROW("Can't find pattern shading");
        result->SetShading(converted);

        readMatrix(dictionary, *result);
        if (auto extGState = PDF::ObjectCast<PDF::Dictionary>(valueOf(dictionary, "ExtGState")))
            recordExtGState(extGState, result->GetExtGState());
        return result;
    }
    VYT_CATCH
}

void PatternsConverter::recordExtGState(const std::shared_ptr<PDF::Dictionary>& extGState, PathStyle& record) {
    // Applied to the default state, not to whatever the content naming the
    // pattern has set, so that a pattern records the same wherever it is
    // first met.
    ContentStateScope scope(m_context);
    try {
        // The dictionary is passed as the operand of a made-up gs operation, so a pattern's
        // ExtGState is read by the same processor as one set in page content.
        std::shared_ptr<PDF::Operation> operation =
            PDF::Operation::Create(m_context->GetDocument().get(), "gs", extGState);
        GSCommandProcessor(m_context).ProcessCommand(*operation);
        // Reached only when the whole dictionary was applied, so a failure part way leaves the
        // record as it was.
        record = m_context->GetGraphicsState().GetPathStyle();
    } catch (const CommonUtils::Exception& e) {
        LOG_WARNING("Pattern ExtGState left out: %s", e.getMessageUtf8().c_str());
    }
}

} // namespace ConverterFromPDF
} // namespace ZRN
