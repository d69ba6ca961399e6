#pragma once

#include <memory>
#include <string>
#include <vector>

namespace PDF {
class Array;
class Object;
} // namespace PDF

namespace ZRN {

class ColorSpace;

namespace ConverterToPDFNew {

class Context;

// Writes each colour space of a design once, as an indirect array, and
// selects written spaces in the content being written.
class ColorSpacesConverter {
public:
    explicit ColorSpacesConverter(Context* context) : m_context(context) {}

    // Writes the definition unless one is written under the resource
    // identifier. Device spaces are written by name and a design-named space
    // by its colour's space, so neither gets one of its own.
    void ConvertDefinition(const std::shared_ptr<ColorSpace>& colorSpace);
    // The value naming the space in a dictionary: a device name, or the
    // reference to the definition, written now when missing. Empty for an
    // unknown device kind.
    std::shared_ptr<PDF::Object> ConvertUsing(const std::shared_ptr<ColorSpace>& colorSpace);
    // Appends cs (fill) or CS selecting the space; a shading space paints its
    // shading with sh. Never writes a definition: the space must be written.
    void ConvertDraw(const std::shared_ptr<ColorSpace>& colorSpace, bool fill);

private:
    // The value of a space nested in a definition (alternate, base,
    // colorant, process space).
    std::shared_ptr<PDF::Object> convertInternalDefinition(const std::shared_ptr<ColorSpace>& colorSpace);
    std::shared_ptr<PDF::Object> writtenReference(const std::shared_ptr<ColorSpace>& colorSpace);

    void buildCalGreyColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                          const std::shared_ptr<PDF::Array>& array);
    void buildCalRGBColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                         const std::shared_ptr<PDF::Array>& array);
    void buildLabColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                      const std::shared_ptr<PDF::Array>& array);
    void buildICCBasedColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                           const std::shared_ptr<PDF::Array>& array);
    void buildIndexedColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                          const std::shared_ptr<PDF::Array>& array);
    void buildSeparationColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                             const std::shared_ptr<PDF::Array>& array);
    void buildDeviceNColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                          const std::shared_ptr<PDF::Array>& array);
    void buildPatternColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                          const std::shared_ptr<PDF::Array>& array);
    // One name per text, each in its escaped form.
    static void appendNames(const std::vector<std::string>& names, const std::shared_ptr<PDF::Array>& array);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
