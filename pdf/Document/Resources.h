#pragma once

#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/IResourceProvider.h"

#include <set>
#include <string>

namespace PDF {

class Array;

// A resource dictionary of a page, form or pattern: the very dictionary the
// group holds under "Resources", so changes show there at once. It always
// has a "ProcSet" array, whose names it keeps free of duplicates.
class Resources : public DocumentObject, public IResourceProvider {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Resources;
    // Adds an empty "ProcSet" array to a dictionary that has none.
    static std::shared_ptr<Resources> Create(Document* document, const std::shared_ptr<Dictionary>& dictionary);
    ~Resources() override;

    // Without a category, the categories are searched in key order and the
    // first that holds the name wins.
    std::shared_ptr<Object> GetResource(const std::string& name, const std::string& category) override;
    // Compares the values as stored: an entry holding a reference does not
    // match the object it refers to.
    std::string GetResourceName(const std::shared_ptr<Object>& object, const std::string& category) override;
    const Dictionary::Entries& GetResources(const std::string& category) override;
    // Throws "Bad resource name", "Bad resource type" or "Null resource
    // object". A category whose value is not a dictionary gets a new one.
    void AddResource(const std::string& name, const std::string& category,
                     const std::shared_ptr<Object>& object) override;
    void AddProcSet(const std::string& name) override;

    const std::shared_ptr<Dictionary>& GetDictionary() const { return m_dictionary; }

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    Resources(Document* document, const std::shared_ptr<Dictionary>& dictionary);

private:
    // The category's value as a dictionary, references followed.
    std::shared_ptr<Dictionary> categoryDictionary(const std::string& category) const;

    std::shared_ptr<Dictionary> m_dictionary;
    std::shared_ptr<Array> m_procSets;
    std::set<std::string> m_procSetNames;
};

} // namespace PDF
