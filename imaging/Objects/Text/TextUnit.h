#pragma once

#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Object.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ZRN {

// A node of structured text. Frames hold paragraphs, paragraphs hold lines,
// lines hold ranges and spans. Layout runs in three passes over the tree:
// CalcSize measures bottom-up, Wrap fits to a width, Arrange places the units
// and hands a running baseline down.
class TextUnit : public Object {
public:
    void Apply(BaseObjectsProcessor& processor) override;
    // Size and position.
    void copyContentFrom(const BaseObject* source, bool share) override;

    virtual Rect GetBoundingRect() const;
    virtual float GetWidth() const { return m_width; }
    virtual float GetHeight() const { return m_height; }
    // For ranges and spans y is the baseline; containers keep what their
    // parent gave them.
    virtual float GetX() const { return m_x; }
    virtual float GetY() const { return m_y; }
    virtual void SetPosition(float x, float y);
    virtual void Move(float dx, float dy);
    virtual void SetSize(float width, float height);
    virtual void CalcSize() {}
    virtual void Wrap(float /*width*/, float /*height*/, float /*coefficient*/) {}
    virtual void Arrange(float& /*baseline*/) {}

protected:
    // The walk of a container (line, paragraph or frame). Each container's
    // Apply passes itself, so the visitor gets its exact type: Process and
    // Enter, then, when Enter allows, each child in reading order and Leave.
    template <class Container, class Child>
    static void applyContainer(Container& container, const std::vector<std::shared_ptr<Child>>& children,
                               BaseObjectsProcessor& processor) {
        processor.Process(container);
        if (!processor.Enter(container))
            return;
        for (const std::shared_ptr<Child>& child : children)
            child->Apply(processor);
        processor.Leave(container);
    }

    // Paragraphs and frames stack their children: each measured, the widest
    // width and the sum of the heights.
    template <class Child>
    void calcStackedSize(const std::vector<std::shared_ptr<Child>>& children) {
        m_width = 0;
        m_height = 0;
        for (const std::shared_ptr<Child>& child : children) {
            child->CalcSize();
            m_width = std::max(m_width, child->GetWidth());
            m_height += child->GetHeight();
        }
    }
    template <class Child>
    void moveWithChildren(const std::vector<std::shared_ptr<Child>>& children, float dx, float dy) {
        TextUnit::Move(dx, dy);
        for (const std::shared_ptr<Child>& child : children)
            child->Move(dx, dy);
    }

    float m_width = 0;
    float m_height = 0;
    float m_x = 0;
    float m_y = 0;
};

} // namespace ZRN
