#pragma once

#include <memory>

namespace PDF {
class Dictionary;
class Stream;
} // namespace PDF

namespace ZRN {

class Shading;

namespace ConverterToPDFNew {

class Context;

// Writes each used shading once, as a shading dictionary (types 1 to 3) or
// stream (mesh types 4 to 7), and registers it in the document under the
// shading's resource identifier, where fills and patterns find it.
class ShadingsConverter {
public:
    explicit ShadingsConverter(Context* context) : m_context(context) {}

    // Fails with "Can't get shading ID" for a shading without identifier and
    // "Invalid shading type %i" for a type outside 1 to 7; nothing is
    // registered then.
    void ConvertDefinition(const std::shared_ptr<Shading>& shading);

private:
    void buildCommonDefinition(const Shading& shading, PDF::Dictionary& object);
    void buildMeshDefinition(const Shading& shading, PDF::Stream& object);
    void buildFunctionBasedDefinition(const Shading& shading, PDF::Dictionary& object);
    void buildAxialDefinition(const Shading& shading, PDF::Dictionary& object);
    void buildRadialDefinition(const Shading& shading, PDF::Dictionary& object);
    void buildFreeFormGouraudDefinition(const Shading& shading, PDF::Dictionary& object);
    void buildLatticeFormGouraudDefinition(const Shading& shading, PDF::Dictionary& object);
    void buildCoonsPatchDefinition(const Shading& shading, PDF::Dictionary& object);
    void buildTensorProductPatchDefinition(const Shading& shading, PDF::Dictionary& object);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
