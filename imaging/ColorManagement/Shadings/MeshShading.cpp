/*
 * Keeps the packed data of a mesh shading with the numbers needed to read it, and computes where
 * colours lie in that data. A concrete kind answers GetDataLayout by calling one of the two fill
 * methods, which both start from fillCommonLayout. Every setter resets the resource identifier,
 * which is built from UpdateHash and the flag width.
 */
#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/DataSource.h"

namespace ZRN {

MeshShading::MeshShading(int shadingType) : Shading(shadingType) {}

void MeshShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

void MeshShading::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Shading::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const MeshShading*>(source);
        if (!other)
            return;
        m_decode = other->m_decode;
        m_bitsPerCoordinate = other->m_bitsPerCoordinate;
        m_bitsPerComponent = other->m_bitsPerComponent;
        m_data.reset();
        if (other->m_data) {
            // Sharing leaves both shadings on one data source, so a change made inside it shows in
            // both, whereas SetData on one only swaps that one's pointer.
            m_data = share ? other->m_data
                           : std::static_pointer_cast<PDF::DataSource>(other->m_data->Copy());
        }
        m_bitsPerFlag = other->m_bitsPerFlag;
    }
    VYT_CATCH
}

void MeshShading::SetDecode(const std::vector<float>& decode) {
    m_decode = decode;
    ResetGlobalResourceID();
}

void MeshShading::SetBitsPerCoordinate(int bits) {
    m_bitsPerCoordinate = bits;
    ResetGlobalResourceID();
}

void MeshShading::SetBitsPerComponent(int bits) {
    m_bitsPerComponent = bits;
    ResetGlobalResourceID();
}

void MeshShading::SetData(const std::shared_ptr<PDF::DataSource>& data) {
    m_data = data;
    ResetGlobalResourceID();
}

void MeshShading::SetBitsPerFlag(int bits) {
    m_bitsPerFlag = bits;
    ResetGlobalResourceID();
}

void MeshShading::UpdateHash(CommonUtils::IHashProcessor* hash) {
    VYT_TRY {
        if (!hash)
            return;
        Shading::UpdateHash(hash);
        ResourceHash input(*hash);
        input.Floats(m_decode).Integer(m_bitsPerCoordinate).Integer(m_bitsPerComponent);
        if (m_data)
            input.Text(m_data->GetDigest());
    }
    VYT_CATCH
}

// The flag width is added here and not in UpdateHash, so a digest built through UpdateHash alone
// does not depend on it.
void MeshShading::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        UpdateHash(&md5);
        ResourceHash(md5).Integer(m_bitsPerFlag);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

// Starts from a blank record, so a reused one keeps nothing from an earlier shading. With neither
// a function nor a colour space, colorValues stays 0 and colours take no bits.
void MeshShading::fillCommonLayout(MeshVertex& layout) const {
    layout = MeshVertex();
    layout.colorSpace = GetColorSpace();
    layout.bitsPerComponent = m_bitsPerComponent;
    if (HasFunction())
        layout.colorValues = 1;
    else if (layout.colorSpace)
        layout.colorValues = layout.colorSpace->GetComponentsNumber();
    // The first four entries are the x and y limits. A Decode of ten entries leaves six, the
    // ranges of three colour values.
    if (m_decode.size() > 4)
        layout.colorDecode.assign(m_decode.begin() + 4, m_decode.end());
}

void MeshShading::fillVertexLayout(MeshVertex& layout, int flagBits) const {
    fillCommonLayout(layout);
    layout.vertexColorOffset = flagBits + 2 * m_bitsPerCoordinate;
    layout.vertexBits = layout.vertexColorOffset + layout.colorValues * layout.bitsPerComponent;
}

void MeshShading::fillPatchLayout(MeshVertex& layout, int firstPatchPoints,
                                  int nextPatchPoints) const {
    fillCommonLayout(layout);
    // A point is two coordinates.
    const int point = 2 * m_bitsPerCoordinate;
    // The size of one colour, for example 3 * 8 = 24 bits; a new patch ends with four of them and
    // a continuing one with two.
    const int colors = layout.colorValues * layout.bitsPerComponent;
    layout.bitsPerFlag = m_bitsPerFlag;
    layout.firstPatchColorOffset = m_bitsPerFlag + firstPatchPoints * point;
    layout.firstPatchBits = layout.firstPatchColorOffset + 4 * colors;
    layout.nextPatchColorOffset = m_bitsPerFlag + nextPatchPoints * point;
    layout.nextPatchBits = layout.nextPatchColorOffset + 2 * colors;
}

} // namespace ZRN
