/*
 * Holds colour spaces, shadings and patterns in lists and finds them through an index. Managers
 * form a tree: a lookup that fails in one goes on to its parent, and an addition is refused when
 * that lookup already finds the identifier, so an ancestor's entry counts as known. Default names
 * act as aliases for loaded profile spaces. Conversion builds on these lookups: special spaces are
 * first reduced to simple ones, and the rest goes through one convertor kept per manager.
 */
#include "imaging/ColorManagement/ColorManager.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorSpaceSimplifier.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ICCColorConvertor.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Filter.h"

#include <algorithm>
#include <set>

namespace ZRN {

namespace {

// The entry at a position the index gave, or null for none.
template <class T>
std::shared_ptr<T> entryAt(const std::vector<std::shared_ptr<T>>& list, size_t position) {
    return position == ColorManagerIndex::None ? nullptr : list[position];
}

} // namespace

std::shared_ptr<ColorManager> ColorManager::Create() {
    VYT_TRY {
        return std::make_shared<ColorManager>();
    }
    VYT_CATCH
}

// Neither side keeps the other alive: the parent's list and the child's link are both weak.
// Whoever creates a child must hold it, and must hold the parent too as long as lookups should
// reach it.
std::shared_ptr<ColorManager> ColorManager::Create(const std::shared_ptr<ColorManager>& parent) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = Create();
        manager->m_parent = parent;
        if (parent)
            parent->m_children.push_back(manager);
        return manager;
    }
    VYT_CATCH
}

// The manager itself is processed first; Enter then decides on the descent, and Leave is called
// only where Enter agreed. Own spaces, shadings and patterns come before the child managers, and
// children that are gone are skipped.
void ColorManager::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<ColorSpace>& space : m_colorSpaces)
            space->Apply(processor);
        for (const std::shared_ptr<Shading>& shading : m_shadings)
            shading->Apply(processor);
        for (const std::shared_ptr<Pattern>& pattern : m_patterns)
            pattern->Apply(processor);
        for (const std::weak_ptr<ColorManager>& child : m_children) {
            if (std::shared_ptr<ColorManager> manager = child.lock())
                manager->Apply(processor);
        }
        processor.Leave(*this);
    }
    VYT_CATCH
}

// The copy becomes a further child of the same parent, so a later walk from the parent visits both
// while they live. The children of the original are not copied.
std::shared_ptr<BaseObject> ColorManager::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ColorManager> copy = Create(m_parent.lock());
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The order matters. The index is dropped first, since the shadings look up their spaces here
// while the lists are being replaced, and old positions could point at wrong entries; the alias
// names and spaces must be in place before that. It is dropped again at the end for the new lists.
// A source of another type hands over just its base part.
void ColorManager::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const ColorManager* other = dynamic_cast<const ColorManager*>(source);
        if (!other)
            return;
        m_index.Invalidate();
        m_defaultCMYKName = other->m_defaultCMYKName;
        m_defaultRGBName = other->m_defaultRGBName;
        m_defaultGrayName = other->m_defaultGrayName;
        m_blendingColorSpaceName = other->m_blendingColorSpaceName;

        m_colorSpaces.resize(other->m_colorSpaces.size());
        std::transform(other->m_colorSpaces.begin(), other->m_colorSpaces.end(), m_colorSpaces.begin(),
                       CloneFunctor(share));

        // A cloned shading paints in this manager's copy of its space.
        m_shadings.resize(other->m_shadings.size());
        for (size_t i = 0; i < other->m_shadings.size(); ++i) {
            const Shading& original = *other->m_shadings[i];
            std::shared_ptr<Shading> shading = BaseObject::CloneAs<Shading>(original, share);
            const std::shared_ptr<ColorSpace>& space = original.GetColorSpace();
            // Device names are not mapped, so a shading in a device space does not move to the
            // default profile. A space that an ancestor holds is found there and shared.
            shading->SetColorSpace(space ? GetColorSpace(space->GetGlobalResourceID(), false) : nullptr);
            m_shadings[i] = shading;
        }

        m_patterns.resize(other->m_patterns.size());
        std::transform(other->m_patterns.begin(), other->m_patterns.end(), m_patterns.begin(),
                       CloneFunctor(share));
        m_index.Invalidate();
    }
    VYT_CATCH
}

// False means that this manager or an ancestor already has the identifier; the given object is
// then not stored, so the caller has to look up the known one by that identifier.
bool ColorManager::AddColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            VYT_THROW("Null color space to add");
        const std::string& id = colorSpace->GetGlobalResourceID();
        if (GetColorSpace(id, false)) {
            LOG_TRACE("Color space '%s' already exists", id.c_str());
            return false;
        }
        m_colorSpaces.push_back(colorSpace);
        return true;
    }
    VYT_CATCH
}

bool ColorManager::AddShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        if (!shading)
            VYT_THROW("Null shading to add");
        if (GetShading(shading->GetGlobalResourceID()))
            return false;
        m_shadings.push_back(shading);
        return true;
    }
    VYT_CATCH
}

bool ColorManager::AddPattern(const std::shared_ptr<Pattern>& pattern) {
    VYT_TRY {
        if (!pattern)
            VYT_THROW("Null pattern to add");
        if (GetPattern(pattern->GetGlobalResourceID()))
            return false;
        m_patterns.push_back(pattern);
        return true;
    }
    VYT_CATCH
}

// Turns a name into the identifier to search for. With "X" as the RGB default, DefaultRGB gives X
// in both modes, while DeviceRGB gives X only when device names are mapped and otherwise stays as
// it is. The result is not resolved a second time.
std::string ColorManager::resolveAlias(const std::string& name, bool mapDeviceNames) const {
    struct Alias {
        const char* device;
        const char* standing;
        const std::string& target;
    };
    const Alias aliases[] = {
        {"DeviceCMYK", "DefaultCMYK", m_defaultCMYKName},
        {"DeviceRGB", "DefaultRGB", m_defaultRGBName},
        {"DeviceGray", "DefaultGray", m_defaultGrayName},
    };
    for (const Alias& alias : aliases) {
        // An unset default must not match, or the search would be for an empty identifier.
        if (alias.target.empty())
            continue;
        if ((mapDeviceNames && name == alias.device) || name == alias.standing)
            return alias.target;
    }
    return name;
}

// Own spaces win over the parent's. A child with no RGB default and no space of that name passes
// DefaultRGB on, and the nearest ancestor that can resolve it answers.
std::shared_ptr<ColorSpace> ColorManager::GetColorSpace(const std::string& name, bool mapDeviceNames) const {
    VYT_TRY {
        if (std::shared_ptr<ColorSpace> space =
                entryAt(m_colorSpaces, m_index.FindColorSpace(m_colorSpaces, resolveAlias(name, mapDeviceNames))))
            return space;
        // The parent applies its own aliases to the name as given.
        if (std::shared_ptr<ColorManager> parent = m_parent.lock())
            return parent->GetColorSpace(name, mapDeviceNames);
        return nullptr;
    }
    VYT_CATCH
}

// With parentFirst the search runs from the root down to this manager, otherwise from here up to
// the root. The result may be a library colour, so a caller that needs a Separation space must
// check its type.
std::shared_ptr<ColorSpace> ColorManager::GetSeparationColorSpace(const std::string& colorantName,
                                                                  bool parentFirst) const {
    VYT_TRY {
        if (colorantName.empty())
            return nullptr;
        std::shared_ptr<ColorManager> parent = m_parent.lock();
        if (parentFirst && parent) {
            if (std::shared_ptr<ColorSpace> space = parent->GetSeparationColorSpace(colorantName, true))
                return space;
        }
        // A library colour of the design wins over a spot colorant of the same name.
        if (std::shared_ptr<ColorSpace> space =
                entryAt(m_colorSpaces, m_index.FindDesignNamed(m_colorSpaces, colorantName)))
            return space;
        if (std::shared_ptr<ColorSpace> space =
                entryAt(m_colorSpaces, m_index.FindSeparation(m_colorSpaces, colorantName)))
            return space;
        if (!parentFirst && parent)
            return parent->GetSeparationColorSpace(colorantName, false);
        return nullptr;
    }
    VYT_CATCH
}

// Looks at neither the parents nor the library colours. The cast relies on the index giving
// Separation spaces for this search.
std::shared_ptr<SeparationColorSpace> ColorManager::GetOwnSeparationColorSpace(const std::string& colorantName) const {
    VYT_TRY {
        if (colorantName.empty())
            return nullptr;
        return std::static_pointer_cast<SeparationColorSpace>(
            entryAt(m_colorSpaces, m_index.FindSeparation(m_colorSpaces, colorantName)));
    }
    VYT_CATCH
}

std::shared_ptr<DesignNamedColorSpace> ColorManager::GetDesignNamedColorSpace(int index, bool parentFirst) const {
    VYT_TRY {
        std::shared_ptr<ColorManager> parent = m_parent.lock();
        if (parentFirst && parent) {
            if (std::shared_ptr<DesignNamedColorSpace> space = parent->GetDesignNamedColorSpace(index, true))
                return space;
        }
        if (std::shared_ptr<ColorSpace> space = entryAt(m_colorSpaces, m_index.FindDesignNamed(m_colorSpaces, index)))
            return std::static_pointer_cast<DesignNamedColorSpace>(space);
        if (!parentFirst && parent)
            return parent->GetDesignNamedColorSpace(index, false);
        return nullptr;
    }
    VYT_CATCH
}

std::shared_ptr<Shading> ColorManager::GetShading(const std::string& id) const {
    VYT_TRY {
        if (std::shared_ptr<Shading> shading = entryAt(m_shadings, m_index.FindShading(m_shadings, id)))
            return shading;
        if (std::shared_ptr<ColorManager> parent = m_parent.lock())
            return parent->GetShading(id);
        return nullptr;
    }
    VYT_CATCH
}

std::shared_ptr<Pattern> ColorManager::GetPattern(const std::string& id) const {
    VYT_TRY {
        if (std::shared_ptr<Pattern> pattern = entryAt(m_patterns, m_index.FindPattern(m_patterns, id)))
            return pattern;
        if (std::shared_ptr<ColorManager> parent = m_parent.lock())
            return parent->GetPattern(id);
        return nullptr;
    }
    VYT_CATCH
}

// The key is the identifier of the shading that the pattern paints with, not that of the pattern.
std::shared_ptr<ShadingPattern> ColorManager::GetShadingPattern(const std::string& shadingId) const {
    VYT_TRY {
        if (std::shared_ptr<Pattern> pattern =
                entryAt(m_patterns, m_index.FindShadingPattern(m_patterns, shadingId)))
            return std::static_pointer_cast<ShadingPattern>(pattern);
        if (std::shared_ptr<ColorManager> parent = m_parent.lock())
            return parent->GetShadingPattern(shadingId);
        return nullptr;
    }
    VYT_CATCH
}

// A name that is set but found nowhere counts as unset: the parent's own setting is asked next,
// and null ends the line.
std::shared_ptr<ColorSpace> ColorManager::GetBlendingColorSpace() const {
    VYT_TRY {
        if (!m_blendingColorSpaceName.empty()) {
            if (std::shared_ptr<ColorSpace> space = GetColorSpace(m_blendingColorSpaceName, false))
                return space;
        }
        if (std::shared_ptr<ColorManager> parent = m_parent.lock())
            return parent->GetBlendingColorSpace();
        return nullptr;
    }
    VYT_CATCH
}

// Full ink in the device space itself, not in the default profile. When no DeviceCMYK is known,
// setting the components does nothing and an empty colour is returned.
ColorInstance ColorManager::CreateRegistrationColor() const {
    VYT_TRY {
        ColorInstance color(GetColorSpace("DeviceCMYK", false));
        color.SetComponents(std::vector<float>{1, 1, 1, 1});
        return color;
    }
    VYT_CATCH
}

// The device spaces go in before the profiles, whose spaces take their alternates from this
// manager. As additions also consult the ancestors, a second call, or a call on a child of an
// initialised manager, raises. An empty path leaves that default as it was.
void ColorManager::Initialize(const std::string& cmykProfile, const std::string& rgbProfile,
                              const std::string& grayProfile) {
    VYT_TRY {
        const DeviceColorSpace::Kind kinds[] = {DeviceColorSpace::Kind::Gray, DeviceColorSpace::Kind::RGB,
                                                DeviceColorSpace::Kind::CMYK};
        for (DeviceColorSpace::Kind kind : kinds) {
            std::shared_ptr<DeviceColorSpace> space = DeviceColorSpace::Create(kind);
            if (!AddColorSpace(space))
                VYT_THROW("/%s already exists", space->GetFamilyName().c_str());
        }
        if (!AddColorSpace(PatternColorSpace::CreateGlobal()))
            VYT_THROW("/Pattern already exists");

        if (!cmykProfile.empty())
            LoadICCBasedColorSpace(cmykProfile, m_defaultCMYKName);
        if (!rgbProfile.empty())
            LoadICCBasedColorSpace(rgbProfile, m_defaultRGBName);
        if (!grayProfile.empty())
            LoadICCBasedColorSpace(grayProfile, m_defaultGrayName);
    }
    VYT_CATCH
}

namespace {

// A space over the profile in `data`, with its alternate from the manager.
std::shared_ptr<ICCBasedColorSpace> makeICCBasedColorSpace(const ColorManager& manager,
                                                           const std::shared_ptr<PDF::DataSource>& data) {
    std::shared_ptr<ICCBasedColorSpace> space = ICCBasedColorSpace::Create();
    space->SetProfile(ICCColorProfile::Create(data));
    space->InitializeFromDataSource(manager);
    return space;
}

} // namespace

// The identifier is written last, so a failure before that leaves it unchanged. Initialize passes
// its default names here, which is how they become aliases.
void ColorManager::LoadICCBasedColorSpace(const std::string& path, std::string& id) {
    VYT_TRY {
        std::shared_ptr<ICCBasedColorSpace> space =
            makeICCBasedColorSpace(*this, PDF::FileRefDataSource::Create(path, 0, -1));
        // A profile loaded before keeps its first space.
        AddColorSpace(space);
        id = space->GetGlobalResourceID();
    }
    VYT_CATCH
}

// The bytes must be Flate-compressed, since the source is given that filter to undo when it is
// read. They are copied first, so the caller's buffer may go afterwards.
void ColorManager::LoadICCBasedColorSpace(const uint8_t* data, size_t length, std::string& id) {
    VYT_TRY {
        if (!data || length < 1)
            VYT_THROW("Null profile data");
        std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
        source->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, false));
        std::vector<uint8_t> bytes(data, data + length);
        source->SwapData(bytes);
        std::shared_ptr<ICCBasedColorSpace> space = makeICCBasedColorSpace(*this, source);
        AddColorSpace(space);
        id = space->GetGlobalResourceID();
    }
    VYT_CATCH
}

std::shared_ptr<ICCColorConvertor> ColorManager::GetColorConvertor() {
    VYT_TRY {
        if (!m_colorConvertor)
            m_colorConvertor = ICCColorConvertor::Create(*this);
        return m_colorConvertor;
    }
    VYT_CATCH
}

// An empty colour comes back unchanged, even with a null target. So does one already in the
// target; spaces are compared by address, so an equal but separate object still goes through
// conversion. Pattern and shading colours raise unless they are empty.
ColorInstance ColorManager::SimplifyColor(const ColorInstance& color, const std::shared_ptr<ColorSpace>& target) {
    VYT_TRY {
        if (color.IsEmpty())
            return color;
        if (!target)
            VYT_THROW("Null target color space");
        const ColorSpace::Family family = target->GetFamily();
        if (family != ColorSpace::Family::Device && family != ColorSpace::Family::CIEBased)
            VYT_THROW("Invalid target color space family: %i", int(family));
        std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (space == target)
            return color;

        const ColorSpace::Type type = space->GetType();
        if (type == ColorSpace::Type::Pattern || type == ColorSpace::Type::Shading)
            VYT_THROW("Invalid source color space type: %i", int(type));
        if (ColorSpaceSimplifier::IsSpecialColorSpace(*space)) {
            // A special colour takes two steps: a Separation colour whose simple form is in CMYK
            // becomes that CMYK colour, and the call below returns it at once if that space is the
            // target or converts it otherwise.
            const ColorInstance simple = ColorSpaceSimplifier(*this).Process(color);
            if (type == ColorSpace::Type::Separation) {
                std::shared_ptr<ColorSpace> alternate = simple.GetColorSpace();
                const std::vector<float>& v = simple.GetValue().components;
                auto at = [&v](size_t i) { return i < v.size() ? double(v[i]) : 0.0; };
                LOG_TRACE("simpleCS=%s (%f, %f, %f)", alternate ? alternate->GetFamilyName().c_str() : "",
                          at(0), at(1), at(2));
            }
            return SimplifyColor(simple, target);
        }
        ColorInstance result;
        GetColorConvertor()->Process(result, color, target);
        return result;
    }
    VYT_CATCH
}

// Six lower-case digits without a prefix, or an empty string for an empty colour. A colour that is
// not empty needs a known default RGB space, since a null target raises.
std::string ColorManager::GetRGBHex(const ColorInstance& color) {
    VYT_TRY {
        if (color.IsEmpty())
            return std::string();
        const ColorInstance rgb = SimplifyColor(color, GetColorSpace("DefaultRGB", true));
        const std::vector<float>& v = rgb.GetValue().components;
        double values[3];
        for (size_t i = 0; i < 3; ++i)
            values[i] = i < v.size() ? double(v[i]) : 0.0;
        LOG_TRACE("rgb= (%f, %f, %f)", values[0], values[1], values[2]);
        std::string text;
        for (double value : values) {
            // NaN and values past either end land on the nearest end.
            const double clamped = value > 0.0 ? std::min(value, 1.0) : 0.0;
            // The fraction is cut, not rounded: 0.5 gives 127.5, then 127 and 7f, so components 1,
            // 0.5 and 0 become ff7f00.
            text += CommonUtils::String::Format("%02x", unsigned(clamped * 255.0));
        }
        return text;
    }
    VYT_CATCH
}

// Builds a space for a set of spot colours over the default CMYK space. Colorants keep the order
// of the names with repeats dropped: Gold, Silver, Gold gives two colorants. The identifier is
// written last, and an unknown or unsuitable name raises before anything is added.
void ColorManager::GetOrCreateDeviceNColorSpace(const std::vector<std::string>& colorantNames, std::string& id) {
    VYT_TRY {
        if (colorantNames.empty())
            VYT_THROW("Empty colorants list.");
        std::shared_ptr<ColorSpace> cmyk = GetColorSpace("DefaultCMYK", true);
        if (!cmyk)
            VYT_THROW("Can't find DefaultCMYK");
        std::vector<DeviceNColorSpace::Colorant> colorants;
        std::set<std::string> seen;
        for (const std::string& name : colorantNames) {
            if (!seen.insert(name).second)
                continue;
            std::shared_ptr<ColorSpace> separation = GetSeparationColorSpace(name, false);
            if (!separation)
                VYT_THROW("Can't find colorant color space '%s'.", name.c_str());
            if (separation->GetType() != ColorSpace::Type::Separation)
                VYT_THROW("Invalid colorant color space: %i.", int(separation->GetType()));
            // Tint 1 is the colorant at full strength; its CMYK equivalent is stored beside the
            // name.
            ColorInstance full(separation);
            full.SetComponents(std::vector<float>{1.0f});
            colorants.emplace_back(name, SimplifyColor(full, cmyk));
        }
        std::shared_ptr<DeviceNColorSpace> space = DeviceNColorSpace::Create(colorants, cmyk);
        // A refusal means that an equal space is known: its identifier is the same.
        AddColorSpace(space);
        id = space->GetGlobalResourceID();
    }
    VYT_CATCH
}

} // namespace ZRN
