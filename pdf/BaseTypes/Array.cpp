/*
 * Holds shared objects in order and makes itself the parent of each one it takes in. Add and
 * SetItems drop null values, and the other methods rely on this when they call elements without a
 * check. Both also use shared_from_this, so an array has to be owned by a shared pointer before it
 * is filled, which Create provides.
 */
#include "pdf/BaseTypes/Array.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/CopyGuard.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"

namespace PDF {

Array::Array() : Object(ObjectType::Array) {}

std::shared_ptr<Array> Array::Create() {
    VYT_TRY {
        return MakeObject<Array>();
    }
    VYT_CATCH
}

bool Array::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

void Array::Add(const std::shared_ptr<Object>& value) {
    VYT_TRY {
        if (!value)
            return;
        m_items.push_back(value);
        value->SetParent(shared_from_this());
    }
    VYT_CATCH
}

// Resolving follows a single step. With three elements, indexes 0 to 2 are valid, while -1 and 3
// give null.
std::shared_ptr<Object> Array::Get(int index, bool resolve) const {
    VYT_TRY {
        if (index < 0 || index >= GetSize())
            return nullptr;
        const std::shared_ptr<Object>& value = m_items[static_cast<size_t>(index)];
        if (resolve) {
            if (auto reference = ObjectCast<Reference>(value)) {
                std::shared_ptr<Object> target = reference->GetObject();
                if (target)
                    return target;
            }
        }
        return value;
    }
    VYT_CATCH
}

// Skipped nulls close up: {a, null, b} becomes two elements, with b at index 1.
void Array::SetItems(const std::vector<std::shared_ptr<Object>>& items) {
    VYT_TRY {
        std::shared_ptr<Object> self = shared_from_this();
        m_items.clear();
        m_items.reserve(items.size());
        for (const auto& item : items) {
            if (!item)
                continue;
            m_items.push_back(item);
            item->SetParent(self);
        }
    }
    VYT_CATCH
}

std::string Array::ToString() const {
    return "Array";
}

void Array::View() const {
    VYT_TRY {
        LOG_MESSAGE("Array of %i [", GetSize());
        for (const auto& item : m_items)
            item->View();
        LOG_MESSAGE("]");
    }
    VYT_CATCH
}

// When the guard refuses entry the result is null, and if an enclosing array asked for the copy,
// its SetItems drops that element. A copy can therefore be shorter than its source.
std::shared_ptr<Object> Array::copy(const std::shared_ptr<Document>* document) const {
    CopyGuard guard(this);
    if (!guard.IsEntered())
        return nullptr;
    std::vector<std::shared_ptr<Object>> items;
    items.reserve(m_items.size());
    for (const auto& item : m_items)
        items.push_back(document ? item->Copy(*document) : item->Copy());
    std::shared_ptr<Array> result = Create();
    result->SetItems(items);
    return result;
}

std::shared_ptr<Object> Array::Copy() const {
    VYT_TRY {
        return copy(nullptr);
    }
    VYT_CATCH
}

std::shared_ptr<Object> Array::Copy(const std::shared_ptr<Document>& document) const {
    VYT_TRY {
        return copy(&document);
    }
    VYT_CATCH
}

// References are bound, other elements resolve their own content. The first failure ends the loop,
// leaving earlier elements bound and later ones untouched.
bool Array::ResolveReferences(const std::shared_ptr<Document>& document) {
    VYT_TRY {
        for (const auto& item : m_items) {
            if (auto reference = ObjectCast<Reference>(item)) {
                if (!reference->Bind(document))
                    return false;
            } else if (!item->ResolveReferences(document)) {
                return false;
            }
        }
        return true;
    }
    VYT_CATCH
}

} // namespace PDF
