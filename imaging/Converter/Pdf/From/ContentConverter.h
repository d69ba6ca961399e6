#pragma once

#include "imaging/Objects/ContentMark.h"
#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <functional>
#include <memory>

namespace PDF {
class Content;
class GroupBase;
class Operation;
} // namespace PDF

namespace ZRN {

class BaseDesignObject;
class DesignGroup;
class DesignObject;
class PathStyle;
class Object;

namespace ConverterFromPDF {

class CommandProcessors;
class Context;

// Interprets one parsed content stream of a page, form or tiling pattern
// into the target group of the current graphics state: operators go to the
// processor of their category, and what the processors build is wrapped,
// given its matrix and tag, and placed, as far as marked content leaves it
// visible.
//
// The caller prepares the context first (resource provider, target group,
// reset graphics state, group chain). Whatever the stream leaves open is
// closed at its end, so nothing of it reaches the next stream: states it
// saved are restored (their groups keep their objects), its marked content
// is left, an unfinished text or unpainted path is dropped. A Q without a q
// of the same stream is skipped, and so is an EMC without its own BMC or
// BDC. Objects under a matrix that collapses the plane are not placed.
class ContentConverter {
public:
    explicit ContentConverter(Context* context) : m_context(context) {}

    // With every processor import has. Throws "Null target" when the
    // graphics state has no target group.
    void Convert(const std::shared_ptr<PDF::Content>& content);
    // With the given processors.
    void Convert(const std::shared_ptr<PDF::Content>& content, CommandProcessors& processors);
    // The group's content with every processor, each operation converted as
    // it is read: a content that is not held is never held whole.
    void Convert(PDF::GroupBase& group);

    // The matrix that places a new object inside the target group where the
    // current transformation puts it on the page. Throws "Matrix can't be
    // inverted" when the group chain collapses the plane.
    Matrix getCurrentMatrixForObject() const;

private:
    struct Stream;
    using OperationStep = std::function<void(const PDF::Operation&)>;

    // Prepares the stream state, has `feed` hand every operation to the
    // step, and closes the stream.
    void convert(CommandProcessors& processors, const std::function<void(const OperationStep&)>& feed);
    void convertOperation(Stream& stream, CommandProcessors& processors, const PDF::Operation& operation);

    // The object's matrix, false when the object would be drawn invisibly:
    // the chain or the current transformation is singular. Warns once per
    // stream.
    bool objectMatrix(Stream& stream, Matrix& matrix) const;
    // The innermost tag, and the kept marks entered in this stream.
    void tag(Stream& stream, const std::shared_ptr<BaseDesignObject>& object) const;
    CopyOnChange<ContentMarks> keptMarks(Stream& stream, size_t from) const;
    std::shared_ptr<DesignObject> wrap(Stream& stream, const std::shared_ptr<Object>& content) const;
    // Into the target group, counted against the context's limit.
    void place(Stream& stream, const std::shared_ptr<BaseDesignObject>& object);
    std::shared_ptr<BaseDesignObject> paintedInState(Stream& stream, const std::shared_ptr<DesignObject>& object);
    std::shared_ptr<BaseDesignObject> inMaskSpace(const std::shared_ptr<BaseDesignObject>& object);
    bool softMaskMatrix(Matrix& matrix) const;
    std::shared_ptr<BaseDesignObject> inGroup(const std::shared_ptr<BaseDesignObject>& object, const PathStyle& style,
                                              const Matrix& matrix);
    // `opened`: the new target is a group the operator opened.
    void onTargetChange(Stream& stream, bool opened);
    // Marked content and saved states that cross (BDC q ... EMC ... Q, or
    // q BDC ... Q ... EMC): what lies in the marks stays in them, and only
    // that.
    void endMarkInsideGroups(const std::shared_ptr<const ContentMark>& mark);
    void keepMarksOpenedInside(Stream& stream, DesignGroup& closed);
    // Places the pending text; with the context's text-to-frame option, its
    // frames instead, when the text converts.
    void finishText(Stream& stream);
    void closeStream(Stream& stream);
    bool isVisible() const;

    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
