#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZRN {

class ColorSpace;
class Object;
class Pattern;
class Shading;

// The look-up tables of one colour manager's lists: for every key, the
// position of the first entry that has it, as a scan from the front would
// find it. Keys are identifiers, names and colorant names, which setters can
// change after registration. Each table therefore replays the identifier
// resets recorded since it last looked (ResourceIDResets) and keys again the
// entries that depend on a reset object, so a changed key answers and a
// stale one never does; a table too far behind, or whose list was replaced,
// starts over.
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
    // Positions in a list, the first kept apart: most keys have only one,
    // which then costs no allocation of its own.
    struct Positions {
        size_t first = None;
        std::vector<size_t> more; // ascending, all after `first`

        void Add(size_t position);
        // False when no position is left.
        bool Remove(size_t position);
    };

    // Key to the positions that have it.
    template <class Key>
    class Table {
    public:
        size_t First(const Key& key) const;
        void Add(const Key& key, size_t position);
        void Remove(const Key& key, size_t position);
        void Clear() { m_positions.clear(); }

    private:
        std::unordered_map<Key, Positions> m_positions;
    };

    // The keys one entry was filed under. Absent keys are not filed.
    struct SpaceKeys {
        std::string id;
        bool named = false;
        std::string name;
        int index = 0;
        bool separation = false;
        std::string colorant;
    };
    struct PatternKeys {
        std::string id;
        const Object* shading = nullptr;
        std::string shadingId;
    };

    // What one list's tables have read: the list up to `indexed`, the reset
    // log up to `resets`; `owners` gives the positions whose keys depend on
    // an object (the entry itself, and a shading pattern's shading).
    struct Section {
        bool valid = false;
        size_t indexed = 0;
        uint64_t resets = 0;
        std::unordered_map<const Object*, Positions> owners;

        // True when the tables must be built from the front.
        bool StartOver(size_t listSize);
        void Own(const Object* owner, size_t position);
        void Disown(const Object* owner, size_t position);
        // The positions depending on resets not yet replayed, once each.
        std::vector<size_t> Replay();
    };

    void syncSpaces(const ColorSpaces& spaces);
    void syncShadings(const Shadings& shadings);
    void syncPatterns(const Patterns& patterns);
    void fileSpace(const ColorSpaces& spaces, size_t position, bool again);
    void fileShading(const Shadings& shadings, size_t position, bool again);
    void filePattern(const Patterns& patterns, size_t position, bool again);

    Section m_spaces;
    std::vector<SpaceKeys> m_spaceKeys;
    Table<std::string> m_spaceIds;
    Table<std::string> m_namedNames;
    Table<int> m_namedIndexes;
    Table<std::string> m_colorants;

    Section m_shadings;
    std::vector<std::string> m_shadingKeys;
    Table<std::string> m_shadingIds;

    Section m_patterns;
    std::vector<PatternKeys> m_patternKeys;
    Table<std::string> m_patternIds;
    Table<std::string> m_patternShadingIds;
};

} // namespace ZRN
