#pragma once

#include "imaging/ColorManagement/Shadings/MeshVertex.h"
#include "imaging/ColorManagement/Shadings/Shading.h"

#include <memory>
#include <vector>

namespace PDF {
class DataSource;
}

namespace ZRN {

// The mesh shadings (types 4 to 7), whose vertices come as packed data. Data
// stays as stored, filters included, until a reader decodes it; colour
// processors replace it as a whole through SetData.
//
// With a Function (or Functions) each colour of the mesh is one parametric
// value that the function maps to the colour space, as PDF stores it;
// without one it is a value per colour component.
class MeshShading : public Shading {
public:
    explicit MeshShading(int shadingType);

    void Apply(BaseObjectsProcessor& processor) override;
    // With `share` the copy holds the same data source, otherwise a copy of it.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // x and y ranges first, then one range per colour value.
    const std::vector<float>& GetDecode() const { return m_decode; }
    void SetDecode(const std::vector<float>& decode);
    int GetBitsPerCoordinate() const { return m_bitsPerCoordinate; }
    void SetBitsPerCoordinate(int bits);
    int GetBitsPerComponent() const { return m_bitsPerComponent; }
    void SetBitsPerComponent(int bits);
    const std::shared_ptr<PDF::DataSource>& GetData() const { return m_data; }
    void SetData(const std::shared_ptr<PDF::DataSource>& data);
    // VerticesPerRow for the lattice form.
    int GetBitsPerFlag() const { return m_bitsPerFlag; }
    void SetBitsPerFlag(int bits);

    // The common content, then Decode, the bit depths and the data's digest.
    void UpdateHash(CommonUtils::IHashProcessor* hash) override;
    // Fills every field of the record for this kind's data.
    virtual void GetDataLayout(MeshVertex& layout) const = 0;

protected:
    void CalcGlobalResourceID() override;
    // The fields all kinds share: colour space, bit depths, value count and
    // colour decode; the rest zero.
    void fillCommonLayout(MeshVertex& layout) const;
    // The common fields, then size and colour offset of one triangle-mesh
    // vertex: `flagBits` of flag (0 when the kind has none), a point, a colour.
    void fillVertexLayout(MeshVertex& layout, int flagBits) const;
    // The common fields, then flag, sizes and colour offsets of a patch mesh
    // whose new patch carries `firstPatchPoints` control points and 4 colours
    // and whose continuing patch `nextPatchPoints` points and 2 colours.
    void fillPatchLayout(MeshVertex& layout, int firstPatchPoints, int nextPatchPoints) const;

private:
    std::vector<float> m_decode;
    int m_bitsPerCoordinate = 0;
    int m_bitsPerComponent = 0;
    std::shared_ptr<PDF::DataSource> m_data;
    int m_bitsPerFlag = 0;
};

} // namespace ZRN
