/*
 * Implements the key-to-value map behind PDF dictionaries, with lookups that can follow references
 * and inherit from page-tree ancestors. Values are stored as given, references included; they are
 * resolved during Get and during the climb through the ancestors. Set, Merge and Assign make this
 * dictionary the parent of what they store by way of shared_from_this, so it must already be owned
 * by a shared_ptr. Copying recurses through the values under a CopyGuard, which breaks cycles.
 */
#include "pdf/BaseTypes/Dictionary.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/CopyGuard.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"

#include <unordered_set>

namespace PDF {

Dictionary::Dictionary(ObjectType storedType) : Object(storedType) {}

std::shared_ptr<Dictionary> Dictionary::Create() {
    VYT_TRY {
        return MakeObject<Dictionary>();
    }
    VYT_CATCH
}

bool Dictionary::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

// Null must stay out of m_entries: viewing, copying and resolving call methods on each value
// without checking it. An equal key has its value replaced.
void Dictionary::Set(const std::string& key, const std::shared_ptr<Object>& value) {
    VYT_TRY {
        if (!value)
            return;
        m_entries[key] = value;
        value->SetParent(shared_from_this());
    }
    VYT_CATCH
}

std::shared_ptr<Object> Dictionary::resolveValue(const std::shared_ptr<Object>& value) {
    std::shared_ptr<Object> result = value;
    // The two tests run one after the other, so an indirect object that holds a reference is
    // followed through both: if it holds a reference to object 5, the result is object 5.
    if (auto indirect = ObjectCast<IndirectObject>(result))
        result = indirect->GetObject();
    if (auto reference = ObjectCast<Reference>(result)) {
        std::shared_ptr<Object> target = reference->GetObject();
        if (!target)
            return result;
        // A reference made for a new object is bound to its indirect object;
        // what it stands for is the value held there.
        if (auto holder = ObjectCast<IndirectObject>(target))
            return holder->GetObject() ? holder->GetObject() : target;
        return target;
    }
    return result;
}

std::shared_ptr<Dictionary> Dictionary::findAncestorWith(const std::string& key) const {
    // The page tree is climbed through its "Parent" entries, never through
    // the parent links: those follow whichever reference fetched a page last
    // (an annotation's page link, say). A dictionary met twice ends the climb.
    std::unordered_set<const Dictionary*> visited{this};
    std::shared_ptr<Object> parentValue;
    auto current = m_entries.find("Parent");
    if (current == m_entries.end())
        return nullptr;
    parentValue = current->second;
    // Take a page whose Parent is P1, whose own Parent is P0. A key held only by P0 needs two
    // rounds: P1 lacks it, so P1's Parent is read next, and P0 is returned. A Parent that does not
    // resolve to a dictionary ends the search with null.
    while (true) {
        auto parent = ObjectCast<Dictionary>(resolveValue(parentValue));
        if (!parent || !visited.insert(parent.get()).second)
            return nullptr;
        if (parent->m_entries.count(key))
            return parent;
        auto next = parent->m_entries.find("Parent");
        if (next == parent->m_entries.end())
            return nullptr;
        parentValue = next->second;
    }
}

// An entry of this dictionary wins over an inherited one. The ancestor is asked with inheritance
// off, since it is known to hold the key itself, but the caller's choice about resolving still
// applies there.
std::shared_ptr<Object> Dictionary::Get(const std::string& key, bool resolve, bool inherit) const {
    VYT_TRY {
        auto found = m_entries.find(key);
        if (found != m_entries.end())
            return resolve ? resolveValue(found->second) : found->second;
        if (!inherit)
            return nullptr;
        std::shared_ptr<Dictionary> ancestor = findAncestorWith(key);
        return ancestor ? ancestor->Get(key, resolve, false) : nullptr;
    }
    VYT_CATCH
}

// The first key is searched to the end, ancestors included, before the second is tried. With
// inheritance on, an ancestor's value for the first key therefore beats this dictionary's own
// value for the second.
std::shared_ptr<Object> Dictionary::Get(const std::string& key, const std::string& secondKey, bool resolve,
                                        bool inherit) const {
    VYT_TRY {
        std::shared_ptr<Object> value = Get(key, resolve, inherit);
        return value ? value : Get(secondKey, resolve, inherit);
    }
    VYT_CATCH
}

// Only the key counts: an entry whose reference has no target is still reported as present.
bool Dictionary::Has(const std::string& key, bool inherit) const {
    VYT_TRY {
        if (m_entries.count(key))
            return true;
        return inherit && findAncestorWith(key) != nullptr;
    }
    VYT_CATCH
}

void Dictionary::Remove(const std::string& key) {
    VYT_TRY {
        m_entries.erase(key);
    }
    VYT_CATCH
}

void Dictionary::Merge(const Dictionary& other) {
    VYT_TRY {
        std::shared_ptr<Object> self = shared_from_this();
        for (const auto& entry : other.m_entries) {
            // emplace leaves an existing key alone and reports false, so only values really added
            // get a new parent. Merging {B:3, C:4} into {A:1, B:2} gives {A:1, B:2, C:4}.
            if (m_entries.emplace(entry.first, entry.second).second)
                entry.second->SetParent(self);
        }
    }
    VYT_CATCH
}

// Here the other's values win: assigning {B:3, C:4} to {A:1, B:2} gives {A:1, B:3, C:4}. Assigning
// a dictionary to itself returns early, because the final clear would otherwise empty it.
void Dictionary::Assign(Dictionary& other) {
    VYT_TRY {
        if (&other == this)
            return;
        std::shared_ptr<Object> self = shared_from_this();
        for (auto& entry : other.m_entries) {
            m_entries[entry.first] = entry.second;
            entry.second->SetParent(self);
        }
        other.m_entries.clear();
    }
    VYT_CATCH
}

void Dictionary::Clear() {
    VYT_TRY {
        m_entries.clear();
    }
    VYT_CATCH
}

std::string Dictionary::ToString() const {
    return "Dictionary";
}

void Dictionary::viewEntries() const {
    for (const auto& entry : m_entries) {
        LOG_MESSAGE("[%s] = ", entry.first.c_str());
        // For Parent only the key is logged. Viewing its value would climb the tree, and could
        // come back down to this dictionary and never end.
        if (entry.first != "Parent")
            entry.second->View();
    }
}

void Dictionary::View() const {
    VYT_TRY {
        LOG_MESSAGE("Dictionary <");
        viewEntries();
        LOG_MESSAGE(">");
    }
    VYT_CATCH
}

// The document is passed by pointer so that null can select the plain Copy(), while an empty
// shared_ptr still selects the form that takes a document.
void Dictionary::copyEntriesTo(Dictionary& target, const std::shared_ptr<Document>* document) const {
    for (const auto& entry : m_entries) {
        std::shared_ptr<Object> copy = document ? entry.second->Copy(*document) : entry.second->Copy();
        target.Set(entry.first, copy);
    }
}

std::shared_ptr<Object> Dictionary::Copy() const {
    VYT_TRY {
        CopyGuard guard(this);
        if (!guard.IsEntered())
            return nullptr;
        std::shared_ptr<Dictionary> copy = Create();
        copyEntriesTo(*copy, nullptr);
        return copy;
    }
    VYT_CATCH
}

std::shared_ptr<Object> Dictionary::Copy(const std::shared_ptr<Document>& document) const {
    VYT_TRY {
        CopyGuard guard(this);
        if (!guard.IsEntered())
            return nullptr;
        std::shared_ptr<Dictionary> copy = Create();
        copyEntriesTo(*copy, &document);
        return copy;
    }
    VYT_CATCH
}

// The first failure ends the walk with false; references bound before it stay bound.
bool Dictionary::ResolveReferences(const std::shared_ptr<Document>& document) {
    VYT_TRY {
        for (const auto& entry : m_entries) {
            if (auto reference = ObjectCast<Reference>(entry.second)) {
                if (!reference->Bind(document))
                    return false;
            } else if (!entry.second->ResolveReferences(document)) {
                return false;
            }
        }
        return true;
    }
    VYT_CATCH
}

} // namespace PDF
