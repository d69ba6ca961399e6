#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace PDF {
class Array;
class ColorSpace;
class Dictionary;
class Object;
} // namespace PDF

namespace ZRN {

class ColorManager;
class ColorSpace;
class DeviceNColorSpaceAttributes;

namespace ConverterFromPDF {

class Context;

// Turns the colour-space resources of a PDF document into colour spaces of
// the design's colour manager. A resource is converted once: its id is set
// to the new space's resource identifier, by which the space is found
// afterwards, so resources with equal definitions share one space.
// Made on the stack for one call, like every import converter.
class ColorSpaceConverter {
public:
    explicit ColorSpaceConverter(Context* context) : m_context(context) {}

    // Skips a resource whose id is set. Fails with the message of the first
    // check the array does not pass; the id then stays empty, and spaces
    // already added for nested arrays stay in the manager.
    void Convert(const std::shared_ptr<PDF::ColorSpace>& colorSpace);

    // The space a colour-space operand or entry stands for; empty for a value
    // that is neither a name nor an array, and for a device name or array
    // the manager does not know. With `abbreviations` (inline images) the
    // names G, RGB and CMYK stand for the device spaces, also as the base or
    // alternate space inside an array, and an array's family I for Indexed.
    // Names other than the
    // device names and "Pattern" are looked up among the "ColorSpace"
    // resources of the content at hand ("Color space: unknown name" when
    // missing). An array the document lists is converted as that resource;
    // any other array is converted afresh, the manager keeping the first
    // space of an identifier.
    std::shared_ptr<ColorSpace> GetColorSpace(const std::shared_ptr<PDF::Object>& value, bool abbreviations);

    // One entry of the catalog's OutputIntents, appended to the design; a
    // dictionary whose Type is not OutputIntent is skipped. Its profile is
    // the colour space of the converted ICCBased resource on the same stream
    // (convert the document's spaces first), else loaded from the stream.
    // "Empty output intent registry name" for an intent with neither,
    // "Can't resolve or create ICC color space for output intent".
    void ConvertOutputIntent(const std::shared_ptr<PDF::Dictionary>& intent);

private:
    // A colour space inside another (alternate, base, colorant or process
    // space): a name of the manager's, or an array. Never empty: fails with
    // "ColorSpace: Can't convert internal color space".
    std::shared_ptr<ColorSpace> convertInternal(const std::shared_ptr<PDF::Object>& object);
    // The identifier of the space the array converts to.
    std::string convertArray(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> getColorSpace(const std::shared_ptr<PDF::Object>& value, bool abbreviations,
                                              int nameDepth);

    std::shared_ptr<ColorSpace> convertCalGray(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> convertCalRGB(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> convertLab(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> convertICCBased(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> convertIndexed(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> convertSeparation(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> convertDeviceN(const std::shared_ptr<PDF::Array>& array);
    std::shared_ptr<ColorSpace> convertPattern(const std::shared_ptr<PDF::Array>& array);
    // The fifth element of a DeviceN array.
    std::shared_ptr<DeviceNColorSpaceAttributes> convertAttributes(const std::shared_ptr<PDF::Dictionary>& attributes);

    // The design's; fails with "Null color manager" without one.
    ColorManager& colorManager() const;

    Context* m_context;
    // Arrays under conversion, so that a space that contains itself, or
    // spaces nested deeper than any real one, fail instead of exhausting the
    // stack.
    std::unordered_set<const PDF::Array*> m_converting;
    // The identifiers of arrays the document does not list, so that one
    // shared many times is converted once by this converter.
    std::unordered_map<std::shared_ptr<PDF::Array>, std::string> m_unlisted;
};

} // namespace ConverterFromPDF
} // namespace ZRN
