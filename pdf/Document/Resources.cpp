#include "pdf/Document/Resources.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"

namespace PDF {

namespace {

// The name's entry in a category value, references followed. Names stay
// escaped as written, so a key is also found when only its "#xx" escapes
// differ from the name's: content naming "/F#31" uses the font "/F1".
std::shared_ptr<Object> lookUpIn(const std::shared_ptr<Object>& categoryValue, const std::string& name) {
    if (!categoryValue || name.empty())
        return nullptr;
    auto dictionary = ObjectCast<Dictionary>(DocumentObject::Resolve(categoryValue));
    if (!dictionary)
        return nullptr;
    if (std::shared_ptr<Object> found = dictionary->Get(name, true, false))
        return found;
    for (const auto& entry : dictionary->GetEntries())
        if (Name::SameDecoded(entry.first, name))
            return dictionary->Get(entry.first, true, false);
    return nullptr;
}

// The key under which a category value stores this very object.
std::string nameIn(const std::shared_ptr<Object>& categoryValue, const Object* object) {
    auto dictionary = ObjectCast<Dictionary>(DocumentObject::Resolve(categoryValue));
    if (!dictionary)
        return std::string();
    for (const auto& entry : dictionary->GetEntries())
        if (entry.second.get() == object)
            return entry.first;
    return std::string();
}

// Whether the value is a Type 3 font without resources of its own.
bool isType3WithoutResources(const std::shared_ptr<Dictionary>& font) {
    if (!font || font->Has("Resources", false))
        return false;
    auto subtype = ObjectCast<Name>(DocumentObject::Resolve(font->Get("Subtype", true, false)));
    return subtype && subtype->GetValue() == "Type3";
}

// A Type 3 font without resources of its own draws its glyphs with the
// resources of the page or form that uses it (older files rely on this).
// The font is given them, so that wherever it is copied its glyphs still
// find what they name. Type 3 fonts of the same kind are left out of what
// it is given, so that no font comes to hold itself.
void lendResourcesToType3(const std::shared_ptr<Object>& found, const Dictionary& resources) {
    auto font = ObjectCast<Dictionary>(DocumentObject::Resolve(found));
    if (!isType3WithoutResources(font))
        return;
    std::shared_ptr<Dictionary> lent = Dictionary::Create();
    for (const auto& entry : resources.GetEntries()) {
        auto fonts = ObjectCast<Dictionary>(DocumentObject::Resolve(entry.second));
        if (entry.first != "Font" || !fonts) {
            lent->Set(entry.first, entry.second);
            continue;
        }
        std::shared_ptr<Dictionary> kept = Dictionary::Create();
        for (const auto& named : fonts->GetEntries())
            if (!isType3WithoutResources(ObjectCast<Dictionary>(DocumentObject::Resolve(named.second))))
                kept->Set(named.first, named.second);
        lent->Set(entry.first, kept);
    }
    font->Set("Resources", lent);
}

} // namespace

Resources::Resources(Document* document, const std::shared_ptr<Dictionary>& dictionary)
    : DocumentObject(document), m_dictionary(dictionary) {}

Resources::~Resources() = default;

std::shared_ptr<Resources> Resources::Create(Document* document, const std::shared_ptr<Dictionary>& dictionary) {
    VYT_TRY {
        if (!dictionary)
            VYT_THROW("Null resources dictionary");
        std::shared_ptr<Resources> resources = MakeObject<Resources>(document, dictionary);
        resources->m_procSets = ObjectCast<Array>(dictionary->Get("ProcSet", true, false));
        if (!resources->m_procSets) {
            resources->m_procSets = Array::Create();
            dictionary->Set("ProcSet", resources->m_procSets);
        }
        for (int i = 0; i < resources->m_procSets->GetSize(); ++i)
            if (auto name = ObjectCast<Name>(resources->m_procSets->Get(i, true)))
                resources->m_procSetNames.insert(name->GetValue());
        if (std::shared_ptr<Dictionary> fonts = resources->categoryDictionary("Font"))
            for (const auto& entry : fonts->GetEntries())
                lendResourcesToType3(entry.second, *dictionary);
        return resources;
    }
    VYT_CATCH
}

bool Resources::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

std::shared_ptr<Dictionary> Resources::categoryDictionary(const std::string& category) const {
    return ObjectCast<Dictionary>(Resolve(m_dictionary->Get(category, true, false)));
}

std::shared_ptr<Object> Resources::GetResource(const std::string& name, const std::string& category) {
    VYT_TRY {
        if (name.empty())
            return nullptr;
        if (!category.empty())
            return lookUpIn(m_dictionary->Get(category, true, false), name);
        for (const auto& entry : m_dictionary->GetEntries())
            if (std::shared_ptr<Object> found = lookUpIn(entry.second, name))
                return found;
        return nullptr;
    }
    VYT_CATCH
}

std::string Resources::GetResourceName(const std::shared_ptr<Object>& object, const std::string& category) {
    VYT_TRY {
        if (!object)
            return std::string();
        if (!category.empty())
            return nameIn(m_dictionary->Get(category, true, false), object.get());
        for (const auto& entry : m_dictionary->GetEntries()) {
            std::string name = nameIn(entry.second, object.get());
            if (!name.empty())
                return name;
        }
        return std::string();
    }
    VYT_CATCH
}

const Dictionary::Entries& Resources::GetResources(const std::string& category) {
    VYT_TRY {
        if (category.empty())
            return EmptyEntries();
        std::shared_ptr<Dictionary> dictionary = categoryDictionary(category);
        return dictionary ? dictionary->GetEntries() : EmptyEntries();
    }
    VYT_CATCH
}

void Resources::AddResource(const std::string& name, const std::string& category,
                            const std::shared_ptr<Object>& object) {
    VYT_TRY {
        if (name.empty())
            VYT_THROW("Bad resource name");
        if (category.empty())
            VYT_THROW("Bad resource type");
        if (!object)
            VYT_THROW("Null resource object");
        std::shared_ptr<Dictionary> dictionary = categoryDictionary(category);
        if (!dictionary) {
            dictionary = Dictionary::Create();
            m_dictionary->Remove(category);
            m_dictionary->Set(category, dictionary);
        }
        dictionary->Remove(name);
        dictionary->Set(name, object);
    }
    VYT_CATCH
}

void Resources::AddProcSet(const std::string& name) {
    VYT_TRY {
        if (name.empty() || !m_procSetNames.insert(name).second)
            return;
        m_procSets->Add(Name::Create(name));
    }
    VYT_CATCH
}

void Resources::View() const {
    VYT_TRY {
        LOG_MESSAGE("Resources:");
        m_dictionary->View();
    }
    VYT_CATCH
}

} // namespace PDF
