#pragma once

#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/IResourceProvider.h"

#include <string>

namespace PDF {

class Array;
class Content;
class MemoryDataSource;
class Name;
class Reference;
class Resources;
class Stream;

// What pages, form XObjects and tiling patterns share: the group object (a
// page dictionary, or the stream of a form or pattern), the content and the
// resources. The resource operations forward to the resources; without
// resources the look-ups find nothing and registrations throw "Null
// resources".
class GroupBase : public DocumentObject, public IResourceProvider {
public:
    static constexpr ObjectType Type = ObjectType::GroupBase;
    ~GroupBase() override;

    // Writing: prepares a new group with empty resources (procedure set
    // "PDF") and an empty content.
    virtual void InitializeDictionary();
    // Reading: reads the resources, then builds the content. The content's
    // names resolve in the group's resources, or in the fallback provider
    // (may be null) when the group has none. A form that invokes itself,
    // directly or through others, fails instead of recursing.
    virtual void Build(IResourceProvider* fallback);
    // A form's or pattern's content is its own stream; throws "Bad group
    // content" when the group object is not a stream. Pages read "Contents".
    virtual void BuildContent(IResourceProvider* fallback);
    // Decodes and parses one content stream.
    virtual std::shared_ptr<Content> ProcessContentStream(const std::shared_ptr<Stream>& stream,
                                                          IResourceProvider* fallback);
    // Parses the streams of the array as one content, a carriage return
    // after each part; elements that are not streams are skipped.
    virtual std::shared_ptr<Content> ProcessContentStreamArray(const std::shared_ptr<Array>& array,
                                                               IResourceProvider* fallback);

    std::shared_ptr<Object> GetResource(const std::string& name, const std::string& category) override;
    std::string GetResourceName(const std::shared_ptr<Object>& object, const std::string& category) override;
    const Dictionary::Entries& GetResources(const std::string& category) override;
    void AddResource(const std::string& name, const std::string& category,
                     const std::shared_ptr<Object>& object) override;
    void AddProcSet(const std::string& name) override;

    const std::shared_ptr<Content>& GetContent() const { return m_content; }
    // The page dictionary, or the form's or pattern's stream.
    const std::shared_ptr<Object>& GetDictionary() const { return m_object; }
    const std::shared_ptr<Resources>& GetResourcesObject() const { return m_resources; }
    // Sets one entry of the group's dictionary; an empty value removes it.
    void SetEntry(const std::string& key, const std::shared_ptr<Object>& value);
    // The name under which the XObject is listed in "XObject", registering
    // the reference as "FM<generation>_<number>" when it is not; empty when
    // the reference leads nowhere.
    std::shared_ptr<Name> GetXObjectName(const std::shared_ptr<Reference>& reference);

    bool IsKindOf(ObjectType type) const override;

protected:
    GroupBase(Document* document, const std::shared_ptr<Object>& object);

    // The group object as a dictionary (a stream is one); empty before a
    // new group is prepared.
    std::shared_ptr<Dictionary> dictionary() const;
    // The value standing for the group's resource dictionary.
    virtual std::shared_ptr<Object> lookUpResources() const;
    // Shared steps of InitializeDictionary over the group object in place.
    void initializeGroup();
    void viewParts() const;

    std::shared_ptr<Object> m_object;
    std::shared_ptr<Content> m_content;
    std::shared_ptr<Resources> m_resources;

private:
    std::shared_ptr<Content> parse(const std::shared_ptr<MemoryDataSource>& data, IResourceProvider* fallback);
};

} // namespace PDF
