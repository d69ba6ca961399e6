#pragma once

#include "imaging/Converter/Tsvg/From/SharedPathStyles.h"
#include "imaging/Converter/Tsvg/From/TsvgResources.h"
#include "imaging/Objects/Text/ITextResolveContext.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace ZRN {

class ColorManager;
class Design;
class DesignGroup;
class FontManager;

namespace ConverterFromTSVG {

// The state of one template import, shared by its readers through a pointer:
// the design being built and its managers, the page being read, the open
// groups, the flags that steer the readers and the import's resources. Text
// met during the import resolves its fonts, colours and variables here.
class Context : public ITextResolveContext {
public:
    Context();
    // The resources look colours up in the parent's when they miss; nothing
    // else is taken from the parent, which must outlive this context.
    explicit Context(const Context* parent);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    virtual ~Context();

    // Print flag set and no display-only layer open.
    bool IsPrintable() override;
    bool ResolveVariables() override;
    // "variable" for an unknown or empty variable.
    icu::UnicodeString GetVariableValue(const icu::UnicodeString& name) override;
    // The resource identifier of the font the resources find.
    std::string GetFontName(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                            bool mayIgnoreBold) override;
    // The own manager, else the design's, else none.
    std::shared_ptr<ColorManager> GetColorManager() override;
    std::shared_ptr<FontManager> GetFontManager() override;
    // The library colour at full tint. "Can't create color by index (null
    // colorspace)", "Can't create color by name (empty name)", "Can't create
    // color by name (null colorspace)".
    ColorInstance GetColorByIndex(int index) override;
    ColorInstance GetColorByName(const std::string& name) override;

    // The group becomes the current one, innermost last.
    void PushGroup(const std::shared_ptr<DesignGroup>& group);
    // "Empty groups stack".
    void PopGroup();
    const std::shared_ptr<DesignGroup>& GetCurrentGroup() const { return m_currentGroup; }
    size_t GetGroupDepth() const { return m_groups.size(); }

    const std::shared_ptr<Design>& GetDesign() const { return m_design; }
    void SetDesign(const std::shared_ptr<Design>& design) { m_design = design; }
    void SetPageSize(float width, float height);
    float GetPageHeight() const { return m_pageHeight; }
    void SetPageScale(float scale) { m_pageScale = scale; }
    float GetPageScale() const { return m_pageScale; }
    void SetPageFlag(int flag) { m_pageFlag = flag; }
    int GetPageFlag() const { return m_pageFlag; }
    // 2 PDF, 1 EPS, 0 TIFF; PDF until a page says otherwise.
    void SetOutputKind(int kind) { m_outputKind = kind; }
    int GetOutputKind() const { return m_outputKind; }
    void SetBasePath(const std::u16string& path) { m_basePath = path; }
    const std::u16string& GetBasePath() const { return m_basePath; }
    // The per-run temporary folder unless one is set.
    std::u16string GetImageDirectory() const;
    std::u16string GetFontDirectory() const;
    void SetDisplayOnly(bool displayOnly) { m_displayOnly = displayOnly; }
    bool IsDisplayOnly() const { return m_displayOnly; }
    void SetLoadImageFiles(bool load) { m_loadImageFiles = load; }
    bool IsLoadImageFiles() const { return m_loadImageFiles; }
    void SetInPattern(bool inPattern) { m_inPattern = inPattern; }
    bool IsInPattern() const { return m_inPattern; }
    void SetPlacedDesign(bool placed) { m_placedDesign = placed; }
    bool IsPlacedDesign() const { return m_placedDesign; }
    void SetPrintable(bool print) { m_print = print; }
    void SetResolveVariables(bool resolve) { m_resolveVariables = resolve; }
    void SetImportFlag(bool import) { m_import = import; }
    bool GetImportFlag() const { return m_import; }
    void SetColorManager(const std::shared_ptr<ColorManager>& manager) { m_colorManager = manager; }
    // The resources consult the manager for fonts too.
    void SetFontManager(const std::shared_ptr<FontManager>& manager);
    void SetColorIndexMap(const std::map<int, int>& map) { m_colorIndexMap = map; }
    const std::map<int, int>& GetColorIndexMap() const { return m_colorIndexMap; }
    // How many placed templates enclose this one: 0 for a template loaded
    // itself, one more for each derived context.
    int GetNestingDepth() const { return m_nestingDepth; }
    TsvgResources& GetResources() { return m_resources; }
    const TsvgResources& GetResources() const { return m_resources; }
    SharedPathStyles& GetSharedPathStyles() { return m_sharedPathStyles; }

    // Elements whose readers are still to come: each name is noted when met
    // and named once per document by LogSkipped.
    void NoteSkipped(const std::string& elementName) { m_skipped.insert(elementName); }
    void LogSkipped();

private:
    ColorInstance fullTintOf(const TsvgResources::ColorResource& color, const char* nullSpaceMessage);

    std::shared_ptr<Design> m_design;
    std::shared_ptr<DesignGroup> m_currentGroup;
    std::deque<std::shared_ptr<DesignGroup>> m_groups;
    float m_pageWidth = 0;
    float m_pageHeight = 0;
    float m_pageScale = 1.0f;
    int m_pageFlag = 1;
    int m_outputKind = 2;
    std::u16string m_basePath;
    std::u16string m_imageDirectory;
    std::u16string m_fontDirectory;
    bool m_displayOnly = false;
    bool m_loadImageFiles = false;
    bool m_inPattern = false;
    bool m_placedDesign = false;
    bool m_print = false;
    bool m_resolveVariables = true;
    bool m_import = false;
    std::shared_ptr<ColorManager> m_colorManager;
    std::shared_ptr<FontManager> m_fontManager;
    std::map<int, int> m_colorIndexMap;
    TsvgResources m_resources;
    SharedPathStyles m_sharedPathStyles;
    std::set<std::string> m_skipped;
    int m_nestingDepth = 0;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
