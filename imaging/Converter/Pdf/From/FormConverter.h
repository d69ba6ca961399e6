#pragma once

#include "imaging/Objects/Geom/Rect.h"

#include <memory>

namespace PDF {
class Dictionary;
class Group;
class Object;
} // namespace PDF

namespace ZRN {

class DesignGroup;
class Matrix;

namespace ConverterFromPDF {

class Context;

// A form XObject (drawn by content, or the group of a soft mask) into a
// design group: a transparency group when the form's group attributes say
// Transparency, a form-content group (kind 3) otherwise. The group is
// bounded by the form's BBox mapped through its Matrix, carries the inverse
// of that Matrix, and holds what the form's content draws, read in form
// space.
class FormConverter {
public:
    explicit FormConverter(Context* context) : m_context(context) {}

    // Empty for a form whose Matrix can't be inverted (singular, or numbers
    // too large for a finite inverse): readers draw nothing of it. "BBox is
    // absent", "Bad rect array" and whatever the content throws. Content
    // met meanwhile is converted afresh, forms included.
    std::shared_ptr<DesignGroup> Convert(const std::shared_ptr<PDF::Group>& form);
    // The same for a form drawn by Do: a form drawn again from an equal
    // state is a copy of its first conversion (counted against the limit
    // of placements as that conversion was) where nothing outside the form
    // can make its content come out otherwise: no text object or path
    // open, no tag to take from enclosing marked content, no resource's
    // conversion under way.
    std::shared_ptr<DesignGroup> ConvertPlaced(const std::shared_ptr<PDF::Group>& form);

    // Exactly four numbers, else "Bad rect array".
    static Rect convertRect(const std::shared_ptr<PDF::Object>& object);

private:
    std::shared_ptr<DesignGroup> convert(const std::shared_ptr<PDF::Group>& form);
    bool mayCopy();
    // A transparency group with the flags and colour space the attributes
    // give; empty for forms without the Transparency subtype.
    std::shared_ptr<DesignGroup> transparencyGroup(const std::shared_ptr<PDF::Dictionary>& attributes);
    // `matrix` is the form's Matrix.
    void convertContent(const std::shared_ptr<PDF::Group>& form, const std::shared_ptr<DesignGroup>& group,
                        const Matrix& matrix);

    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
