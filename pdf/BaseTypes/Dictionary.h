#pragma once

#include "pdf/BaseTypes/Object.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

#include <map>
#include <string>

namespace PDF {

// An ordered map from key (the name's text without "/") to value. Keys are in
// byte-wise order, which is the order of every walk and of the written file.
// The dictionary is the parent of every value it takes.
class Dictionary : public Object {
    friend class ObjectAccess;

public:
    // Entries live in the object pool, as the values do: a large file holds
    // hundreds of thousands of them, and the general allocator's header and
    // rounding cost a sixth of each.
    using Entries = std::map<std::string, std::shared_ptr<Object>, std::less<std::string>,
                             ObjectAllocator<std::pair<const std::string, std::shared_ptr<Object>>>>;

    static constexpr ObjectType Type = ObjectType::Dictionary;
    static std::shared_ptr<Dictionary> Create();

    // An empty value changes nothing.
    void Set(const std::string& key, const std::shared_ptr<Object>& value);
    // The value for the key, empty when there is none. With `resolve`, an
    // indirect object gives the object it holds and a reference its target
    // (the reference itself when it has none), one step only. With `inherit`,
    // an absent key is looked up in the page-tree ancestors: the dictionaries
    // reached through resolved "Parent" entries, nearest first.
    std::shared_ptr<Object> Get(const std::string& key, bool resolve, bool inherit) const;
    // The first key's value, else the second key's.
    std::shared_ptr<Object> Get(const std::string& key, const std::string& secondKey, bool resolve,
                                bool inherit) const;
    bool Has(const std::string& key, bool inherit) const;
    void Remove(const std::string& key);
    // Adds the other's entries whose keys this one lacks; the values are then
    // held by both.
    void Merge(const Dictionary& other);
    // Takes every entry of the other, replacing equal keys, and empties it.
    void Assign(Dictionary& other);
    void Clear();
    bool IsEmpty() const { return m_entries.empty(); }
    const Entries& GetEntries() const { return m_entries; }

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    void View() const override;
    // Values are copied with the same form of Copy; a value whose copy is
    // empty (an unresolvable reference, a cycle) is left out.
    std::shared_ptr<Object> Copy() const override;
    std::shared_ptr<Object> Copy(const std::shared_ptr<Document>& document) const override;
    bool ResolveReferences(const std::shared_ptr<Document>& document) override;

protected:
    explicit Dictionary(ObjectType storedType = ObjectType::Dictionary);

    void copyEntriesTo(Dictionary& target, const std::shared_ptr<Document>* document) const;
    void viewEntries() const;

private:
    static std::shared_ptr<Object> resolveValue(const std::shared_ptr<Object>& value);
    // The nearest page-tree ancestor that has the key.
    std::shared_ptr<Dictionary> findAncestorWith(const std::string& key) const;

    Entries m_entries;
};

} // namespace PDF
