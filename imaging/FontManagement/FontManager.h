#pragma once

#include "imaging/FontManagement/FontAlias.h"
#include "imaging/Objects/BaseObject.h"

#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class Font;

// The registry of fonts. A document's manager is a child of the process-wide
// one, which holds the fonts of the font directory, and falls back to it in
// lookups. Family names compare without regard to ASCII case.
class FontManager : public BaseObject {
public:
    FontManager() = default;
    // Releases the process-wide layout manager, made again on its next use.
    ~FontManager() override;
    static std::shared_ptr<FontManager> Create();
    // A manager that falls back to the parent; a non-empty parent counts the
    // new manager among its children.
    static std::shared_ptr<FontManager> Create(const std::shared_ptr<FontManager>& parent);

    void Apply(BaseObjectsProcessor& processor) override;
    // The copy has this manager's parent, when that still exists.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Fonts are shared with the source, not cloned; aliases are copied;
    // parent and children stay.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // False, silently, when a font of the same identifier is known here or
    // in an ancestor. Throws "FontManager: Can't add null font".
    bool AddFont(const std::shared_ptr<Font>& font);
    // A system font of the files (UTF-8 paths), not added. A non-empty
    // identifier, or any with computeIdentifier false, becomes the font's
    // identifier exactly.
    std::shared_ptr<Font> LoadFont(const std::vector<std::string>& files, const std::string& identifier,
                                   bool computeIdentifier);
    // Loads and adds the font; when its own family or style differ from the
    // ones given, an alias from those leads to it.
    bool AddFontWithStyles(const std::vector<std::string>& files, const std::string& family, bool italic, bool bold,
                           const std::string& identifier, bool computeIdentifier);
    // An alias equal to one known (name without regard to case) adds
    // nothing; one with another target is added behind it.
    void AddFontAlias(const std::string& name, bool italic, bool bold, const std::string& target);
    // Every font file of the folder, not of its sub-folders: TTF, OTF, TTC,
    // and PFB with its metrics (base name + ".PFM", ".pfm", ".AFM", ".afm",
    // else in a "PFM" or "pfm" sub-folder; else none). A file that fails is
    // logged and passed over. The folder is listed now; its fonts are opened
    // when the manager's fonts are first looked at (most jobs never need
    // them), in the folder's order and before any font added later.
    void LoadFontDirectory(const std::string& directory);
    // The files the folder walk loads as one font for this file: the file,
    // for a PFB its metrics too; empty for any other kind of file.
    static std::vector<std::string> FontFilesOf(const std::string& path);
    // The CMap folder and the glyph list "AdobeGlyphList.txt" in it; a
    // missing list is logged ("Can't open glyph list [%s]") and the run goes
    // on without glyph names.
    void InitTables(const std::string& directory);

    // The parent's default font, else the first font.
    std::shared_ptr<Font> GetDefaultFont();
    // By PostScript name, exactly; an embeddable font before one that is not.
    std::shared_ptr<Font> GetFontByName(const std::string& name, bool askParentFirst);
    std::shared_ptr<Font> GetFontByID(const std::string& identifier);
    // Aliases first, then fonts, exact styles first, then relaxed as allowed;
    // the parent first or last as parentFirst says.
    std::shared_ptr<Font> GetFontByStyles(const std::string& family, bool bold, bool italic, bool mayIgnoreBold,
                                          bool mayIgnoreItalic, bool parentFirst);

    const std::vector<std::shared_ptr<Font>>& GetFonts();
    const std::vector<FontAlias>& GetAliases() const { return m_aliases; }

private:
    void addChild(const std::shared_ptr<FontManager>& child);
    bool addFontFromFiles(const std::vector<std::string>& files, const std::string& identifier,
                          bool computeIdentifier);
    // Opens the fonts the folder walks listed and adds them.
    void loadListedFonts();
    // Whether a font here or in an ancestor has the font's identifier.
    bool hasSameIdentifier(const std::shared_ptr<Font>& font);
    template <class Matches>
    std::shared_ptr<Font> byAliases(Matches matches, const std::string& family, bool logMissing, bool bold,
                                    bool italic);
    template <class Matches>
    std::shared_ptr<Font> byFonts(Matches matches);

    std::weak_ptr<FontManager> m_parent;
    std::vector<std::weak_ptr<FontManager>> m_children;
    std::vector<std::shared_ptr<Font>> m_fonts;
    // The font files of walked folders not opened yet, in folder order.
    std::vector<std::vector<std::string>> m_listedFonts;
    std::vector<FontAlias> m_aliases;
    std::string m_defaultFontName;
};

} // namespace ZRN
