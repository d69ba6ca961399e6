/*
 * Implements the pattern of type 1, a cell of content repeated by steps. Copies come in two kinds:
 * Clone goes through copyContentFrom and gives the copy its own tile, while CloneSharingContent
 * keeps the same group. Both take the matrices from Pattern and the cell values from copyCell. The
 * identifier is hashed from the cell values, the content group's identifier and the matrix, and
 * the cell setters reset it.
 */
#include "imaging/ColorManagement/Patterns/TilingPattern.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

TilingPattern::TilingPattern() : Pattern(1) {}

std::shared_ptr<TilingPattern> TilingPattern::Create() {
    VYT_TRY {
        return std::make_shared<TilingPattern>();
    }
    VYT_CATCH
}

void TilingPattern::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TilingPattern::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TilingPattern> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void TilingPattern::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Pattern::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const TilingPattern*>(source);
        if (!other)
            return;
        copyCell(*other);
        // Processors walk a copy's tile and change its styles in place: the
        // copy holds its own tile even when sharing was asked for.
        m_content = other->m_content ? BaseObject::CloneAs<DesignGroup>(*other->m_content, false) : nullptr;
    }
    VYT_CATCH
}

// Calls Pattern's copy by name, because the override in this class would clone the tile and bring
// another group's identifier into the hash.
std::shared_ptr<TilingPattern> TilingPattern::CloneSharingContent() const {
    VYT_TRY {
        std::shared_ptr<TilingPattern> copy = Create();
        copy->Pattern::copyContentFrom(this, true);
        copy->copyCell(*this);
        copy->m_content = m_content;
        return copy;
    }
    VYT_CATCH
}

// Assigns the fields without a reset: both callers run Pattern::copyContentFrom first, which has
// already reset the target's identifier.
void TilingPattern::copyCell(const TilingPattern& other) {
    m_paintType = other.m_paintType;
    m_tilingType = other.m_tilingType;
    m_xStep = other.m_xStep;
    m_yStep = other.m_yStep;
    m_bbox = other.m_bbox;
}

void TilingPattern::SetPaintType(int paintType) {
    m_paintType = paintType;
    ResetGlobalResourceID();
}

void TilingPattern::SetTilingType(int tilingType) {
    m_tilingType = tilingType;
    ResetGlobalResourceID();
}

void TilingPattern::SetXStep(float step) {
    m_xStep = step;
    ResetGlobalResourceID();
}

void TilingPattern::SetYStep(float step) {
    m_yStep = step;
    ResetGlobalResourceID();
}

void TilingPattern::SetBBox(const Rect& bbox) {
    m_bbox = bbox;
    ResetGlobalResourceID();
}

// Unlike the cell setters, this keeps an identifier that was already computed, so a later change
// of content does not show in it.
void TilingPattern::SetContent(const std::shared_ptr<DesignGroup>& content) {
    m_content = content;
}

// Without content, the integer 0 takes the group's place in the input. baseMatrix is not hashed,
// so placing the pattern leaves the result unchanged.
void TilingPattern::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("Pattern").Integer(m_paintType).Integer(m_tilingType).Float(m_xStep).Float(m_yStep);
        if (m_content)
            input.SizedText(m_content->GetGlobalResourceID());
        else
            input.Integer(0);
        input.Transform(matrix).Box(m_bbox);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
