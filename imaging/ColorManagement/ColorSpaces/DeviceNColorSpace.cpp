/*
 * Implements a colour space of named inks whose tints a calculator function turns into four
 * alternate components. The Create that takes colorants checks them, drops repeats, writes the
 * function's program from their colours and hands names, alternate and function to an empty space.
 * The component count and the component check both come from the name list, so the names must be
 * set before either is of use. Changing the names or the attributes resets the identifier, which
 * is hashed again from the current state.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/ColorManagement/TintTransform.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Real.h"

#include <set>
#include <string>

namespace ZRN {

namespace {

// The calculator program of Create. `table` holds the colorants' colours
// last colorant first: each component line multiplies the topmost copy of
// the tints, whose top is the last tint, by the coefficients, sums them,
// caps the sum at 1 and rolls it below the copies the later lines use.
// Coefficients are written as PDF reals: consumers refuse exponents.
std::string tintProgram(const std::vector<std::vector<float>>& table) {
    // Three copies on top of the given tints make four sets, one for each alternate component, and
    // each pass of the outer loop uses one up. With two colorants the program starts with eight
    // tints on the stack.
    const size_t n = table.size();
    const std::string count = std::to_string(n);
    std::string text = "{" + count + " copy " + count + " copy " + count + " copy\n";
    for (size_t k = 0; k < 4; ++k) {
        for (size_t i = 0; i < n; ++i) {
            if (i > 0)
                text += ' ';
            text += PDF::Real::Create(table[i][k])->ToString();
            text += " mul";
            if (i > 0)
                text += " add";
            // The running sum goes under the next tint, so that the next mul meets a tint again.
            // For tints a b with coefficients p q the line forms b x q, brings a to the top and
            // ends with b x q + a x p.
            if (i + 1 < n)
                text += " exch";
        }
        // The finished component sinks below the (3 - k) * n tints still to be used, and the 1
        // added counts the component itself. Two colorants give rolls of 7, 5 and 3, which leaves
        // the results in component order; the fourth is already on top and needs none.
        if (k < 3)
            text += " dup 1 gt {pop 1} if " + std::to_string((3 - k) * n + 1) + " 1 roll\n";
        else
            text += " dup 1 gt {pop 1} if}";
    }
    return text;
}

} // namespace

DeviceNColorSpace::DeviceNColorSpace() : TintedColorSpace(Type::DeviceN, true) {}

std::shared_ptr<DeviceNColorSpace> DeviceNColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<DeviceNColorSpace>();
    }
    VYT_CATCH
}

std::shared_ptr<DeviceNColorSpace> DeviceNColorSpace::Create(const std::vector<Colorant>& colorants,
                                                             const std::shared_ptr<ColorSpace>& alternate) {
    VYT_TRY {
        if (colorants.empty())
            VYT_THROW("Empty colorants list");
        if (!alternate)
            VYT_THROW("Null alternate color space");
        if (alternate->GetComponentsNumber() != 4)
            VYT_THROW("Can be used 4-component alternate color spaces only");

        std::vector<std::string> names;
        std::vector<std::vector<float>> table;
        std::set<std::string> seen;
        for (const Colorant& colorant : colorants) {
            // A repeated name is skipped for both lists, which keeps names and table the same
            // length. The limit below therefore counts distinct names.
            if (!seen.insert(colorant.first).second)
                continue;
            names.push_back(colorant.first);
            std::vector<float> components = colorant.second.GetValue().components;
            // Missing components count as 0 and those past the fourth are cut, because tintProgram
            // reads exactly four for each colorant.
            components.resize(4, 0.0f);
            // Goes in at the front while names grow at the back: the program meets the last tint
            // first, so table[0] has to be the last colorant.
            table.insert(table.begin(), components);
        }
        if (names.size() > MaxCreatedColorants)
            VYT_THROW("Too many colorants: %i", int(names.size()));

        const std::string program = tintProgram(table);
        std::vector<uint8_t> bytes(program.begin(), program.end());
        std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
        source->SwapData(bytes);

        std::shared_ptr<PostScriptFunction> function = PostScriptFunction::Create();
        function->SetProgram(source);
        std::vector<float> domain;
        for (size_t i = 0; i < names.size(); ++i) {
            // One [0 1] pair per distinct name, as the function takes one tint for each; two names
            // give {0, 1, 0, 1}.
            domain.push_back(0.0f);
            domain.push_back(1.0f);
        }
        function->SetDomain(domain);
        function->SetRange({0, 1, 0, 1, 0, 1, 0, 1});

        std::shared_ptr<DeviceNColorSpace> space = Create();
        space->SetAlternateColorSpace(alternate);
        space->SetColorantNames(names);
        space->SetTintTransform(function);
        return space;
    }
    VYT_CATCH
}

void DeviceNColorSpace::SetColorantNames(const std::vector<std::string>& names) {
    m_colorantNames = names;
    ResetGlobalResourceID();
}

// The attributes decide the family name, and that name is hashed into the identifier, so a new
// record has to reset it.
void DeviceNColorSpace::SetAttributes(const std::shared_ptr<DeviceNColorSpaceAttributes>& attributes) {
    m_attributes = attributes;
    ResetGlobalResourceID();
}

void DeviceNColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DeviceNColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DeviceNColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base class part is copied first. A source of another type then leaves the names and
// attributes here as they were, while a DeviceN source without attributes clears them.
void DeviceNColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TintedColorSpace::copyContentFrom(source, share);
        const auto* deviceN = dynamic_cast<const DeviceNColorSpace*>(source);
        if (!deviceN)
            return;
        m_colorantNames = deviceN->m_colorantNames;
        m_attributes = deviceN->m_attributes ? deviceN->m_attributes->Clone(share) : nullptr;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void DeviceNColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text(GetFamilyName());
        // Sized, so that the names "AB" "C" and "A" "BC" stay apart.
        for (const std::string& name : m_colorantNames)
            input.SizedText(name);
        if (const std::shared_ptr<ColorSpace>& alternate = GetAlternateColorSpace())
            input.Text(alternate->GetGlobalResourceID());
        if (const std::shared_ptr<Function>& tintTransform = GetTintTransform())
            input.Text(tintTransform->GetGlobalResourceID());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

std::string DeviceNColorSpace::GetFamilyName() const {
    return m_attributes && m_attributes->IsNChannel() ? "NChannel" : "DeviceN";
}

bool DeviceNColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == m_colorantNames.size();
}

int DeviceNColorSpace::GetComponentsNumber() const {
    return int(m_colorantNames.size());
}

// Reads the tints themselves, without going through the tint transform: one tint above the low
// limit is enough to fail.
bool DeviceNColorSpace::IsNearWhite(const SampleReader& sample) const {
    const uint32_t limit = sample.GetLowLimit();
    for (size_t i = 0; i < m_colorantNames.size(); ++i) {
        if (sample.GetComponent(int(i)) > limit)
            return false;
    }
    return true;
}

} // namespace ZRN
