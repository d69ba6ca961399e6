#pragma once

#include <memory>

namespace PDF {
class Object;
} // namespace PDF

namespace ZRN {

class BaseDesignObject;

namespace ConverterFromPDF {

class Context;

// Tells what a drawn XObject is and hands it to the converter of its kind.
class XObjectConverter {
public:
    explicit XObjectConverter(Context* context) : m_context(context) {}

    // The group of a form XObject (a PDF::Group as the content parser builds
    // it; empty when its Matrix can't be inverted), or a design object
    // holding the raster image of an image XObject.
    // Anything else (a PostScript XObject, a stream without Subtype, not a
    // stream at all) throws "Unknown XObject".
    std::shared_ptr<BaseDesignObject> Convert(const std::shared_ptr<PDF::Object>& object);
    // A design object holding the raster image of an inline image (the
    // stream the content parser made of BI ... EI).
    std::shared_ptr<BaseDesignObject> ConvertInlineImage(const std::shared_ptr<PDF::Object>& object);

    // Whether the object is an image XObject: a stream whose Subtype is the
    // name Image.
    static bool IsImage(const std::shared_ptr<PDF::Object>& object);

private:
    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
