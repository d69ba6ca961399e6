#pragma once

#include "imaging/Converter/Pdf/ToNew/WrittenForms.h"
#include "imaging/Design/UsedDesignResources.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/TextStyle.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace PDF {
class ColorSpace;
class Content;
class Document;
class Font;
class GroupBase;
class IResourceProvider;
class Object;
class Reference;
} // namespace PDF

namespace ZRN {

class Design;
class DesignGroup;

namespace ConverterToPDFNew {

// What every converter of one PDF export shares: where operators go, the
// graphics state the content being written is already in, the PDF objects
// written for design objects that later content refers to, the used
// resources, and the output options.
class Context {
public:
    // The state a content stream is in at a point of writing: what it last
    // set, and the transform applied since its innermost group began.
    struct GraphicsState {
        PathStyle pathStyle;
        TextStyle textStyle;
        Matrix matrix;
        // False where content inherits a text state it cannot know (a
        // form's, drawn wherever its placements are): the first text object
        // then sets every parameter, defaults included.
        bool textStateKnown = true;
    };

    // A page, form or tiling pattern being written.
    struct Target {
        std::shared_ptr<PDF::GroupBase> group;
        std::shared_ptr<PDF::IResourceProvider> resourceProvider;
        std::shared_ptr<PDF::Content> content;
        // Within the cell of an uncoloured tiling pattern (and what it
        // draws): the colour comes from where the pattern is painted, so
        // the content selects none.
        bool uncoloured = false;
    };

    // Whether a written ExtGState (first) stands for the requested style
    // (second).
    using ExtGSPredicate = std::function<bool(const PathStyle&, const PathStyle&)>;

    explicit Context(int outputType);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool GetOutlineFonts() const { return outlineFonts; }
    UsedDesignResources& GetUsedResources() { return m_usedResources; }

    // With reset, or on an empty stack, default styles; otherwise the top
    // state's styles and whether its text state is known. The matrix starts
    // as the identity either way.
    void PushGraphicsState(bool reset);
    // Both throw "Empty graphics state stack" when nothing is pushed: writing
    // outside a page, form or pattern is a caller's fault that must not be
    // mistaken for a state.
    void PopGraphicsState();
    GraphicsState& GetGraphicsState();

    // A copy of the top target (an empty one at first), for the caller to
    // fill.
    Target& PushTarget();
    // These throw "Empty target stack" when no target is pushed.
    void PopTarget();
    std::shared_ptr<PDF::GroupBase> GetCurrentTarget() const;
    std::shared_ptr<PDF::Content> GetCurrentContent() const;
    std::shared_ptr<PDF::IResourceProvider> GetCurrentResourceProvider() const;
    bool IsUncolouredTarget() const;
    void SetUncolouredTarget();

    // ExtGState dictionaries written into the document, shared by every
    // page, form and pattern: each target lists in its own resources the
    // ones its content names. The hash must give equal values for styles
    // the predicate accepts.
    void AddExtGS(const PathStyle& style, size_t hash, const std::shared_ptr<PDF::Reference>& reference);
    // The first one written whose style the predicate accepts; empty when
    // none does.
    std::shared_ptr<PDF::Reference> GetExtGS(const PathStyle& style, size_t hash,
                                             const ExtGSPredicate& equal) const;

    // Colour spaces written into the document, found by resource identifier
    // through a hash: content asks once per colour operator. Adding appends
    // to the document's colour-space list too; the first entry of an
    // identifier stays.
    void AddColorSpace(const std::shared_ptr<PDF::ColorSpace>& colorSpace);
    std::shared_ptr<PDF::ColorSpace> GetColorSpace(const std::string& resourceId) const;
    // The font written for a design font's resource identifier, else empty.
    // Found through a hash that follows the document's font list: text asks
    // once per Tf.
    std::shared_ptr<PDF::Font> GetWrittenFont(const std::string& resourceId);

    std::shared_ptr<PDF::Object> GetRegisteredRasterImage(const std::string& resourceId) const;
    void AddRasterImage(const std::string& resourceId, const std::shared_ptr<PDF::Object>& image);
    // Forms by what they write, so that groups coming out the same share one.
    WrittenForms& GetWrittenForms() { return m_writtenForms; }
    // The form written for this very group, else empty; a later record for
    // the same group replaces the earlier.
    std::shared_ptr<PDF::Reference> GetGroup(const DesignGroup* group) const;
    void AddGroup(const DesignGroup* group, const std::shared_ptr<PDF::Reference>& form);
    // The optional-content group written for a layer value, else empty.
    std::shared_ptr<PDF::Reference> GetLayer(int layer) const;
    void AddLayer(int layer, const std::shared_ptr<PDF::Reference>& reference);
    // The indirect object written for an object of an input document, so
    // that what several copied values share is written once per export. The
    // record keeps the source alive: its address stays its own.
    std::shared_ptr<PDF::Reference> GetCopiedObject(const PDF::Object* source) const;
    void AddCopiedObject(const std::shared_ptr<PDF::Object>& source, const std::shared_ptr<PDF::Reference>& copy);

    // Set where a shadowed text frame is written, read by text writing.
    Matrix textFrameMatrix;
    int outputType;
    bool outlineFonts = false;
    // Page, form and pattern content goes out through Flate: as plain text
    // it made files several times the size of their input.
    bool compressStreams = true;
    bool keepEmptyPages = true;
    bool writeOutputIntents = true;
    bool reencodeJpxImages = false;
    std::shared_ptr<PDF::Document> document;
    std::shared_ptr<Design> design;

private:
    const Target& topTarget() const;

    std::deque<GraphicsState> m_stateStack;
    std::deque<Target> m_targetStack;
    UsedDesignResources m_usedResources;
    std::map<std::string, std::shared_ptr<PDF::Object>> m_rasterImages;
    std::unordered_map<std::string, std::shared_ptr<PDF::ColorSpace>> m_colorSpaces;
    std::unordered_map<std::string, std::shared_ptr<PDF::Font>> m_writtenFonts;
    size_t m_indexedFonts = 0;
    std::map<const DesignGroup*, std::shared_ptr<PDF::Reference>> m_groupForms;
    WrittenForms m_writtenForms;
    struct WrittenExtGS {
        PathStyle style;
        std::shared_ptr<PDF::Reference> reference;
    };
    std::unordered_map<size_t, std::vector<WrittenExtGS>> m_extGStates;
    std::map<int, std::shared_ptr<PDF::Reference>> m_layerGroups;
    struct CopiedObject {
        std::shared_ptr<PDF::Object> source;
        std::shared_ptr<PDF::Reference> copy;
    };
    std::unordered_map<const PDF::Object*, CopiedObject> m_copiedObjects;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
