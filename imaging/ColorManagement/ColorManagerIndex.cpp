#include "imaging/ColorManagement/ColorManagerIndex.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"

namespace ZRN {

namespace {

template <class Key>
size_t positionOf(const std::unordered_map<Key, size_t>& table, const Key& key) {
    auto found = table.find(key);
    return found == table.end() ? ColorManagerIndex::None : found->second;
}

} // namespace

void ColorManagerIndex::Invalidate() {
    m_spacesStamp.valid = false;
    m_shadingsStamp.valid = false;
    m_patternsStamp.valid = false;
}

bool ColorManagerIndex::startOver(Stamp& stamp, size_t listSize) {
    const uint64_t resets = Object::GetResourceIDResets();
    if (stamp.valid && stamp.resets == resets && stamp.indexed <= listSize)
        return false;
    stamp.valid = true;
    stamp.resets = resets;
    stamp.indexed = 0;
    return true;
}

// Reading keys computes identifiers but never drops one, so the stamps taken
// before reading stay true.
void ColorManagerIndex::syncSpaces(const ColorSpaces& spaces) {
    if (startOver(m_spacesStamp, spaces.size())) {
        m_spaceIds.clear();
        m_namedNames.clear();
        m_namedIndexes.clear();
        m_colorants.clear();
    }
    for (size_t i = m_spacesStamp.indexed; i < spaces.size(); ++i) {
        ColorSpace* space = spaces[i].get();
        if (!space)
            continue;
        m_spaceIds.emplace(space->GetGlobalResourceID(), i);
        if (const auto* named = dynamic_cast<const DesignNamedColorSpace*>(space)) {
            m_namedNames.emplace(named->GetName(), i);
            m_namedIndexes.emplace(named->GetIndex(), i);
        }
        if (const auto* separation = dynamic_cast<const SeparationColorSpace*>(space))
            m_colorants.emplace(separation->GetColorantName(), i);
    }
    m_spacesStamp.indexed = spaces.size();
}

void ColorManagerIndex::syncShadings(const Shadings& shadings) {
    if (startOver(m_shadingsStamp, shadings.size()))
        m_shadingIds.clear();
    for (size_t i = m_shadingsStamp.indexed; i < shadings.size(); ++i) {
        if (shadings[i])
            m_shadingIds.emplace(shadings[i]->GetGlobalResourceID(), i);
    }
    m_shadingsStamp.indexed = shadings.size();
}

void ColorManagerIndex::syncPatterns(const Patterns& patterns) {
    if (startOver(m_patternsStamp, patterns.size())) {
        m_patternIds.clear();
        m_patternShadingIds.clear();
    }
    for (size_t i = m_patternsStamp.indexed; i < patterns.size(); ++i) {
        Pattern* pattern = patterns[i].get();
        if (!pattern)
            continue;
        m_patternIds.emplace(pattern->GetGlobalResourceID(), i);
        if (const auto* shadingPattern = dynamic_cast<const ShadingPattern*>(pattern)) {
            if (const std::shared_ptr<Shading>& shading = shadingPattern->GetShading())
                m_patternShadingIds.emplace(shading->GetGlobalResourceID(), i);
        }
    }
    m_patternsStamp.indexed = patterns.size();
}

size_t ColorManagerIndex::FindColorSpace(const ColorSpaces& spaces, const std::string& id) {
    VYT_TRY {
        syncSpaces(spaces);
        return positionOf(m_spaceIds, id);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindDesignNamed(const ColorSpaces& spaces, const std::string& name) {
    VYT_TRY {
        syncSpaces(spaces);
        return positionOf(m_namedNames, name);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindDesignNamed(const ColorSpaces& spaces, int index) {
    VYT_TRY {
        syncSpaces(spaces);
        return positionOf(m_namedIndexes, index);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindSeparation(const ColorSpaces& spaces, const std::string& colorantName) {
    VYT_TRY {
        syncSpaces(spaces);
        return positionOf(m_colorants, colorantName);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindShading(const Shadings& shadings, const std::string& id) {
    VYT_TRY {
        syncShadings(shadings);
        return positionOf(m_shadingIds, id);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindPattern(const Patterns& patterns, const std::string& id) {
    VYT_TRY {
        syncPatterns(patterns);
        return positionOf(m_patternIds, id);
    }
    VYT_CATCH
}

size_t ColorManagerIndex::FindShadingPattern(const Patterns& patterns, const std::string& shadingId) {
    VYT_TRY {
        syncPatterns(patterns);
        return positionOf(m_patternShadingIds, shadingId);
    }
    VYT_CATCH
}

} // namespace ZRN
