#pragma once

#include <memory>

namespace PDF {
class Dictionary;
class Shading;
} // namespace PDF

namespace ZRN {

class MeshShading;
class Shading;

namespace ConverterFromPDF {

class Context;

// Turns the shadings of a PDF document (the seven shading types) into
// shadings of the design's colour manager, each with the shading colour
// space that stands for it. A shading is converted once: its id is set to
// the new shading's resource identifier, by which it is found afterwards.
// Mesh data stays as read, still encoded.
class ShadingsConverter {
public:
    explicit ShadingsConverter(Context* context) : m_context(context) {}

    // Skips a shading whose id is set. A failure leaves the id empty and the
    // manager without the shading; colour spaces the lookup converted stay.
    void Convert(const std::shared_ptr<PDF::Shading>& shading);

private:
    // Colour space, BBox, AntiAlias and the function or functions, which
    // types 1 to 3 require.
    void convertCommon(const std::shared_ptr<PDF::Dictionary>& dictionary, Shading& shading, bool functionRequired);
    // Decode, the bit depths and the data of types 4 to 7.
    void convertCommonMesh(const std::shared_ptr<PDF::Dictionary>& dictionary, MeshShading& shading);

    std::shared_ptr<Shading> convertFunctionBased(const std::shared_ptr<PDF::Dictionary>& dictionary);
    std::shared_ptr<Shading> convertAxial(const std::shared_ptr<PDF::Dictionary>& dictionary);
    std::shared_ptr<Shading> convertRadial(const std::shared_ptr<PDF::Dictionary>& dictionary);
    // The four mesh types differ only in their class and in the key that
    // fills the flag width (the lattice form keeps its row length there).
    template <class Mesh>
    std::shared_ptr<Shading> convertMesh(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* flagKey);
    std::shared_ptr<Shading> convertFreeFormGouraud(const std::shared_ptr<PDF::Dictionary>& dictionary);
    std::shared_ptr<Shading> convertLatticeFormGouraud(const std::shared_ptr<PDF::Dictionary>& dictionary);
    std::shared_ptr<Shading> convertCoonsPatch(const std::shared_ptr<PDF::Dictionary>& dictionary);
    std::shared_ptr<Shading> convertTensorProductPatch(const std::shared_ptr<PDF::Dictionary>& dictionary);

    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
