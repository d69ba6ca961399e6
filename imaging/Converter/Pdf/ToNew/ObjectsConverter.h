#pragma once

#include "imaging/Converter/Pdf/ToNew/ContentMarksWriter.h"
#include "imaging/Processor/BaseDesignObjectsProcessor.h"

#include <memory>
#include <string>

namespace PDF {
class Reference;
}

namespace ZRN {

class BaseDesignObject;

namespace ConverterToPDFNew {

class Context;

// Writes the design tree below a page, form or pattern into the current
// content: transforms as "cm", groups as "q" ... "Q" or as a form's "Do",
// layers and tags as marked content, and each drawable object through the
// writer for its kind. Single objects get no "q"/"Q": the context's
// graphics state knows the transform in force, and one "cm" takes it to the
// object's matrix.
//
// A matrix that cannot be inverted is never made current: later siblings
// could not be placed relative to it. An item with such a matrix draws
// nothing, so it is skipped with its content; an all-zero group matrix means
// the group has no transform of its own.
class ObjectsConverter : public BaseDesignObjectsProcessor {
public:
    // With an empty design the context's design is walked.
    ObjectsConverter(Context* context, const std::shared_ptr<Design>& design);

    using BaseDesignObjectsProcessor::Enter;
    using BaseDesignObjectsProcessor::Leave;
    using BaseDesignObjectsProcessor::Process;

    void Process(TextDiv& object) override;
    void Process(ShadingFill& object) override;
    void Process(Text& object) override;
    void Process(RasterImage& object) override;
    void Process(Path& object) override;
    bool Enter(ImagePlaceholder& object) override;
    bool Enter(DesignGroup& object) override;
    bool Enter(DesignObject& object) override;
    bool Enter(ImageReference& object) override;
    bool Enter(CompositePath& object) override;
    void Leave(ImagePlaceholder& object) override;
    void Leave(DesignGroup& object) override;
    void Leave(DesignObject& object) override;
    void Leave(ImageReference& object) override;

    // Closes the kept marked content still open once the walk of a content
    // is done.
    void Finish();

    // The marked-content names: the tag prefix is also the creator tag of
    // written layers.
    static const char* const TagPrefix;
    static std::string TagName(const std::string& tag);
    static std::string UnknownLayerName(int layer);

private:
    // Makes the matrix the transform in force; false, writing nothing, when
    // it cannot be inverted.
    bool setTransform(const Matrix& matrix);
    void setLayer(int layer);
    void setTag(const std::string& tag);
    // Layer first, then tag; closed in the opposite order.
    void openMarks(const BaseDesignObject& object);
    void closeMarks(const BaseDesignObject& object);
    // Leaves the base walk's group stack as it was before Enter.
    void skipGroup(DesignGroup& group);
    // The written form of a form group; one not yet written is written now,
    // whole, so that forms never wait for the forms they draw. A soft mask's
    // group waits for its mask, and a form nested deeper than any real file
    // nests them (a form drawing itself) is not written: empty then.
    std::shared_ptr<PDF::Reference> formOf(DesignGroup& group);

    Context* m_context;
    ContentMarksWriter m_contentMarks;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
