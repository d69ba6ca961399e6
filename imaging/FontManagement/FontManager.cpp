/*
 * Keeps fonts in a tree of managers and finds them by name, identifier, or family and style. A
 * folder walk only lists file groups in m_listedFonts; loadListedFonts opens them when a call
 * first needs the fonts, so a method that reads m_fonts has to consider it first. New fonts are
 * checked for an equal identifier here and up through the parents, and lookups that miss also go
 * on to the parent. Parent and child links are both weak, so whoever creates a manager must keep
 * it alive. The order of fonts and aliases matters, because searches return the first match.
 */
#include "imaging/FontManagement/FontManager.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "imaging/FontManagement/CMapCache.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/GlyphList.h"
#include "imaging/FontManagement/LayoutManager.h"
#include "imaging/FontManagement/SystemFont.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <boost/filesystem.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace ZRN {

namespace {

// Changes ASCII letters only and ignores the locale, so other bytes, such as those of accented
// letters in UTF-8, must match exactly.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upper);
    return text;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upper(x) == upper(y);
           });
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool pathExists(const std::string& path) {
    boost::system::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as missing.
    return boost::filesystem::exists(path, error) && !error;
}

// The metrics file of a Type 1 program: case-sensitive file systems need the
// usual spellings tried one by one.
std::string metricsFileOf(const std::string& directory, const std::string& baseName) {
    // For "Foo" this tries Foo.PFM, Foo.pfm, Foo.AFM and Foo.afm beside the program, so a PFM wins
    // over an AFM. Only then are the PFM and pfm subfolders searched, and those for PFM files
    // alone.
    for (const char* extension : {".PFM", ".pfm", ".AFM", ".afm"}) {
        std::string path = CommonUtils::File::CombinePath(directory, baseName + extension);
        if (isRegularFile(path))
            return path;
    }
    for (const char* folder : {"PFM", "pfm"}) {
        for (const char* extension : {".PFM", ".pfm"}) {
            std::string path =
                CommonUtils::File::CombinePath(CommonUtils::File::CombinePath(directory, folder), baseName + extension);
            if (isRegularFile(path))
                return path;
        }
    }
    return std::string();
}

// A font read from files is known by "_" and the 32-digit digest of their
// bytes. An identifier of another shape is none of theirs: looking for it
// needs neither their files read nor a walked folder's fonts opened.
bool mayBeFileDigest(const std::string& identifier) {
    // 33 is the underscore plus 32 digits. Only the shape is tested, not whether the rest are
    // digits, so true means no more than "possible".
    return identifier.size() == 33 && identifier[0] == '_';
}

// Whether the font has the identifier, reading no font file for an
// identifier that cannot be a file digest.
bool identifiedBy(Font& font, const std::string& identifier) {
    if (!mayBeFileDigest(identifier)) {
        const SystemFont* system = dynamic_cast<const SystemFont*>(&font);
        // Asking this font for its identifier would read its files, and the result would have the
        // digest shape that the wanted identifier lacks.
        if (system && !system->HasGlobalResourceID())
            return false;
    }
    return font.GetGlobalResourceID() == identifier;
}

} // namespace

FontManager::~FontManager() {
    LayoutManager::ReleaseInstance();
}

std::shared_ptr<FontManager> FontManager::Create() {
    VYT_TRY {
        return std::make_shared<FontManager>();
    }
    VYT_CATCH
}

// The parent gets only a weak entry for the new manager, so the returned pointer is what keeps the
// child alive. A null parent makes a root.
std::shared_ptr<FontManager> FontManager::Create(const std::shared_ptr<FontManager>& parent) {
    VYT_TRY {
        std::shared_ptr<FontManager> manager = Create();
        manager->m_parent = parent;
        if (parent)
            parent->addChild(manager);
        return manager;
    }
    VYT_CATCH
}

// Expired entries are dropped on each call, so children that come and go do not make the list
// grow. A null child does just this cleanup.
void FontManager::addChild(const std::shared_ptr<FontManager>& child) {
    VYT_TRY {
        m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                        [](const std::weak_ptr<FontManager>& entry) { return entry.expired(); }),
                         m_children.end());
        if (child)
            m_children.push_back(child);
    }
    VYT_CATCH
}

// Listed fonts are opened first so that the processor sees them. When Enter refuses, neither fonts
// nor children are visited and Leave is not called. Both loops walk the live lists, so a processor
// must not add fonts or children meanwhile.
void FontManager::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        loadListedFonts();
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<Font>& font : m_fonts)
            font->Apply(processor);
        for (const std::weak_ptr<FontManager>& child : m_children) {
            if (std::shared_ptr<FontManager> manager = child.lock())
                manager->Apply(processor);
        }
        processor.Leave(*this);
    }
    VYT_CATCH
}

// The copy joins the same parent as a sibling of this manager, or becomes a root when the parent
// is gone. Children are not copied.
std::shared_ptr<BaseObject> FontManager::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<FontManager> copy = Create(m_parent.lock());
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// Fonts are copied as pointers whatever share says, so both managers hand out the same objects,
// and a size set through one shows through the other.
void FontManager::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const FontManager* other = dynamic_cast<const FontManager*>(source);
        if (!other || other == this)
            return;
        // The fonts are shared, so the source opens its listed ones first.
        const_cast<FontManager*>(other)->loadListedFonts();
        m_defaultFontName = other->m_defaultFontName;
        m_fonts = other->m_fonts;
        m_aliases = other->m_aliases;
    }
    VYT_CATCH
}

// Opening the listed fonts first keeps them ahead of the new one, both in search order and when
// duplicates are decided. False means that a font with the same identifier is already here or in a
// parent, and this one is not stored.
bool FontManager::AddFont(const std::shared_ptr<Font>& font) {
    VYT_TRY {
        if (!font)
            VYT_THROW("FontManager: Can't add null font");
        loadListedFonts();
        if (hasSameIdentifier(font))
            return false;
        LOG_TRACE("Add Font [%s] [%s] type %i can be embedded %i", font->GetName().c_str(),
                  font->GetFamilyName().c_str(), font->GetType(), font->CanBeEmbedded() ? 1 : 0);
        m_fonts.push_back(font);
        return true;
    }
    VYT_CATCH
}

// Does not add the font to the manager. The identifier is left to be computed from the files only
// when none is given and computeIdentifier is true; otherwise the given value is set, even if
// empty.
std::shared_ptr<Font> FontManager::LoadFont(const std::vector<std::string>& files, const std::string& identifier,
                                            bool computeIdentifier) {
    VYT_TRY {
        if (files.empty())
            VYT_THROW("FontManager: Empty font files list");
        std::shared_ptr<SystemFont> font = SystemFont::Create(files);
        if (!identifier.empty() || !computeIdentifier)
            font->SetGlobalResourceID(identifier);
        return font;
    }
    VYT_CATCH
}

// A font whose identifier is already known needs just a lookup, which climbs to the parents by
// itself; an empty identifier matches nothing there. The longer path below puts off reading files
// for a digest.
bool FontManager::hasSameIdentifier(const std::shared_ptr<Font>& font) {
    VYT_TRY {
        SystemFont* system = dynamic_cast<SystemFont*>(font.get());
        if (!system || system->HasGlobalResourceID())
            return GetFontByID(font->GetGlobalResourceID()) != nullptr;
        // The digest of a font's files is read only when a font of the same
        // length, or one known by a digest already, might share it: a folder
        // walk reads no file for that. A font with a file missing has its
        // digest read now, which logs the file as the walk always did.
        if (system->HasMissingFile())
            system->GetGlobalResourceID();
        loadListedFonts();
        for (const std::shared_ptr<Font>& other : m_fonts) {
            SystemFont* otherSystem = dynamic_cast<SystemFont*>(other.get());
            // Files of 40000 and 52000 bytes cannot have equal digests, so a font not yet digested
            // is ruled out by length. A font with a known identifier is compared only if that has
            // the digest shape.
            const bool mayShare = otherSystem && !otherSystem->HasGlobalResourceID()
                                      ? otherSystem->GetFilesLength() == system->GetFilesLength()
                                      : mayBeFileDigest(other->GetGlobalResourceID());
            if (mayShare && other->GetGlobalResourceID() == font->GetGlobalResourceID())
                return true;
        }
        if (std::shared_ptr<FontManager> parent = m_parent.lock())
            return parent->hasSameIdentifier(font);
        return false;
    }
    VYT_CATCH
}

bool FontManager::addFontFromFiles(const std::vector<std::string>& files, const std::string& identifier,
                                   bool computeIdentifier) {
    VYT_TRY {
        return AddFont(LoadFont(files, identifier, computeIdentifier));
    }
    VYT_CATCH
}

// If the files call themselves "Foo Sans" regular but the caller asks for "Foo" bold, an alias
// from "Foo" bold to the font's own name is added, and GetFontByStyles can find it. The alias
// stays even when AddFont reports a duplicate, since it leads by name to whichever font is held.
bool FontManager::AddFontWithStyles(const std::vector<std::string>& files, const std::string& family, bool italic,
                                    bool bold, const std::string& identifier, bool computeIdentifier) {
    VYT_TRY {
        std::shared_ptr<Font> font = LoadFont(files, identifier, computeIdentifier);
        LOG_TRACE("in : [%s] b=%i i=%i", family.c_str(), bold ? 1 : 0, italic ? 1 : 0);
        LOG_TRACE("Font : [%s] b=%i i=%i", font->GetFamilyName().c_str(), font->IsBold() ? 1 : 0,
                  font->IsItalic() ? 1 : 0);
        if (!sameIgnoringCase(font->GetFamilyName(), family) || font->IsItalic() != italic || font->IsBold() != bold)
            AddFontAlias(family, italic, bold, font->GetName());
        return AddFont(font);
    }
    VYT_CATCH
}

// Italic comes before bold here, while the FontAlias constructor and GetFontByStyles take bold
// first. Both are bool, so swapped arguments compile without complaint.
void FontManager::AddFontAlias(const std::string& name, bool italic, bool bold, const std::string& target) {
    VYT_TRY {
        for (const FontAlias& alias : m_aliases) {
            if (!sameIgnoringCase(alias.name, name) || alias.bold != bold || alias.italic != italic)
                continue;
            if (alias.target == target)
                return;
            // A second target for the same name and style is logged but still added. Lookups try
            // aliases in order, so it serves only when the earlier target cannot be found.
            LOG_TRACE("There already exist the same [%s, italic=%i, bold=%i] -> [%s]", name.c_str(), italic ? 1 : 0,
                      bold ? 1 : 0, alias.target.c_str());
        }
        LOG_TRACE("Add font alias [%s, italic=%i, bold=%i] -> [%s]", name.c_str(), italic ? 1 : 0, bold ? 1 : 0,
                  target.c_str());
        m_aliases.emplace_back(name, bold, italic, target);
    }
    VYT_CATCH
}

// Lists the fonts of one folder, without its subfolders and without opening them. Entries come in
// no guaranteed order, and that order later decides which of two equally named fonts is found
// first.
void FontManager::LoadFontDirectory(const std::string& directory) {
    VYT_TRY {
        if (directory.empty())
            VYT_THROW("FontManager: Null or empty font directory name");
        if (!pathExists(directory))
            throw CommonUtils::Exception("FontManager: Invalid font directory name");
        for (const boost::filesystem::directory_entry& entry : boost::filesystem::directory_iterator(directory)) {
            // Caught for each entry, so one bad entry does not end the walk.
            try {
                boost::system::error_code error;
                if (boost::filesystem::is_directory(entry.path(), error))
                    continue;
                std::vector<std::string> files = FontFilesOf(entry.path().string());
                if (!files.empty())
                    m_listedFonts.push_back(std::move(files));
            } catch (const std::exception& e) {
                LOG_ERROR("Exception: %s", e.what());
            } catch (...) {
                LOG_ERROR("Unknown exception");
            }
        }
    }
    VYT_CATCH
}

void FontManager::loadListedFonts() {
    VYT_TRY {
        if (m_listedFonts.empty())
            return;
        // Taken out first: adding a font looks at the fonts again.
        std::vector<std::vector<std::string>> listed;
        listed.swap(m_listedFonts);
        // A font that fails is logged as the folder walk logged it.
        const char* const walk = "ZRN::FontManager::LoadFontDirectory";
        for (const std::vector<std::string>& files : listed) {
            // A failing font is skipped and the rest go on. The list was emptied above, so the
            // failed files are not tried again.
            try {
                addFontFromFiles(files, std::string(), true);
            } catch (const std::exception& e) {
                CommonUtils::Log::Error(__FILE__, __LINE__, walk, "Exception: %s", e.what());
            } catch (...) {
                CommonUtils::Log::Error(__FILE__, __LINE__, walk, "Unknown exception");
            }
        }
    }
    VYT_CATCH
}

// Returns the live list, not a copy: a later AddFont shows in it and may invalidate iterators.
const std::vector<std::shared_ptr<Font>>& FontManager::GetFonts() {
    VYT_TRY {
        loadListedFonts();
        return m_fonts;
    }
    VYT_CATCH
}

// The last dot decides, in any letter case: "a.b.ttf" is a TTF, "README" gives an empty list. A
// PFB gives two entries, the second empty when no metrics file is found.
std::vector<std::string> FontManager::FontFilesOf(const std::string& path) {
    VYT_TRY {
        const boost::filesystem::path file(path);
        const std::string fileName = file.filename().string();
        const size_t dot = fileName.rfind('.');
        if (dot == std::string::npos)
            return {};
        const std::string extension = upperCased(fileName.substr(dot + 1));
        if (extension == "PFB") {
            // A bare "Foo.pfb" has no parent path, so its metrics are looked for in the current
            // directory.
            const std::string directory = file.has_parent_path() ? file.parent_path().string() : std::string(".");
            return {path, metricsFileOf(directory, fileName.substr(0, dot))};
        }
        if (extension == "TTF" || extension == "OTF" || extension == "TTC")
            return {path};
        return {};
    }
    VYT_CATCH
}

void FontManager::InitTables(const std::string& directory) {
    VYT_TRY {
        if (directory.empty())
            VYT_THROW("FontManager: Null or empty tables directory name");
        if (!pathExists(directory))
            VYT_THROW("FontManager: Invalid tables directory name");
        CMapCache::SetDirectory(directory);
        std::string path = CommonUtils::File::CombinePath(directory, "AdobeGlyphList.txt");
        // Opened now, so that a missing list is reported at start-up; read at
        // its first use.
        std::ifstream stream(path);
        if (!stream) {
            LOG_ERROR("Can't open glyph list [%s]", path.c_str());
            // A missing glyph list is not fatal, and the CMap directory set above stays in force.
            return;
        }
        GlyphList::LoadFileLater(path);
    }
    VYT_CATCH
}

// A named default is looked up here and then in the parents; if nobody has it the result is null,
// with no fallback to another font. Without a name the parent decides, so only a manager without a
// living parent offers its first font.
std::shared_ptr<Font> FontManager::GetDefaultFont() {
    VYT_TRY {
        loadListedFonts();
        if (!m_defaultFontName.empty())
            return GetFontByName(m_defaultFontName, false);
        if (std::shared_ptr<FontManager> parent = m_parent.lock())
            return parent->GetDefaultFont();
        return m_fonts.empty() ? std::shared_ptr<Font>() : m_fonts.front();
    }
    VYT_CATCH
}

// The name must match exactly, case included. Among equal names an embeddable font wins: with a
// non-embeddable "X" before an embeddable "X", the second is returned. A non-embeddable match here
// still comes before anything in a parent asked last.
std::shared_ptr<Font> FontManager::GetFontByName(const std::string& name, bool askParentFirst) {
    VYT_TRY {
        if (name.empty())
            return nullptr;
        loadListedFonts();
        std::shared_ptr<FontManager> parent = m_parent.lock();
        if (askParentFirst && parent) {
            // The parent is asked with false, so it searches its own fonts before going further
            // up.
            if (std::shared_ptr<Font> found = parent->GetFontByName(name, false))
                return found;
        }
        std::shared_ptr<Font> firstMatch;
        for (const std::shared_ptr<Font>& font : m_fonts) {
            if (font->GetName() != name)
                continue;
            if (font->CanBeEmbedded())
                return font;
            if (!firstMatch)
                firstMatch = font;
        }
        if (firstMatch)
            return firstMatch;
        if (!askParentFirst && parent)
            return parent->GetFontByName(name, false);
        return nullptr;
    }
    VYT_CATCH
}

// Listed fonts are added without a given identifier and are known only by their digest, so they
// are opened just when the wanted identifier could be one.
std::shared_ptr<Font> FontManager::GetFontByID(const std::string& identifier) {
    VYT_TRY {
        if (identifier.empty())
            return nullptr;
        if (mayBeFileDigest(identifier))
            loadListedFonts();
        for (const std::shared_ptr<Font>& font : m_fonts) {
            if (identifiedBy(*font, identifier))
                return font;
        }
        if (std::shared_ptr<FontManager> parent = m_parent.lock())
            return parent->GetFontByID(identifier);
        return nullptr;
    }
    VYT_CATCH
}

// The caller's test judges only the alias's style flags; bold and italic are passed for the log.
// An alias whose target is found neither here nor in a parent is passed over and the next one
// tried.
template <class Matches>
std::shared_ptr<Font> FontManager::byAliases(Matches matches, const std::string& family, bool logMissing, bool bold,
                                             bool italic) {
    for (const FontAlias& alias : m_aliases) {
        if (!sameIgnoringCase(alias.name, family) || !matches(alias.bold, alias.italic))
            continue;
        if (std::shared_ptr<Font> font = GetFontByName(alias.target, false))
            return font;
        if (logMissing)
            LOG_ERROR("Can't find aliased font [%s] from [%s][%i,%i]", alias.target.c_str(), family.c_str(),
                      bold ? 1 : 0, italic ? 1 : 0);
    }
    return nullptr;
}

// Searches this manager alone, and relies on the caller to have opened the listed fonts.
template <class Matches>
std::shared_ptr<Font> FontManager::byFonts(Matches matches) {
    for (const std::shared_ptr<Font>& font : m_fonts) {
        if (matches(*font))
            return font;
    }
    return nullptr;
}

// Goes from strict to loose: exact aliases, exact fonts, then whatever the two mayIgnore flags
// permit. With parentFirst the parent is asked right after the exact aliases; otherwise it comes
// last, so a loose match here beats an exact one there.
std::shared_ptr<Font> FontManager::GetFontByStyles(const std::string& family, bool bold, bool italic,
                                                   bool mayIgnoreBold, bool mayIgnoreItalic, bool parentFirst) {
    VYT_TRY {
        if (family.empty())
            return nullptr;
        loadListedFonts();
        std::shared_ptr<FontManager> parent = m_parent.lock();
        auto sameFamily = [&](Font& font) { return sameIgnoringCase(font.GetFamilyName(), family); };
        std::shared_ptr<Font> found;

        if ((found = byAliases([&](bool b, bool i) { return b == bold && i == italic; }, family, true, bold, italic)))
            return found;
        if (parentFirst && parent) {
            // The parent receives the same mayIgnore flags, so its loose match is returned before
            // this manager's own fonts are looked at.
            if ((found = parent->GetFontByStyles(family, bold, italic, mayIgnoreBold, mayIgnoreItalic, true)))
                return found;
        }
        if ((found = byFonts(
                 [&](Font& font) { return sameFamily(font) && font.IsBold() == bold && font.IsItalic() == italic; })))
            return found;
        if (mayIgnoreBold) {
            // Looser passes do not log missing targets, so an alias already reported by the exact
            // pass is not reported again.
            if ((found = byAliases([&](bool, bool i) { return i == italic; }, family, false, bold, italic)))
                return found;
            // Comes before the italic-keeping font search. Asked for "Foo" bold italic with both
            // flags set, an alias from "Foo" regular wins over an own "Foo" that is italic but not
            // bold.
            if (mayIgnoreItalic && (found = byAliases([](bool, bool) { return true; }, family, false, bold, italic)))
                return found;
            if ((found = byFonts([&](Font& font) { return sameFamily(font) && font.IsItalic() == italic; })))
                return found;
            // Last resort here: the first font of the family, whatever its style.
            if (mayIgnoreItalic && (found = byFonts(sameFamily)))
                return found;
        } else if (mayIgnoreItalic) {
            // Only italic may be dropped in this branch, so a bold request never gets a regular
            // font from this manager's own fonts.
            if ((found = byAliases([&](bool b, bool) { return b == bold; }, family, false, bold, italic)))
                return found;
            if ((found = byFonts([&](Font& font) { return sameFamily(font) && font.IsBold() == bold; })))
                return found;
        }
        if (!parentFirst && parent)
            return parent->GetFontByStyles(family, bold, italic, mayIgnoreBold, mayIgnoreItalic, false);
        return nullptr;
    }
    VYT_CATCH
}

} // namespace ZRN
