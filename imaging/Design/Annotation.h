#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/Geom/Rect.h"

#include <memory>
#include <string>

namespace ZRN {

// An annotation kept with its page. Walks reach it, if at all, as a
// BaseObject.
class Annotation : public BaseObject {
public:
    // Kinds: 2 for annotations of a PDF page.
    explicit Annotation(int kind);

    // Contents and rectangle.
    void copyContentFrom(const BaseObject* source, bool share) override;
    // A model object that draws the annotation; no kind has one so far, so
    // this answers an empty pointer.
    virtual std::shared_ptr<BaseObject> GetAppearance() const;

    int GetKind() const { return m_kind; }
    const std::string& GetContents() const { return m_contents; }
    void SetContents(const std::string& contents);
    const Rect& GetRect() const { return m_rect; }
    void SetRect(const Rect& rect) { m_rect = rect; }

private:
    int m_kind;
    std::string m_contents;
    Rect m_rect;
};

} // namespace ZRN
