/*
 * Copies a graph of values so that shared targets stay shared. CopyValue duplicates one value and
 * recurses through its contents; at a reference it turns to CopyObject, which finds or makes the
 * single copy of the target, keyed by the source's address. The two call each other until
 * everything reachable is done. ReleaseSources, if used, comes after that, because it empties the
 * table by which copies are found again.
 */
#include "pdf/BaseTypes/DetachedCopy.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"

namespace PDF {

namespace {

void copyEntries(DetachedCopy& copier, const Dictionary& source, Dictionary& target) {
    // Values are taken unresolved, so a reference arrives in CopyValue as a reference and its
    // target stays shared. When the copy is null the entry disappears, because Set ignores empty
    // values.
    for (const auto& entry : source.GetEntries())
        target.Set(entry.first, copier.CopyValue(entry.second));
}

void copyItems(DetachedCopy& copier, const Array& source, Array& target) {
    for (int i = 0; i < source.GetSize(); ++i)
        target.Add(copier.CopyValue(source.Get(i, false)));
}

} // namespace

std::shared_ptr<DetachedCopy> DetachedCopy::Create() {
    VYT_TRY {
        return std::shared_ptr<DetachedCopy>(new DetachedCopy());
    }
    VYT_CATCH
}

std::shared_ptr<Object> DetachedCopy::CopyValue(const std::shared_ptr<Object>& value) {
    VYT_TRY {
        if (!value)
            return nullptr;
        if (auto reference = ObjectCast<Reference>(value)) {
            std::shared_ptr<Object> copy = CopyObject(reference->GetObject());
            if (!copy)
                return nullptr;
            // The number and generation stay those of the source, but the target is set directly
            // to the copy, so no document is needed to look it up.
            std::shared_ptr<Reference> result = Reference::Create(reference->GetNumber(), reference->GetGeneration());
            result->SetObject(copy);
            return result;
        }
        if (auto stream = ObjectCast<Stream>(value)) {
            // A stream also passes as a Dictionary, so this case has to come before the dictionary
            // one, which would copy the entries and lose the data.
            auto dictionary = Dictionary::Create();
            copyEntries(*this, *stream, *dictionary);
            std::shared_ptr<DataSource> source;
            if (stream->GetDataSource())
                source = ObjectCast<DataSource>(stream->GetDataSource()->Copy());
            return Stream::Create(dictionary, source);
        }
        if (auto dictionary = ObjectCast<Dictionary>(value)) {
            auto copy = Dictionary::Create();
            copyEntries(*this, *dictionary, *copy);
            return copy;
        }
        if (auto array = ObjectCast<Array>(value)) {
            auto copy = Array::Create();
            copyItems(*this, *array, *copy);
            return copy;
        }
        return value->Copy();
    }
    VYT_CATCH
}

std::shared_ptr<Object> DetachedCopy::CopyObject(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        if (!object)
            return nullptr;
        auto known = m_copies.find(object.get());
        if (known != m_copies.end())
            return known->second.copy;
        std::shared_ptr<Object> copy;
        // Containers are recorded before their values are copied, so that a
        // reference back to them finds the copy.
        if (auto stream = ObjectCast<Stream>(object)) {
            // A stream enters m_copies only when finished, so this set catches the loop instead.
            // If an entry of stream S refers to S, the inner call returns null, that entry is
            // dropped, and the outer call still completes the copy.
            if (!m_streamsInProgress.insert(object.get()).second) {
                LOG_WARNING("A stream refers back to itself: the reference is left out");
                return nullptr;
            }
            copy = CopyValue(object);
            m_streamsInProgress.erase(object.get());
        } else if (auto dictionary = ObjectCast<Dictionary>(object)) {
            auto shell = Dictionary::Create();
            // With A referring to B and B back to A, A's shell is recorded here, B is copied next,
            // and B's reference finds the shell while it is still being filled.
            m_copies.emplace(object.get(), Copied{object, shell});
            copyEntries(*this, *dictionary, *shell);
            return shell;
        } else if (auto array = ObjectCast<Array>(object)) {
            auto shell = Array::Create();
            m_copies.emplace(object.get(), Copied{object, shell});
            copyItems(*this, *array, *shell);
            return shell;
        } else {
            copy = CopyValue(object);
        }
        if (copy)
            m_copies.emplace(object.get(), Copied{object, copy});
        return copy;
    }
    VYT_CATCH
}

// The copies move to m_released because the references to them do not keep them alive; clearing
// the table alone would destroy them. Space is reserved first, so that a failed allocation throws
// before any copy has been moved.
void DetachedCopy::ReleaseSources() {
    VYT_TRY {
        m_released.reserve(m_released.size() + m_copies.size());
        for (auto& entry : m_copies)
            m_released.push_back(std::move(entry.second.copy));
        m_copies.clear();
    }
    VYT_CATCH
}

} // namespace PDF
