/*
 * Keeps hash tables over three lists in step with entries that are appended and with entries whose
 * identifiers or names change later. A look-up first synchronises the tables of its list: they are
 * cleared and built again, or the entries touched by logged resets are filed again, and then the
 * newly appended entries are filed. The keys an entry was last filed under are remembered by
 * position, so a change can take out exactly the old ones. Answers are positions, so they mean
 * something only for the list that was passed in.
 */
#include "imaging/ColorManagement/ColorManagerIndex.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/ResourceIDResets.h"

#include <algorithm>

namespace ZRN {

// Keeps the smallest position in `first` whatever the order of calls. Adding 5, 2 and 9 gives 5
// alone, then first 2 with more {5}, then more {5, 9}; adding 5 again changes nothing.
void ColorManagerIndex::Positions::Add(size_t position) {
    if (first == None) {
        first = position;
        return;
    }
    if (position == first)
        return;
    if (position < first)
        std::swap(position, first);
    // Entries are filed in list order, except when one is keyed again.
    if (more.empty() || more.back() < position) {
        more.push_back(position);
        return;
    }
    // The last element is not below the position here, so the search cannot reach the end and
    // reading its result is valid.
    auto at = std::lower_bound(more.begin(), more.end(), position);
    if (*at != position)
        more.insert(at, position);
}

// Taking out the first position promotes the next: from first 2 with more {5, 9}, removing 2
// leaves first 5 with more {9}. A position that is not held is ignored.
bool ColorManagerIndex::Positions::Remove(size_t position) {
    if (position == first) {
        if (more.empty()) {
            first = None;
            return false;
        }
        first = more.front();
        more.erase(more.begin());
        return true;
    }
    auto at = std::lower_bound(more.begin(), more.end(), position);
    if (at != more.end() && *at == position)
        more.erase(at);
    return true;
}

template <class Key>
size_t ColorManagerIndex::Table<Key>::First(const Key& key) const {
    // A plain find, because operator[] would leave an empty entry behind for every unknown key.
    auto found = m_positions.find(key);
    return found == m_positions.end() ? None : found->second.first;
}

template <class Key>
void ColorManagerIndex::Table<Key>::Add(const Key& key, size_t position) {
    m_positions[key].Add(position);
}

template <class Key>
void ColorManagerIndex::Table<Key>::Remove(const Key& key, size_t position) {
    // A key goes with its last position, so a key that is found has a real first position.
    auto found = m_positions.find(key);
    if (found != m_positions.end() && !found->second.Remove(position))
        m_positions.erase(found);
}

// Section holds only the owners, so on true the caller must clear its own tables and keys. A
// shorter list shows that it was replaced, but one at least as long passes this test and needs
// Invalidate. A lag of exactly Window resets is still replayed.
bool ColorManagerIndex::Section::StartOver(size_t listSize) {
    const uint64_t now = ResourceIDResets::Count();
    if (valid && indexed <= listSize && now - resets <= ResourceIDResets::Window)
        return false;
    valid = true;
    indexed = 0;
    resets = now;
    owners.clear();
    return true;
}

// A null owner is skipped, which lets callers pass the shading of a pattern that has none.
void ColorManagerIndex::Section::Own(const Object* owner, size_t position) {
    if (owner)
        owners[owner].Add(position);
}

void ColorManagerIndex::Section::Disown(const Object* owner, size_t position) {
    auto found = owners.find(owner);
    if (found != owners.end() && !found->second.Remove(position))
        owners.erase(found);
}

// Returns a copy of the positions because filing a pattern again may alter `owners` while the
// caller is still looping.
std::vector<size_t> ColorManagerIndex::Section::Replay() {
    std::vector<size_t> positions;
    const uint64_t now = ResourceIDResets::Count();
    // With `resets` at 10 and the count at 13, entries 10, 11 and 12 are read. The logged object
    // serves only as a key, and one that no entry depends on is passed over.
    for (uint64_t n = resets; n < now; ++n) {
        auto found = owners.find(ResourceIDResets::At(n));
        if (found != owners.end()) {
            positions.push_back(found->second.first);
            positions.insert(positions.end(), found->second.more.begin(), found->second.more.end());
        }
    }
    resets = now;
    // An object may be logged repeatedly, and a pattern may be reached through itself and its
    // shading; 4, 2, 4 becomes 2, 4.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Only lowers the flags; the old contents stay until the next synchronisation clears them.
void ColorManagerIndex::Invalidate() {
    m_spaces.valid = false;
    m_shadings.valid = false;
    m_patterns.valid = false;
}

// Reading keys computes identifiers but never drops one, so the reset log
// does not move while a table is brought up to date.
void ColorManagerIndex::fileSpace(const ColorSpaces& spaces, size_t position, bool again) {
    ColorSpace* space = spaces[position].get();
    // Empty entries are filed once and never change.
    if (!space) {
        // A blank record keeps the keys parallel to the list, though no table gets an entry.
        if (!again)
            m_spaceKeys.emplace_back();
        return;
    }
    SpaceKeys keys;
    keys.id = space->GetGlobalResourceID();
    if (const auto* named = dynamic_cast<const DesignNamedColorSpace*>(space)) {
        keys.named = true;
        keys.name = named->GetName();
        keys.index = named->GetIndex();
    }
    if (const auto* separation = dynamic_cast<const SeparationColorSpace*>(space)) {
        keys.separation = true;
        keys.colorant = separation->GetColorantName();
    }
    // Stays at its defaults on a first filing, so the removals below find nothing to do.
    SpaceKeys old;
    if (again)
        old = m_spaceKeys[position];
    if (!again || old.id != keys.id) {
        if (again)
            m_spaceIds.Remove(old.id, position);
        m_spaceIds.Add(keys.id, position);
    }
    // Name and index are filed again together. Removal must come first: if only the name changes
    // and the index stays 3, adding 3 and then removing it would lose the entry.
    if (!again || old.named != keys.named || old.name != keys.name || old.index != keys.index) {
        if (old.named) {
            m_namedNames.Remove(old.name, position);
            m_namedIndexes.Remove(old.index, position);
        }
        if (keys.named) {
            m_namedNames.Add(keys.name, position);
            m_namedIndexes.Add(keys.index, position);
        }
    }
    if (!again || old.separation != keys.separation || old.colorant != keys.colorant) {
        if (old.separation)
            m_colorants.Remove(old.colorant, position);
        if (keys.separation)
            m_colorants.Add(keys.colorant, position);
    }
    if (again) {
        m_spaceKeys[position] = std::move(keys);
    } else {
        // Appending lands at the right position only because new entries are filed in list order
        // without gaps.
        m_spaceKeys.push_back(std::move(keys));
        m_spaces.Own(space, position);
    }
}

void ColorManagerIndex::fileShading(const Shadings& shadings, size_t position, bool again) {
    Shading* shading = shadings[position].get();
    // Empty entries are filed once and never change.
    if (!shading) {
        if (!again)
            m_shadingKeys.emplace_back();
        return;
    }
    std::string id = shading->GetGlobalResourceID();
    if (again) {
        // A reset need not change the identifier; when it comes out the same, the tables are left
        // alone.
        if (m_shadingKeys[position] == id)
            return;
        m_shadingIds.Remove(m_shadingKeys[position], position);
        m_shadingIds.Add(id, position);
        m_shadingKeys[position] = std::move(id);
        return;
    }
    m_shadingIds.Add(id, position);
    m_shadingKeys.push_back(std::move(id));
    m_shadings.Own(shading, position);
}

void ColorManagerIndex::filePattern(const Patterns& patterns, size_t position, bool again) {
    Pattern* pattern = patterns[position].get();
    // Empty entries are filed once and never change.
    if (!pattern) {
        if (!again)
            m_patternKeys.emplace_back();
        return;
    }
    PatternKeys keys;
    keys.id = pattern->GetGlobalResourceID();
    // A shading pattern without a shading is filed under its own identifier only.
    if (const auto* shadingPattern = dynamic_cast<const ShadingPattern*>(pattern)) {
        if (Shading* shading = shadingPattern->GetShading().get()) {
            keys.shading = shading;
            keys.shadingId = shading->GetGlobalResourceID();
        }
    }
    PatternKeys old;
    if (again)
        old = m_patternKeys[position];
    if (!again || old.id != keys.id) {
        if (again)
            m_patternIds.Remove(old.id, position);
        m_patternIds.Add(keys.id, position);
    }
    if (!again || old.shading != keys.shading || old.shadingId != keys.shadingId) {
        if (old.shading)
            m_patternShadingIds.Remove(old.shadingId, position);
        if (keys.shading)
            m_patternShadingIds.Add(keys.shadingId, position);
    }
    // A pattern's key also changes with its shading's identifier.
    if (!again || old.shading != keys.shading) {
        // The former shading must let go of this position, or its later resets would keep causing
        // needless work here.
        if (old.shading)
            m_patterns.Disown(old.shading, position);
        m_patterns.Own(keys.shading, position);
    }
    if (again) {
        m_patternKeys[position] = std::move(keys);
    } else {
        m_patternKeys.push_back(std::move(keys));
        m_patterns.Own(pattern, position);
    }
}

// Replay comes before appending, so every position it returns already has stored keys. With 3
// entries indexed and 5 in the list, positions 3 and 4 are then filed; after starting over, the
// same loop begins at 0.
void ColorManagerIndex::syncSpaces(const ColorSpaces& spaces) {
    if (m_spaces.StartOver(spaces.size())) {
        m_spaceKeys.clear();
        m_spaceIds.Clear();
        m_namedNames.Clear();
        m_namedIndexes.Clear();
        m_colorants.Clear();
    } else {
        for (size_t position : m_spaces.Replay())
            fileSpace(spaces, position, true);
    }
    for (size_t i = m_spaces.indexed; i < spaces.size(); ++i)
        fileSpace(spaces, i, false);
    m_spaces.indexed = spaces.size();
}

void ColorManagerIndex::syncShadings(const Shadings& shadings) {
    if (m_shadings.StartOver(shadings.size())) {
        m_shadingKeys.clear();
        m_shadingIds.Clear();
    } else {
        for (size_t position : m_shadings.Replay())
            fileShading(shadings, position, true);
    }
    for (size_t i = m_shadings.indexed; i < shadings.size(); ++i)
        fileShading(shadings, i, false);
    m_shadings.indexed = shadings.size();
}

// This section follows the reset log on its own, so a shading's new identifier reaches its
// patterns even if the shading tables have not been synchronised.
void ColorManagerIndex::syncPatterns(const Patterns& patterns) {
    if (m_patterns.StartOver(patterns.size())) {
        m_patternKeys.clear();
        m_patternIds.Clear();
        m_patternShadingIds.Clear();
    } else {
        for (size_t position : m_patterns.Replay())
            filePattern(patterns, position, true);
    }
    for (size_t i = m_patterns.indexed; i < patterns.size(); ++i)
        filePattern(patterns, i, false);
    m_patterns.indexed = patterns.size();
}

size_t ColorManagerIndex::FindColorSpace(const ColorSpaces& spaces, const std::string& id) {
    VYT_TRY {
        syncSpaces(spaces);
        return m_spaceIds.First(id);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindDesignNamed(const ColorSpaces& spaces, const std::string& name) {
    VYT_TRY {
        syncSpaces(spaces);
        return m_namedNames.First(name);
    }
    VYT_CATCH
}

// The index is the number the design-named space itself reports, not its place in the list; the
// result is the place.
size_t ColorManagerIndex::FindDesignNamed(const ColorSpaces& spaces, int index) {
    VYT_TRY {
        syncSpaces(spaces);
        return m_namedIndexes.First(index);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindSeparation(const ColorSpaces& spaces, const std::string& colorantName) {
    VYT_TRY {
        syncSpaces(spaces);
        return m_colorants.First(colorantName);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindShading(const Shadings& shadings, const std::string& id) {
    VYT_TRY {
        syncShadings(shadings);
        return m_shadingIds.First(id);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindPattern(const Patterns& patterns, const std::string& id) {
    VYT_TRY {
        syncPatterns(patterns);
        return m_patternIds.First(id);
    }
    VYT_CATCH
}

// Answered from the keys stored with the patterns, so the shading need not be in the list of
// shadings. If patterns 1 and 4 share it, the result is 1.
size_t ColorManagerIndex::FindShadingPattern(const Patterns& patterns, const std::string& shadingId) {
    VYT_TRY {
        syncPatterns(patterns);
        return m_patternShadingIds.First(shadingId);
    }
    VYT_CATCH
}

} // namespace ZRN
