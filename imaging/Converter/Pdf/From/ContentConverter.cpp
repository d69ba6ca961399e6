#include "imaging/Converter/Pdf/From/ContentConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/From/CommandCategory.h"
#include "imaging/Converter/Pdf/From/CommandProcessors.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextToDivConverter.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/GroupBase.h"
#include "pdf/Document/Operation.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

// The interpretation state of one stream.
struct ContentConverter::Stream {
    std::shared_ptr<DesignGroup> target;
    // Wrapped when the path is started, placed when it is painted or clips.
    std::shared_ptr<DesignObject> pendingPath;
    // Wrapped at BT, placed at ET.
    std::shared_ptr<DesignObject> pendingText;
    // What the stream found when it began; it closes everything beyond.
    size_t savedStates = 0;
    size_t markedContents = 0;
    // The marked content entered when the pending text began.
    size_t textMarkedContents = 0;
    // The kept marks given last: items of one sequence share them.
    CopyOnChange<ContentMarks> marks;
    std::shared_ptr<Path> path;
    std::shared_ptr<Text> text;
    bool warnedUnmatchedRestore = false;
    bool warnedSingularMatrix = false;
};

void ContentConverter::Convert(const std::shared_ptr<PDF::Content>& content) {
    VYT_TRY {
        CommandProcessors processors = CommandProcessors::CreateAll(m_context);
        Convert(content, processors);
    }
    VYT_CATCH
}

void ContentConverter::Convert(const std::shared_ptr<PDF::Content>& content, CommandProcessors& processors) {
    VYT_TRY {
        convert(processors, [&content](const OperationStep& step) {
            if (!content)
                return;
            for (const std::shared_ptr<PDF::Operation>& entry : content->GetOperations())
                if (entry)
                    step(*entry);
        });
    }
    VYT_CATCH
}

void ContentConverter::Convert(PDF::GroupBase& group) {
    VYT_TRY {
        CommandProcessors processors = CommandProcessors::CreateAll(m_context);
        convert(processors, [&group](const OperationStep& step) {
            group.ReadContent([&step](const std::shared_ptr<PDF::Operation>& entry) {
                if (entry)
                    step(*entry);
            });
        });
    }
    VYT_CATCH
}

void ContentConverter::convert(CommandProcessors& processors, const std::function<void(const OperationStep&)>& feed) {
    GraphicsState& state = m_context->GetGraphicsState();
    Stream stream;
    stream.target = state.GetTargetGroup();
    if (!stream.target)
        VYT_THROW("Null target");
    stream.savedStates = m_context->GetGraphicsStateDepth();
    stream.markedContents = m_context->GetMarkedContentDepth();
    stream.path = m_context->GetCurrentPath();
    stream.text = m_context->GetCurrentText();
    feed([&](const PDF::Operation& operation) { convertOperation(stream, processors, operation); });
    closeStream(stream);
}

void ContentConverter::convertOperation(Stream& stream, CommandProcessors& processors,
                                        const PDF::Operation& operation) {
    const std::string name = operation.GetName();
    const CommandCategory category = CategoryOfOperator(name);
    CommandProcessor* processor = processors.Get(category);
    if (!processor)
        return;
    switch (category) {
    case CommandCategory::GraphicsState:
        if (name == "Q" && m_context->GetGraphicsStateDepth() <= stream.savedStates) {
            // Restoring would take a state that an enclosing
            // page, form or pattern saved.
            if (!stream.warnedUnmatchedRestore)
                LOG_WARNING("Q without a q of its own content is skipped");
            stream.warnedUnmatchedRestore = true;
            break;
        }
        processor->ProcessCommand(operation);
        onTargetChange(stream, name == "q");
        break;
    case CommandCategory::Path:
        if (!isVisible())
            break;
        if (processor->ProcessCommand(operation).begun)
            stream.pendingPath = wrap(stream, m_context->GetCurrentPath());
        break;
    case CommandCategory::Text:
    case CommandCategory::TextState: {
        // Text state set in hidden content stays in force for
        // what follows; only building and showing are skipped.
        const bool visible = isVisible();
        if (!visible && category == CommandCategory::Text)
            break;
        if (processor->ProcessCommand(operation).begun) {
            stream.pendingText = wrap(stream, m_context->GetCurrentText());
            stream.textMarkedContents = m_context->GetMarkedContentDepth();
        } else if (visible && !m_context->GetCurrentText() && stream.pendingText) {
            m_context->CountPlacement();
            finishText(stream);
        }
        break;
    }
    case CommandCategory::PathPaint:
    case CommandCategory::ClipPath:
        if (!isVisible())
            break;
        processor->ProcessCommand(operation);
        if (stream.pendingPath)
            place(stream, category == CommandCategory::PathPaint ? inMaskSpace(stream.pendingPath)
                                                                 : stream.pendingPath);
        stream.pendingPath.reset();
        break;
    case CommandCategory::Color:
        // Colours set in hidden content stay in force too.
        processor->ProcessCommand(operation);
        break;
    case CommandCategory::XObject: {
        Matrix matrix;
        if (!isVisible() || !objectMatrix(stream, matrix))
            break;
        CommandResult result = processor->ProcessCommand(operation);
        if (result.skipped)
            break;
        std::shared_ptr<BaseDesignObject> object = std::dynamic_pointer_cast<BaseDesignObject>(result.object);
        if (!object)
            VYT_THROW("Can't process XObject");
        object->SetMatrix(matrix);
        tag(stream, object);
        place(stream, inMaskSpace(object));
        break;
    }
    case CommandCategory::Shading: {
        if (!isVisible())
            break;
        Matrix matrix;
        if (!objectMatrix(stream, matrix))
            break;
        std::shared_ptr<Object> fill = processor->ProcessCommand(operation).object;
        if (!fill)
            break;
        std::shared_ptr<DesignObject> object = DesignObject::Create(fill);
        object->SetMatrix(matrix);
        tag(stream, object);
        place(stream, paintedInState(stream, object));
        break;
    }
    case CommandCategory::MarkedContent:
        // An EMC never leaves marked content that the stream did
        // not enter itself.
        if (name == "EMC" && m_context->GetMarkedContentDepth() <= stream.markedContents)
            break;
        if (name == "EMC" && m_context->GetMarkedContent().mark) {
            const std::shared_ptr<const ContentMark> ended = m_context->GetMarkedContent().mark;
            processor->ProcessCommand(operation);
            endMarkInsideGroups(ended);
        } else {
            processor->ProcessCommand(operation);
        }
        // Inside a text object the text after it lies in the marks now
        // entered since the text began.
        if (stream.pendingText && m_context->GetCurrentText() && isVisible())
            m_context->GetCurrentText()->SetContentMarks(keptMarks(stream, stream.textMarkedContents));
        break;
    case CommandCategory::None:
        break;
    }
}

Matrix ContentConverter::getCurrentMatrixForObject() const {
    VYT_TRY {
        Matrix chain = m_context->GetGroupsMatrix();
        chain.Invert();
        Matrix matrix = m_context->GetGraphicsState().GetMatrix();
        matrix.Multiply(chain);
        return matrix;
    }
    VYT_CATCH
}

bool ContentConverter::objectMatrix(Stream& stream, Matrix& matrix) const {
    // PDF readers draw nothing under such a matrix; an object with it would
    // come out as if it had none.
    if (!m_context->GetGroupsMatrix().IsInvertible() || !m_context->GetGraphicsState().GetMatrix().IsInvertible()) {
        if (!stream.warnedSingularMatrix)
            LOG_WARNING("Objects under a singular transformation matrix are not drawn");
        stream.warnedSingularMatrix = true;
        return false;
    }
    matrix = getCurrentMatrixForObject();
    return true;
}

bool ContentConverter::isVisible() const {
    return !m_context->HasMarkedContent() || m_context->GetMarkedContent().visibility != 0;
}

void ContentConverter::tag(Stream& stream, const std::shared_ptr<BaseDesignObject>& object) const {
    if (!m_context->HasMarkedContent())
        return;
    const MarkedContent& record = m_context->GetMarkedContent();
    if (!record.tag.empty() && record.taggedGroupCount <= 0)
        object->SetTag(record.tag);
    object->SetContentMarks(keptMarks(stream, stream.markedContents));
}

// The marks of the kept sequences entered from the depth given on, the
// same holder as last time when they are the same.
CopyOnChange<ContentMarks> ContentConverter::keptMarks(Stream& stream, size_t from) const {
    const std::deque<MarkedContent>& records = m_context->GetMarkedContents();
    ContentMarks marks;
    for (size_t i = from; i < records.size(); ++i)
        if (records[i].mark)
            marks.push_back(records[i].mark);
    if (marks.empty())
        return CopyOnChange<ContentMarks>();
    if (stream.marks.Get() != marks)
        stream.marks = CopyOnChange<ContentMarks>(std::move(marks));
    return stream.marks;
}

namespace {

// The entries of the graphics state that decide how a shading is painted.
bool samePainting(const PathStyle& a, const PathStyle& b) {
    return a.fillAlpha == b.fillAlpha && a.alphaIsShape == b.alphaIsShape && a.blendMode == b.blendMode &&
           a.softMaskKind == b.softMaskKind && a.softMask == b.softMask && a.fillOverprint == b.fillOverprint &&
           a.overprintMode == b.overprintMode && a.renderingIntent == b.renderingIntent;
}

} // namespace

// A shading fill has no style of its own: it paints in its group's. When an
// ExtGState set since the group opened changed how it paints (alpha, blend
// mode, soft mask, overprint), the fill gets a group of its own holding the
// state in force, or those entries would be lost.
std::shared_ptr<BaseDesignObject> ContentConverter::paintedInState(Stream& stream,
                                                                   const std::shared_ptr<DesignObject>& object) {
    const PathStyle& current = m_context->GetGraphicsState().GetPathStyle();
    if (samePainting(current, stream.target->GetPathStyle()))
        return object;
    // The group lies in its soft mask's space, or else where the fill is.
    Matrix matrix = object->GetMatrix();
    if (current.softMask && current.softMaskKind != 0)
        softMaskMatrix(matrix);
    return inGroup(object, current, matrix);
}

bool ContentConverter::softMaskMatrix(Matrix& matrix) const {
    Matrix chain = m_context->GetGroupsMatrix();
    if (!chain.IsInvertible())
        return false;
    matrix = m_context->GetGraphicsState().GetSoftMaskMatrix();
    matrix.Multiply(chain.Invert());
    return true;
}

// The object goes into a new group of the style given whose matrix is the
// one given; its own matrix becomes relative to that group.
std::shared_ptr<BaseDesignObject> ContentConverter::inGroup(const std::shared_ptr<BaseDesignObject>& object,
                                                            const PathStyle& style, const Matrix& matrix) {
    if (!matrix.IsInvertible())
        return object;
    if (matrix == object->GetMatrix()) {
        object->SetMatrix(Matrix());
    } else {
        Matrix inverse = matrix;
        Matrix relative = object->GetMatrix();
        relative.Multiply(inverse.Invert());
        object->SetMatrix(relative);
    }
    std::shared_ptr<DesignGroup> group = DesignGroup::Create(0);
    group->SetSharedPathStyle(m_context->GetSharedStyles().Share(style));
    group->SetMatrix(matrix);
    // The group stands where the object stood, in its marked content.
    group->SetContentMarks(object->GetSharedContentMarks());
    group->AddObject(object);
    return group;
}

namespace {

const PathStyle* styleOf(const BaseDesignObject& object) {
    if (auto group = dynamic_cast<const DesignGroup*>(&object))
        return &group->GetPathStyle();
    auto wrapper = dynamic_cast<const DesignObject*>(&object);
    const Object* content = wrapper ? wrapper->GetObject().get() : nullptr;
    if (auto path = dynamic_cast<const Path*>(content))
        return &path->GetPathStyle();
    if (auto image = dynamic_cast<const RasterImage*>(content))
        return &image->GetPathStyle();
    return nullptr;
}

} // namespace

// A soft mask lies in the space of the matrix in force when the ExtGState
// set it; the writer sets an object's ExtGState under the object's own
// matrix. An object painted under another matrix than its mask's goes into a
// group under the mask's, which sets the mask there.
std::shared_ptr<BaseDesignObject> ContentConverter::inMaskSpace(const std::shared_ptr<BaseDesignObject>& object) {
    const PathStyle* style = object ? styleOf(*object) : nullptr;
    if (!style || !style->softMask || style->softMaskKind == 0)
        return object;
    Matrix matrix;
    if (!softMaskMatrix(matrix) || matrix == object->GetMatrix())
        return object;
    return inGroup(object, *style, matrix);
}

std::shared_ptr<DesignObject> ContentConverter::wrap(Stream& stream, const std::shared_ptr<Object>& content) const {
    Matrix matrix;
    if (!objectMatrix(stream, matrix))
        return nullptr;
    std::shared_ptr<DesignObject> object = DesignObject::Create(content);
    tag(stream, object);
    object->SetMatrix(matrix);
    return object;
}

void ContentConverter::onTargetChange(Stream& stream, bool opened) {
    std::shared_ptr<DesignGroup> target = m_context->GetGraphicsState().GetTargetGroup();
    if (!target)
        VYT_THROW("Null target");
    if (target == stream.target)
        return;
    std::shared_ptr<DesignGroup> previous = stream.target;
    stream.target = target;
    if (!m_context->HasMarkedContent())
        return;
    if (!opened && previous)
        keepMarksOpenedInside(stream, *previous);
    // A group opened inside kept marks lies in them: what it holds and what
    // follows it in the same marks are written inside one sequence.
    if (opened)
        target->SetContentMarks(keptMarks(stream, stream.markedContents));
    // The first group opened inside tagged marked content takes the tag for
    // everything in it; from then on nothing of that marked content is
    // tagged on its own.
    MarkedContent& record = m_context->GetMarkedContent();
    if (record.tag.empty())
        return;
    if (record.taggedGroupCount <= 0) {
        target->SetTag(record.tag);
        ++record.taggedGroupCount;
    } else if (previous && previous->GetTag() == record.tag) {
        ++record.taggedGroupCount;
    }
}

namespace {

bool liesIn(const BaseDesignObject& object, const std::shared_ptr<const ContentMark>& mark) {
    const ContentMarks& marks = object.GetContentMarks();
    return std::find(marks.begin(), marks.end(), mark) != marks.end();
}

} // namespace

// The groups opened since the mark began lay in it as a whole; what they
// hold so far lies in it item by item, what follows in them does not.
void ContentConverter::endMarkInsideGroups(const std::shared_ptr<const ContentMark>& mark) {
    std::list<std::shared_ptr<DesignGroup>> chain = m_context->TakeGroupChain();
    for (const std::shared_ptr<DesignGroup>& group : chain) {
        if (!group || !liesIn(*group, mark))
            continue;
        ContentMarks marks = group->GetContentMarks();
        marks.erase(std::find(marks.begin(), marks.end(), mark));
        group->SetContentMarks(marks.empty() ? CopyOnChange<ContentMarks>() : CopyOnChange<ContentMarks>(marks));
    }
    m_context->SetGroupChain(std::move(chain));
}

// Marks begun inside a group and still open after its Q: when everything
// the group holds lies in them, the group does as a whole, so that they are
// written as one sequence around it and what follows.
void ContentConverter::keepMarksOpenedInside(Stream& stream, DesignGroup& closed) {
    if (closed.GetChildren().empty())
        return;
    const CopyOnChange<ContentMarks> open = keptMarks(stream, stream.markedContents);
    if (open.IsEmpty())
        return;
    ContentMarks marks = closed.GetContentMarks();
    const size_t before = marks.size();
    for (const std::shared_ptr<const ContentMark>& mark : open.Get()) {
        if (liesIn(closed, mark))
            continue;
        bool all = true;
        for (const std::shared_ptr<BaseDesignObject>& child : closed.GetChildren())
            all = all && child && liesIn(*child, mark);
        if (all)
            marks.push_back(mark);
    }
    if (marks.size() != before)
        closed.SetContentMarks(CopyOnChange<ContentMarks>(std::move(marks)));
}

void ContentConverter::place(Stream& stream, const std::shared_ptr<BaseDesignObject>& object) {
    m_context->CountPlacement();
    stream.target->AddObject(object);
}

void ContentConverter::finishText(Stream& stream) {
    std::shared_ptr<DesignObject> pending = stream.pendingText;
    stream.pendingText.reset();
    std::shared_ptr<Text> text = std::dynamic_pointer_cast<Text>(pending->GetObject());
    if (m_context->IsConvertTextToDivs() && text) {
        std::vector<std::shared_ptr<TextDiv>> divs;
        std::vector<Matrix> matrices;
        // A text that cannot become frames stays flat, as without the option.
        if (TextToDivConverter(m_context->GetFontManager().get(), 0)
                .ConvertAndMerge(*text, pending->GetMatrix(), divs, matrices)) {
            if (divs.size() != matrices.size())
                VYT_THROW("Can't convert text to div");
            for (size_t i = 0; i < divs.size(); ++i) {
                std::shared_ptr<DesignObject> frame = DesignObject::Create(divs[i]);
                tag(stream, frame);
                frame->SetMatrix(matrices[i]);
                stream.target->AddObject(frame);
            }
            return;
        }
    }
    stream.target->AddObject(pending);
}

void ContentConverter::closeStream(Stream& stream) {
    while (m_context->GetGraphicsStateDepth() > stream.savedStates)
        m_context->PopGraphicsState();
    while (m_context->GetMarkedContentDepth() > stream.markedContents)
        m_context->PopMarkedContent();
    // An unfinished text or unpainted path of this stream is dropped.
    if (m_context->GetCurrentText() != stream.text)
        m_context->SetCurrentText(stream.text);
    if (m_context->GetCurrentPath() != stream.path)
        m_context->SetCurrentPath(stream.path);
}

} // namespace ConverterFromPDF
} // namespace ZRN
