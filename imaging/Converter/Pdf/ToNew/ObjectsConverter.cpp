/*
 * Emits a design tree as PDF content operators by overriding the Enter, Process and Leave steps of
 * the base walk. Enter sets the transform, style and marked content an item needs, Process hands
 * the item to the converter for its kind, and Leave closes what Enter opened, in reverse order.
 * The graphics state kept in the context mirrors the state the written operators have produced, so
 * "q" and "Q" must be paired with PushGraphicsState and PopGraphicsState. Form groups are
 * converted on demand through formOf, which can start further nested walks.
 */
#include "imaging/Converter/Pdf/ToNew/ObjectsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingFillConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/FormsConverter.h"
#include "imaging/Converter/Pdf/ToNew/PathConverter.h"
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"
#include "imaging/Converter/Pdf/ToNew/RasterImagesConverter.h"
#include "imaging/Converter/Pdf/ToNew/TextConverter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/GroupBase.h"
#include "pdf/Document/IResourceProvider.h"

#include <utility>
#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

const char* const ObjectsConverter::TagPrefix = "XXQvtd";

std::string ObjectsConverter::TagName(const std::string& tag) {
    VYT_TRY {
        // Escaped as names are, so that reading the name back gives the tag.
        return std::string(TagPrefix) + "Tag" + Utils::encodeName(tag);
    }
    VYT_CATCH
}

// Layer 5 without a recorded group gives the prefix followed by "UnknownLayer5".
std::string ObjectsConverter::UnknownLayerName(int layer) {
    VYT_TRY {
        return std::string(TagPrefix) + "UnknownLayer" + std::to_string(layer);
    }
    VYT_CATCH
}

// The base class is initialised before m_context, so the fallback design is read from the context
// parameter.
ObjectsConverter::ObjectsConverter(Context* context, const std::shared_ptr<Design>& design)
    : BaseDesignObjectsProcessor(design ? design : context->design), m_context(context) {}

// Matrices given here are absolute within the current level, while "cm" multiplies onto the
// transform in force, so only the difference is written. With a translation by 10 in force and one
// by 30 wanted, the step is a translation by 20. The recorded matrix is updated together with the
// operator; if the two drifted apart, every later object on this level would be misplaced.
bool ObjectsConverter::setTransform(const Matrix& matrix) {
    VYT_TRY {
        Matrix& current = m_context->GetGraphicsState().matrix;
        if (matrix == current)
            return true;
        if (!matrix.IsInvertible())
            return false;
        // The current matrix was made current here, or is the identity a
        // group starts with: it can be inverted.
        Matrix inverse = current;
        inverse.Invert();
        Matrix step = matrix;
        step.Multiply(inverse);
        std::vector<float> values;
        step.ToVector(values);
        m_context->GetCurrentContent()->AddOperation("cm", values.data(), values.size());
        current = matrix;
        return true;
    }
    VYT_CATCH
}

// Opens exactly one marked-content sequence whether or not the layer has a group, so closeMarks
// can end it with one "EMC" without knowing which case applied.
void ObjectsConverter::setLayer(int layer) {
    VYT_TRY {
        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();
        if (std::shared_ptr<PDF::Reference> reference = m_context->GetLayer(layer)) {
            const std::string name = reference->MakeResourceName("OC");
            // "BDC" names its property list through the Properties resources, so the reference has
            // to be listed with the current target under the same name the operator uses.
            m_context->GetCurrentResourceProvider()->AddResource(name, "Properties", reference);
            content->AddOperation("BDC", Utils::Operands{PDF::Name::Create("OC"), PDF::Name::Create(name)});
        } else {
            content->AddOperation("BMC", PDF::Name::Create(UnknownLayerName(layer)));
        }
    }
    VYT_CATCH
}

void ObjectsConverter::setTag(const std::string& tag) {
    VYT_TRY {
        m_context->GetCurrentContent()->AddOperation("BMC", PDF::Name::Create(TagName(tag)));
    }
    VYT_CATCH
}

// A negative layer id means no layer and an empty tag means no tag. closeMarks repeats the same
// two tests, so the object's layer and tag must stay unchanged between the calls. Layer 0 with tag
// "a" opens two sequences and later needs two "EMC" operators.
void ObjectsConverter::openMarks(const BaseDesignObject& object) {
    VYT_TRY {
        if (object.GetLayerId() >= 0)
            setLayer(object.GetLayerId());
        if (!object.GetTag().empty())
            setTag(object.GetTag());
    }
    VYT_CATCH
}

void ObjectsConverter::closeMarks(const BaseDesignObject& object) {
    VYT_TRY {
        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();
        if (!object.GetTag().empty())
            content->AddOperation("EMC");
        if (object.GetLayerId() >= 0)
            content->AddOperation("EMC");
    }
    VYT_CATCH
}

// The qualified call goes past this class's own Leave, which would write "Q" and "EMC" for a group
// that never opened them.
void ObjectsConverter::skipGroup(DesignGroup& group) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Leave(group);
    }
    VYT_CATCH
}

// An already recorded form is returned before the other checks, so neither the mask test nor the
// nesting limit affects it. An empty result makes the calling Enter throw, since it then has no
// name to draw.
std::shared_ptr<PDF::Reference> ObjectsConverter::formOf(DesignGroup& group) {
    VYT_TRY {
        if (std::shared_ptr<PDF::Reference> written = m_context->GetGroup(&group))
            return written;
        auto mask = dynamic_cast<const DesignSoftMaskGroup*>(&group);
        if (mask && !m_context->GetUsedResources().GetSoftMaskKey(mask).empty())
            return nullptr;
        // Forms written on the way, counted across the nested converters.
        static int nesting = 0;
        const int MaxNesting = 64;
        if (nesting >= MaxNesting)
            return nullptr;
        struct Nested {
            // Counting in a constructor and destructor keeps the number right when Convert throws.
            // With 64 forms in progress, a further one is refused.
            Nested() { ++nesting; }
            ~Nested() { --nesting; }
        } nested;
        FormsConverter(m_context).Convert(group);
        return m_context->GetGroup(&group);
    }
    VYT_CATCH
}

// The effective matrix is stored before TextConverter runs, and only for a frame with a drop
// shadow; for other frames the context keeps the value it had.
void ObjectsConverter::Process(TextDiv& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (object.HasDropShadow())
            m_context->textFrameMatrix = calcEffectiveMatrixForCurrentObject();
        TextConverter(m_context).Convert(object);
    }
    VYT_CATCH
}

void ObjectsConverter::Process(ShadingFill& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        ShadingFillConverter(m_context).Convert(object);
    }
    VYT_CATCH
}

void ObjectsConverter::Process(Text& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        TextConverter(m_context).Convert(object);
    }
    VYT_CATCH
}

void ObjectsConverter::Process(RasterImage& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        RasterImagesConverter(m_context).ConvertUsing(object);
    }
    VYT_CATCH
}

// Writes no "cm" of its own: the object's Enter, or the loop over a composite path, must have set
// the transform already.
void ObjectsConverter::Process(Path& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        PathConverter(m_context).Convert(object);
    }
    VYT_CATCH
}

// Kind 2 writes nothing itself and lets its children through, kind 3 is drawn as a form with "Do",
// and other kinds are written in place between "q" and "Q". Transform, style and marks come before
// the "q", so they outlast the matching "Q", just as the context's outer state still records them
// after the pop.
bool ObjectsConverter::Enter(DesignGroup& object) {
    VYT_TRY {
        if (!BaseDesignObjectsProcessor::Enter(object))
            return false;
        if (object.IsEmpty() ||
            (!object.GetMatrix().IsNull() && !object.GetMatrix().IsInvertible())) {
            // An all-zero matrix is let through although it cannot be inverted, because it only
            // stands for a missing transform. The base Enter has already succeeded here, so its
            // effect is undone before the group is refused.
            skipGroup(object);
            return false;
        }
        if (object.GetKind() == 2)
            return true;
        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();
        m_contentMarks.Enter(*content, object.GetContentMarks());
        if (object.GetKind() == 3) {
            // The form is fetched before the transform, style and layer or tag marks are written,
            // so a group without a form throws before any of them reaches the content.
            std::shared_ptr<PDF::Reference> form = formOf(object);
            std::shared_ptr<PDF::Name> name;
            if (form)
                name = m_context->GetCurrentTarget()->GetXObjectName(form);
            if (!name)
                VYT_THROW("Unknown group to convert");
            // The result can be ignored, as a matrix that is neither all zero nor invertible was
            // turned away above.
            if (!object.GetMatrix().IsNull())
                setTransform(object.GetMatrix());
            PathStyleConverter(m_context).Convert(std::as_const(object).GetPathStyle());
            openMarks(object);
            // "Do" paints with the graphics state in force, so the transform and style have to
            // precede it. There is no "q" around it; the context remembers both for the next
            // sibling.
            content->AddOperation("Do", name);
            closeMarks(object);
            skipGroup(object);
            return false;
        }
        if (!object.GetMatrix().IsNull())
            setTransform(object.GetMatrix());
        PathStyleConverter(m_context).Convert(std::as_const(object).GetPathStyle());
        openMarks(object);
        m_context->PushGraphicsState(false);
        content->AddOperation("q");
        m_contentMarks.BeginLevel();
        return true;
    }
    VYT_CATCH
}

// Mirrors Enter: marks kept inside the level end before "Q", and the group's own layer and tag end
// after it. Kind 2 opened nothing, so it returns early.
void ObjectsConverter::Leave(DesignGroup& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Leave(object);
        if (object.GetKind() == 2)
            return;
        m_contentMarks.EndLevel(*m_context->GetCurrentContent());
        m_context->PopGraphicsState();
        m_context->GetCurrentContent()->AddOperation("Q");
        closeMarks(object);
    }
    VYT_CATCH
}

// The transform is tried before any mark is opened, so an object refused for its matrix leaves no
// sequence waiting for an "EMC".
bool ObjectsConverter::Enter(DesignObject& object) {
    VYT_TRY {
        if (!BaseDesignObjectsProcessor::Enter(object))
            return false;
        if (!setTransform(object.GetMatrix()))
            return false;
        m_contentMarks.Enter(*m_context->GetCurrentContent(), object.GetContentMarks());
        openMarks(object);
        return true;
    }
    VYT_CATCH
}

void ObjectsConverter::Leave(DesignObject& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Leave(object);
        closeMarks(object);
    }
    VYT_CATCH
}

// After "q" the recorded matrix restarts at identity, because the placeholder's own transform has
// just been applied. A child translated by 5 then gets a "cm" of 5, whatever the placeholder's
// position, and the pop in Leave brings the outer matrix back.
bool ObjectsConverter::Enter(ImagePlaceholder& object) {
    VYT_TRY {
        if (!BaseDesignObjectsProcessor::Enter(object))
            return false;
        if (object.GetColoringMode() != 0 && object.GetPathStyle().GetFillColor().IsEmpty())
            return false;
        if (!object.GetMatrix().IsInvertible())
            return false;
        m_contentMarks.Enter(*m_context->GetCurrentContent(), object.GetContentMarks());
        PathStyleConverter(m_context).Convert(object.GetPathStyle());
        setTransform(object.GetMatrix());
        openMarks(object);
        m_context->PushGraphicsState(false);
        m_context->GetCurrentContent()->AddOperation("q");
        m_context->GetGraphicsState().matrix.SetIdentity();
        return true;
    }
    VYT_CATCH
}

void ObjectsConverter::Leave(ImagePlaceholder& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Leave(object);
        m_context->PopGraphicsState();
        m_context->GetCurrentContent()->AddOperation("Q");
        closeMarks(object);
    }
    VYT_CATCH
}

// Coloring modes 0 and 3 are drawn without a fill colour; other modes need one. Unlike a
// placeholder, this writes no transform and no marks, so its Leave closes only the "q". The
// identity set here makes inner matrices relative to the transform in force on entry.
bool ObjectsConverter::Enter(ImageReference& object) {
    VYT_TRY {
        if (!BaseDesignObjectsProcessor::Enter(object))
            return false;
        const int mode = object.GetColoringMode();
        if (mode != 0 && mode != 3 && object.GetPathStyle().GetFillColor().IsEmpty())
            return false;
        PathStyleConverter(m_context).Convert(object.GetPathStyle());
        m_context->PushGraphicsState(false);
        m_context->GetCurrentContent()->AddOperation("q");
        m_context->GetGraphicsState().matrix.SetIdentity();
        return true;
    }
    VYT_CATCH
}

void ObjectsConverter::Leave(ImageReference& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Leave(object);
        m_context->PopGraphicsState();
        m_context->GetCurrentContent()->AddOperation("Q");
    }
    VYT_CATCH
}

// Writes to the current content, so it has to be called while the walked content is still the
// current target.
void ObjectsConverter::Finish() {
    VYT_TRY {
        m_contentMarks.CloseAll(*m_context->GetCurrentContent());
    }
    VYT_CATCH
}

// Paths and matrices are paired by index up to the shorter list, so three paths with two matrices
// draw two. Returning false keeps the base walk from visiting the paths again.
bool ObjectsConverter::Enter(CompositePath& object) {
    VYT_TRY {
        if (!BaseDesignObjectsProcessor::Enter(object))
            return false;
        const std::vector<std::shared_ptr<Path>>& paths = object.GetPaths();
        const std::vector<Matrix>& matrices = object.GetMatrices();
        for (size_t i = 0; i < paths.size() && i < matrices.size(); ++i) {
            // A null path is tested first, so it writes no "cm". A member whose matrix cannot be
            // inverted is skipped without moving the next one, since each matrix is absolute.
            if (paths[i] && setTransform(matrices[i]))
                Process(*paths[i]);
        }
        return false;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
