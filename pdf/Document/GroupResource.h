#pragma once

#include "pdf/Document/DocumentObject.h"

#include <string>

namespace PDF {

class Dictionary;
class GroupBase;
class Stream;

// What patterns and soft masks share: the object they stand for (a
// reference to the dictionary or stream, in every use of the system), the
// dictionary it leads to, and the id under which they are known. Their
// content, where they have one, is a group of its own kind.
class GroupResource : public DocumentObject {
public:
    ~GroupResource() override;

    const std::shared_ptr<Object>& GetObject() const { return m_object; }
    const std::string& GetId() const { return m_id; }
    // Throws "Null or empty <kind> id" for an empty text.
    void SetId(const std::string& id);

protected:
    // `kind` names the resource in the id's error ("pattern", "soft mask").
    GroupResource(Document* document, const std::shared_ptr<Object>& object, const char* kind);

    // The group's own dictionary when there is a group; else the dictionary
    // given or, once looked up, the one the object leads to.
    std::shared_ptr<Dictionary> dictionaryOf(const GroupBase* group);
    // The stream the object leads to, which holds the content; throws "Bad
    // group content" when it leads to no stream.
    static std::shared_ptr<Stream> contentStreamOf(const std::shared_ptr<Object>& target);

    std::shared_ptr<Object> m_object;
    std::shared_ptr<Dictionary> m_dictionary;

private:
    const char* m_kind;
    std::string m_id;
};

} // namespace PDF
