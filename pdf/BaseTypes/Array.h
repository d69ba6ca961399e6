#pragma once

#include "pdf/BaseTypes/Object.h"

#include <vector>

namespace PDF {

// An ordered list of values; the array is the parent of every element.
class Array : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Array;
    static std::shared_ptr<Array> Create();

    // An empty value is ignored.
    void Add(const std::shared_ptr<Object>& value);
    // Empty outside 0 .. size - 1. With `resolve`, a reference gives its
    // target (itself when it has none); an indirect object is not unwrapped.
    std::shared_ptr<Object> Get(int index, bool resolve) const;
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Replaces all elements by the non-empty given values.
    void SetItems(const std::vector<std::shared_ptr<Object>>& items);

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    void View() const override;
    // Elements copied with the same form of Copy; empty copies are left out.
    std::shared_ptr<Object> Copy() const override;
    std::shared_ptr<Object> Copy(const std::shared_ptr<Document>& document) const override;
    bool ResolveReferences(const std::shared_ptr<Document>& document) override;

protected:
    Array();

private:
    std::shared_ptr<Object> copy(const std::shared_ptr<Document>* document) const;

    std::vector<std::shared_ptr<Object>> m_items;
};

} // namespace PDF
