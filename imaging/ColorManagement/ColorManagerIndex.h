#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZRN {

class ColorSpace;
class Pattern;
class Shading;

// The look-up tables of one colour manager's lists: for every key, the
// position of the first entry that has it, as a scan from the front would
// find it. Keys are identifiers, names and colorant names, which setters can
// change after registration; each table is therefore built again whenever an
// identifier anywhere has been dropped since it was built, or when its list
// was replaced, and a key never answers for an entry that no longer has it.
class ColorManagerIndex {
public:
    static constexpr size_t None = size_t(-1);

    using ColorSpaces = std::vector<std::shared_ptr<ColorSpace>>;
    using Shadings = std::vector<std::shared_ptr<Shading>>;
    using Patterns = std::vector<std::shared_ptr<Pattern>>;

    // The lists were replaced: every table is built again at its next use.
    void Invalidate();

    // Positions in the lists, or None. Each brings its table up to date with
    // the list first; entries appended since the last use are added.
    size_t FindColorSpace(const ColorSpaces& spaces, const std::string& id);
    size_t FindDesignNamed(const ColorSpaces& spaces, const std::string& name);
    size_t FindDesignNamed(const ColorSpaces& spaces, int index);
    size_t FindSeparation(const ColorSpaces& spaces, const std::string& colorantName);
    size_t FindShading(const Shadings& shadings, const std::string& id);
    size_t FindPattern(const Patterns& patterns, const std::string& id);
    size_t FindShadingPattern(const Patterns& patterns, const std::string& shadingId);

private:
    // How far a table has read its list, and at which count of dropped
    // identifiers; a table behind the count starts again from the front.
    struct Stamp {
        size_t indexed = 0;
        uint64_t resets = 0;
        bool valid = false;
    };
    template <class Key>
    using Table = std::unordered_map<Key, size_t>;

    void syncSpaces(const ColorSpaces& spaces);
    void syncShadings(const Shadings& shadings);
    void syncPatterns(const Patterns& patterns);
    static bool startOver(Stamp& stamp, size_t listSize);

    Stamp m_spacesStamp;
    Table<std::string> m_spaceIds;
    Table<std::string> m_namedNames;
    Table<int> m_namedIndexes;
    Table<std::string> m_colorants;

    Stamp m_shadingsStamp;
    Table<std::string> m_shadingIds;

    Stamp m_patternsStamp;
    Table<std::string> m_patternIds;
    Table<std::string> m_patternShadingIds;
};

} // namespace ZRN
