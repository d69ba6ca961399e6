/*
 * Keeps the dictionary of a pattern, which can come from the tiling group, a dictionary given
 * directly or the object, looked for in that order. Whatever may change the answer notes the
 * current dictionary, makes its change and then lets dictionaryChanged compare the two, so the
 * document hears only of real replacements.
 */
#include "pdf/Document/Pattern.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/TypedResource.h"

namespace PDF {

Pattern::Pattern(Document* document, const std::shared_ptr<Object>& object)
    : GroupResource(document, object, "pattern") {}

Pattern::~Pattern() = default;

std::shared_ptr<Pattern> Pattern::Create(Document* document) {
    VYT_TRY {
        return MakeObject<Pattern>(document, nullptr);
    }
    VYT_CATCH
}

std::shared_ptr<Pattern> Pattern::CreateFromObject(Document* document, const std::shared_ptr<Object>& object) {
    VYT_TRY {
        return MakeObject<Pattern>(document, object);
    }
    VYT_CATCH
}

void Pattern::SetObject(const std::shared_ptr<Object>& object) {
    const Object* before = currentDictionary();
    m_object = object;
    dictionaryChanged(before);
}

void Pattern::SetDictionary(const std::shared_ptr<Dictionary>& dictionary) {
    const Object* before = currentDictionary();
    m_dictionary = dictionary;
    dictionaryChanged(before);
}

// Must follow the same order as GetDictionary. Once a group is set it hides the other two sources,
// so a later SetObject or SetDictionary reports no change.
const Object* Pattern::currentDictionary() const {
    if (m_group)
        return m_group->GetDictionary().get();
    if (m_dictionary)
        return m_dictionary.get();
    return m_object ? ObjectCast<Dictionary>(TypedResource::Target(m_object)).get() : nullptr;
}

// Only addresses are compared: `before` is never dereferenced, and an edit inside the same
// dictionary goes unreported.
void Pattern::dictionaryChanged(const Object* before) {
    Document* document = GetDocument();
    if (document && currentDictionary() != before)
        document->PatternObjectChanged();
}

bool Pattern::IsKindOf(ObjectType type) const {
    return type == Type || GroupResource::IsKindOf(type);
}

std::shared_ptr<Dictionary> Pattern::GetDictionary() {
    VYT_TRY {
        return dictionaryOf(m_group.get());
    }
    VYT_CATCH
}

// The group gets its stream from InitializeDictionary before it is installed, because the
// comparison afterwards reads the group's dictionary.
void Pattern::CreatePatternGroup() {
    VYT_TRY {
        if (m_group)
            return;
        std::shared_ptr<PatternGroup> group = PatternGroup::Create(GetDocument());
        group->InitializeDictionary();
        const Object* before = currentDictionary();
        m_group = group;
        dictionaryChanged(before);
    }
    VYT_CATCH
}

// m_group is assigned only after Build returns, so an exception on the way leaves the former group
// in place.
void Pattern::BuildContent() {
    VYT_TRY {
        std::shared_ptr<Object> target = TypedResource::Target(m_object);
        auto dictionary = ObjectCast<Dictionary>(target);
        if (dictionary) {
            auto type = ObjectCast<Integer>(Resolve(dictionary->Get("PatternType", true, false)));
            // A missing or non-integer type passes as tiling; a 2 returns here with m_group
            // untouched.
            if (type && type->GetValue() != 1)
                return;
        }
        std::shared_ptr<PatternGroup> group = PatternGroup::CreateFromStream(GetDocument(), contentStreamOf(target));
        group->Build(nullptr);
        const Object* before = currentDictionary();
        m_group = group;
        dictionaryChanged(before);
    }
    VYT_CATCH
}

} // namespace PDF
