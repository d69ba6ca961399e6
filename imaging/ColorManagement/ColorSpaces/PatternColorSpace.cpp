/*
 * Carries an optional base space and passes questions about components on to it. Without a base
 * there are no components: the count is 0 and no component list is valid. The identifier is a hash
 * that takes in the base's own identifier, except in the global instance, whose name is set
 * directly. SetBaseColorSpace and copyContentFrom both reset the identifier, because it depends on
 * the base.
 */
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

PatternColorSpace::PatternColorSpace() : ColorSpace(Family::Special, Type::Pattern) {}

std::shared_ptr<PatternColorSpace> PatternColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<PatternColorSpace>();
    }
    VYT_CATCH
}

// The name is written straight into the identifier field, so a later SetBaseColorSpace on this
// instance would discard it.
std::shared_ptr<PatternColorSpace> PatternColorSpace::CreateGlobal() {
    VYT_TRY {
        std::shared_ptr<PatternColorSpace> space = Create();
        space->m_globalResourceID = "Pattern";
        return space;
    }
    VYT_CATCH
}

void PatternColorSpace::SetBaseColorSpace(const std::shared_ptr<ColorSpace>& base) {
    m_base = base;
    ResetGlobalResourceID();
}

void PatternColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> PatternColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<PatternColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base pointer is shared whatever the share flag says. The reset comes after the base is
// replaced, so a clone of the global instance does not keep its fixed name.
void PatternColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const PatternColorSpace*>(source);
        if (!other)
            return;
        m_base = other->m_base;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void PatternColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("PAT");
        if (m_base)
            input.Text(m_base->GetGlobalResourceID());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

bool PatternColorSpace::IsValidComponents(const std::vector<float>& components) const {
    VYT_TRY {
        return m_base && m_base->IsValidComponents(components);
    }
    VYT_CATCH
}

int PatternColorSpace::GetComponentsNumber() const {
    VYT_TRY {
        return m_base ? m_base->GetComponentsNumber() : 0;
    }
    VYT_CATCH
}

ColorInstance PatternColorSpace::GetDefaultColor() {
    return ColorInstance();
}

} // namespace ZRN
