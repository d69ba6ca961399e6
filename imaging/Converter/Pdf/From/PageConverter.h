#pragma once

#include <memory>

namespace PDF {
class Array;
class Page;
} // namespace PDF

namespace ZRN {

class DesignGroup;
class DesignPage;
class Matrix;
class Rect;

namespace ConverterFromPDF {

class Context;

// One PDF page into a design page (not added to the design): its boxes and
// rotation in a default layout, its content in a content group inside the
// page's own group, its annotations.
class PageConverter {
public:
    explicit PageConverter(Context* context) : m_context(context) {}

    // "Empty or null pade dict", "MBox is absent", "Bad rect array", "Can't
    // be converted to float", "Unknown annotation subtype" and whatever the
    // content interpretation throws.
    std::shared_ptr<DesignPage> Convert(const std::shared_ptr<PDF::Page>& page);

    // The Rotate value as one of 0, 90, 180 and 270; anything that is not a
    // multiple of 90 counts as 0.
    static int NormalizedRotation(float rotate);
    // The matrix that turns the unrotated page, its MediaBox given, into the
    // rotated one; identity for 0.
    static Matrix RotationMatrix(int rotation, const Rect& mediaBox);

private:
    void convertContent(const std::shared_ptr<PDF::Page>& page, const std::shared_ptr<DesignGroup>& group);
    void convertAnnotations(const std::shared_ptr<PDF::Page>& page, DesignPage& designPage);

    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
