#pragma once

#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Object.h"

#include <memory>
#include <vector>

namespace CommonUtils {
class IHashProcessor;
}

namespace ZRN {

class ColorSpace;
class Function;

// A smooth colour gradient of one of the seven PDF shading types, kept as
// data: importers fill it, colour processors rewrite its functions and mesh
// data on page copies, and export writes it once per resource identifier.
//
// The colour space belongs to the colour manager and is shared; functions
// belong to the shading and are cloned with it.
class Shading : public Object {
public:
    explicit Shading(int shadingType);

    void Apply(BaseObjectsProcessor& processor) override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // 1 to 7, fixed by the kind.
    int GetShadingType() const { return m_shadingType; }

    const std::shared_ptr<ColorSpace>& GetColorSpace() const { return m_colorSpace; }
    void SetColorSpace(const std::shared_ptr<ColorSpace>& colorSpace);
    // One function for all colour components; when it is set, Functions
    // are not used.
    const std::shared_ptr<Function>& GetFunction() const { return m_function; }
    void SetFunction(const std::shared_ptr<Function>& function);
    // One function per colour component.
    const std::vector<std::shared_ptr<Function>>& GetFunctions() const { return m_functions; }
    void SetFunctions(const std::vector<std::shared_ptr<Function>>& functions);
    // True when the gradient is given as a Function or as Functions.
    bool HasFunction() const { return m_function || !m_functions.empty(); }
    bool GetAntiAlias() const { return m_antiAlias; }
    void SetAntiAlias(bool antiAlias);
    Rect GetBBox() const { return m_bbox; }
    void SetBBox(const Rect& bbox);

    // Feeds what every shading kind identifies itself by: type, anti-alias
    // flag, the colour space's and the functions' identifiers, and the box
    // (which export writes, so shadings differing only by it stay apart).
    // A null hash does nothing.
    virtual void UpdateHash(CommonUtils::IHashProcessor* hash);

private:
    int m_shadingType;
    bool m_antiAlias = false;
    std::shared_ptr<ColorSpace> m_colorSpace;
    std::shared_ptr<Function> m_function;
    std::vector<std::shared_ptr<Function>> m_functions;
    Rect m_bbox;
};

} // namespace ZRN
