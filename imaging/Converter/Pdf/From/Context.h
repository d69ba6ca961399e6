#pragma once

#include "imaging/Converter/Pdf/From/FormPlacements.h"
#include "imaging/Converter/Pdf/From/GraphicsState.h"
#include "imaging/Converter/Pdf/From/MarkedContent.h"
#include "imaging/Converter/Pdf/From/SharedStyles.h"

#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace PDF {
class DetachedCopy;
class Dictionary;
class Document;
class IResourceProvider;
class Object;
class SoftMask;
} // namespace PDF

namespace ZRN {

class ColorManager;
class Design;
class DesignGroup;
class DesignSoftMaskGroup;
class Font;
class FontManager;
class Function;
class Path;
class RasterImage;
class Text;

namespace ConverterFromPDF {

// What every converter of one PDF import shares: the design being filled,
// the managers, the source document, and the interpretation state of the
// content stream at hand (graphics state with its save stack, the chain of
// nested groups, marked content, the open path and text).
class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    virtual ~Context() = default;

    std::shared_ptr<Design> GetDesign() const { return m_design; }
    void SetDesign(const std::shared_ptr<Design>& design) { m_design = design; }
    // Either manager may stay empty.
    std::shared_ptr<ColorManager> GetColorManager() const { return m_colorManager; }
    void SetColorManager(const std::shared_ptr<ColorManager>& manager) { m_colorManager = manager; }
    std::shared_ptr<FontManager> GetFontManager() const { return m_fontManager; }
    void SetFontManager(const std::shared_ptr<FontManager>& manager) { m_fontManager = manager; }
    std::shared_ptr<PDF::Document> GetDocument() const { return m_document; }
    void SetDocument(const std::shared_ptr<PDF::Document>& document) { m_document = document; }

    // Empty outside path construction.
    std::shared_ptr<Path> GetCurrentPath() const { return m_currentPath; }
    void SetCurrentPath(const std::shared_ptr<Path>& path) { m_currentPath = path; }
    // Empty outside a text object; setting one also says whether we are in
    // text.
    std::shared_ptr<Text> GetCurrentText() const { return m_currentText; }
    void SetCurrentText(const std::shared_ptr<Text>& text);
    bool IsInText() const { return m_inText; }

    // Operators change it in place.
    GraphicsState& GetGraphicsState() { return m_graphicsState; }
    // The resources of the content being interpreted; not owned.
    PDF::IResourceProvider* GetResourceProvider() const { return m_resourceProvider; }
    void SetResourceProvider(PDF::IResourceProvider* provider) { m_resourceProvider = provider; }
    int GetAlternatesMode() const { return m_alternatesMode; }
    // Whether finished texts are merged into text frames.
    bool IsConvertTextToDivs() const { return m_convertTextToDivs; }
    void SetConvertTextToDivs(bool convert) { m_convertTextToDivs = convert; }

    // The named resource of the category from the current provider, or
    // empty. Throws "Null or empty resource name" and "Null resource
    // provider".
    std::shared_ptr<PDF::Object> GetResource(const std::string& name, const std::string& category) const;

    // Fonts are found by the identity of the font dictionary they were made
    // from, never by an equal copy. Registering again under the same
    // dictionary replaces; an empty font is ignored.
    void RegisterFont(const std::shared_ptr<PDF::Object>& fontDictionary, const std::shared_ptr<Font>& font);
    std::shared_ptr<Font> GetFont(const std::shared_ptr<PDF::Object>& fontDictionary) const;
    // Makes a font of the dictionary (through a copy by `copies`), adds it
    // to the manager, or takes the one the manager holds already, and
    // registers it under the dictionary. Empty when no font can be made of
    // the dictionary (a kind not supported).
    std::shared_ptr<Font> ImportFont(const std::shared_ptr<PDF::Dictionary>& fontDictionary, FontManager& fonts,
                                     const std::shared_ptr<PDF::DetachedCopy>& copies);
    // The registered font of the dictionary, else one made of it on first
    // use into the design's font manager: a dictionary the document's font
    // list lacks (written directly in Resources) is used like one of the
    // list. Empty when there is none and none can be made.
    std::shared_ptr<Font> FindOrImportFont(const std::shared_ptr<PDF::Dictionary>& fontDictionary);

    // One PDF function object becomes one model function per import, however
    // many colour spaces, shadings and stitching functions name it: found by
    // the identity of the function's dictionary or stream.
    void RegisterFunction(const std::shared_ptr<PDF::Object>& function, const std::shared_ptr<Function>& converted);
    std::shared_ptr<Function> GetFunction(const std::shared_ptr<PDF::Object>& function) const;

    // An image XObject drawn again is a shallow copy of its first
    // conversion, found by the identity of its stream.
    void RegisterImage(const std::shared_ptr<PDF::Object>& image, const std::shared_ptr<RasterImage>& converted);
    std::shared_ptr<RasterImage> GetImage(const std::shared_ptr<PDF::Object>& image) const;

    void SaveGraphicsState();
    // Throws "Restore empty graphics stack".
    void RestoreGraphicsState();
    // How many states are saved; a content stream restores only those it
    // saved itself.
    size_t GetGraphicsStateDepth() const { return m_graphicsStates.size(); }
    // q: saves the state and opens a nested group in the target group that
    // receives everything up to the matching Q. Throws "Null current group".
    void PushGraphicsState();
    // Q: restores the state saved by the matching q and leaves its group.
    void PopGraphicsState();

    // The chain runs from the content group of the page (or form, or
    // pattern) down to the current target group.
    void PushGroup(const std::shared_ptr<DesignGroup>& group);
    // An empty chain is left alone.
    void PopGroup();
    // Maps the innermost group's space to the space of the chain's first
    // group; an empty entry counts as identity.
    Matrix GetGroupsMatrix() const;

    void PushMarkedContent(const MarkedContent& record);
    // The innermost record; throws "There are no marked contents entered".
    MarkedContent& GetMarkedContent();
    // An empty stack is left alone.
    void PopMarkedContent();
    bool HasMarkedContent() const { return !m_markedContents.empty(); }
    size_t GetMarkedContentDepth() const { return m_markedContents.size(); }
    // The whole stack, innermost last.
    const std::deque<MarkedContent>& GetMarkedContents() const { return m_markedContents; }
    size_t GetGroupChainDepth() const { return m_groups.size(); }
    // Content read in a space of its own (a form) sets the enclosing chain
    // aside and gives it back afterwards.
    std::list<std::shared_ptr<DesignGroup>> TakeGroupChain();
    void SetGroupChain(std::list<std::shared_ptr<DesignGroup>> chain);

    // What the content being interpreted holds in the context.
    struct ContentState {
        GraphicsState graphicsState;
        std::deque<GraphicsState> graphicsStates;
        std::deque<MarkedContent> markedContents;
        std::list<std::shared_ptr<DesignGroup>> groups;
        std::shared_ptr<Path> currentPath;
        std::shared_ptr<Text> currentText;
        PDF::IResourceProvider* resourceProvider = nullptr;
    };
    // A resource converted on first use, in the middle of other content, is
    // read from a fresh state, as it would have been up front; the state of
    // the content at hand is set aside meanwhile and given back afterwards.
    ContentState TakeContentState();
    void RestoreContentState(ContentState state);

    // Forms that draw the next one several times grow exponentially with
    // their depth, whether a placement is converted or copied. What one
    // page, pattern or soft mask places, the forms it draws included, is
    // therefore limited.
    static constexpr size_t MaxPlacedObjects = 2000000;
    struct Placements {
        std::string owner;
        size_t count = 0;
    };
    // Counts from zero for the content named ("page 2"); gives the count in
    // force before, for EndPlacements.
    Placements BeginPlacements(const std::string& owner);
    void EndPlacements(const Placements& previous) { m_placements = previous; }
    // One more object placed; throws "Content of <owner> places more than
    // 2000000 objects" past the limit.
    void CountPlacement() { CountPlacements(1); }
    // As many more at once (a copied form), with the same limit.
    void CountPlacements(size_t count);
    size_t GetPlacementCount() const { return m_placements.count; }

    // The forms converted for Do so far, for copying when drawn again.
    FormPlacements& GetFormPlacements() { return m_formPlacements; }
    // The path styles paths and text painted last, for the next ones
    // painted in an identical style to share.
    SharedStyles& GetSharedStyles() { return m_sharedStyles; }

    // The design's group of one of the document's soft masks, found by the
    // id its conversion gave the mask. Empty, after a warning, while that
    // mask is being converted (its content uses it, directly or through
    // forms): the use is to be dropped. Throws "Can't find soft mask by id
    // for ExtGS" when the design has no group for it. The import driver
    // converts masks here on first use.
    virtual std::shared_ptr<DesignSoftMaskGroup> GetSoftMask(const std::shared_ptr<PDF::SoftMask>& mask);

    // Resources, by their object, whose conversion is under way: one met
    // again inside its own conversion must not be converted again. Begin
    // answers false for an object already under way.
    bool BeginConverting(const PDF::Object* object) { return m_converting.insert(object).second; }
    void EndConverting(const PDF::Object* object) { m_converting.erase(object); }
    bool IsConverting(const PDF::Object* object) const { return m_converting.count(object) != 0; }
    // Whether some resource's conversion is under way: content met inside
    // it may come out otherwise (uses of that resource are dropped).
    bool IsConvertingResources() const { return !m_converting.empty(); }

    // True the first time it is asked about the object: a fault of a shared
    // resource is warned about once per import, not at every use.
    bool FirstWarning(const PDF::Object* object) { return m_warned.insert(object).second; }

private:
    std::shared_ptr<Design> m_design;
    GraphicsState m_graphicsState;
    std::shared_ptr<Path> m_currentPath;
    std::shared_ptr<Text> m_currentText;
    bool m_inText = false;
    std::map<std::shared_ptr<PDF::Object>, std::shared_ptr<Font>> m_fonts;
    std::unordered_map<std::shared_ptr<PDF::Object>, std::shared_ptr<Function>> m_functions;
    std::unordered_map<std::shared_ptr<PDF::Object>, std::shared_ptr<RasterImage>> m_images;
    std::shared_ptr<ColorManager> m_colorManager;
    std::shared_ptr<FontManager> m_fontManager;
    std::shared_ptr<PDF::Document> m_document;
    PDF::IResourceProvider* m_resourceProvider = nullptr;
    std::deque<GraphicsState> m_graphicsStates;
    std::deque<MarkedContent> m_markedContents;
    std::list<std::shared_ptr<DesignGroup>> m_groups;
    std::unordered_set<const PDF::Object*> m_converting;
    std::unordered_set<const PDF::Object*> m_warned;
    int m_alternatesMode = 1;
    bool m_convertTextToDivs = false;
    Placements m_placements;
    FormPlacements m_formPlacements;
    SharedStyles m_sharedStyles;
};

} // namespace ConverterFromPDF
} // namespace ZRN
