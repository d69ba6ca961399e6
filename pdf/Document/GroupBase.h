#pragma once

#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/IResourceProvider.h"

#include <functional>
#include <string>
#include <vector>

namespace PDF {

class Array;
class Content;
class MemoryDataSource;
class Name;
class Operation;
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
    // A form's or pattern's content is its own stream, parsed now; throws
    // "Bad group content" when the group object is not a stream. Pages
    // check "Contents" and parse it when it is first looked at.
    virtual void BuildContent(IResourceProvider* fallback);

    // The content. A content read from a file that is not held (a page not
    // yet looked at, or one let go) is parsed here and kept until
    // ReleaseContent.
    const std::shared_ptr<Content>& GetContent() const;
    // Whether there is a content, parsed or still in the file.
    bool HasContent() const;
    // Hands each operation of the content to the sink in stream order: the
    // operations held, or else those parsed from the stream, one at a time
    // and none kept.
    void ReadContent(const std::function<void(const std::shared_ptr<Operation>&)>& sink);
    // Lets the parsed operations of a content read from a file go; the next
    // look parses the stream again, with the same operations and without
    // repeating the warnings of the first reading. A new group's content
    // stays.
    void ReleaseContent();

    std::shared_ptr<Object> GetResource(const std::string& name, const std::string& category) override;
    std::string GetResourceName(const std::shared_ptr<Object>& object, const std::string& category) override;
    const Dictionary::Entries& GetResources(const std::string& category) override;
    void AddResource(const std::string& name, const std::string& category,
                     const std::shared_ptr<Object>& object) override;
    void AddProcSet(const std::string& name) override;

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
    static void decodeStream(const std::shared_ptr<Stream>& stream, const std::shared_ptr<MemoryDataSource>& data);
    // Decodes the stream and drops the bytes: throws where decodeStream would.
    static void checkDecodes(const std::shared_ptr<Stream>& stream);
    // Whether the group object names a content, and its decoded bytes.
    virtual bool contentPresent() const;
    virtual void decodeContent(const std::shared_ptr<MemoryDataSource>& data) const;
    // Reading: the content's operations are to be parsed from the file (now
    // or when first looked at), their names resolved through `fallback` when
    // the group has no resources.
    void readFromFile(IResourceProvider* fallback);

    std::shared_ptr<Object> m_object;
    // Mutable: a content read from a file is parsed when first looked at.
    mutable std::shared_ptr<Content> m_content;
    std::shared_ptr<Resources> m_resources;

private:
    // Parses the content, each operation to the sink; keeps nothing itself.
    // False when the reading failed (reported).
    bool parseContent(const std::function<void(const std::shared_ptr<Operation>&)>& sink) const;
    // Tells the document that the group holds a parsed content.
    void keptContent() const;
    // The whole content, or empty when its reading failed.
    std::shared_ptr<Content> parseWhole() const;

    bool m_fromFile = false;
    IResourceProvider* m_fallback = nullptr;
    // Set once the content has been parsed: later readings are quiet.
    mutable bool m_readBefore = false;
    // The resources whose "Do" failed in the first reading (a form that was
    // being built, nested too deep or broken): later readings drop those
    // operations again instead of drawing what the first one refused.
    mutable std::vector<const Object*> m_refusedForms;
};

} // namespace PDF
