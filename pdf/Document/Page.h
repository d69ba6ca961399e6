#pragma once

#include "pdf/Document/GroupBase.h"

namespace PDF {

class PageTreeNode;

// A page: its dictionary, content and resources, and a weak link to its node
// of the page tree. Boxes, rotation and resources that the page lacks are
// taken from the nearest ancestor node that has them.
class Page : public GroupBase {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Page;
    // Writing: no dictionary until InitializeDictionary, no parent.
    static std::shared_ptr<Page> Create(Document* document);
    // Reading: Build follows.
    static std::shared_ptr<Page> CreateFromDictionary(Document* document, const std::shared_ptr<PageTreeNode>& parent,
                                                      const std::shared_ptr<Dictionary>& dictionary);
    ~Page() override;

    // The base steps, then "Type" /Page.
    void InitializeDictionary() override;
    // "Contents" absent: no content; a stream or an array of streams (parts
    // that are not streams skipped): a content parsed when first looked at,
    // its streams decoded once now so that data that cannot be decoded fails
    // here; anything else throws "Bad page content". A "SeparationInfo"
    // entry marks the document as holding separated pages.
    void BuildContent(IResourceProvider* fallback) override;

    // Empty when found nowhere or not an array.
    std::shared_ptr<Array> GetMediaBox() const;
    std::shared_ptr<Array> GetCropBox() const;
    std::shared_ptr<Array> GetBleedBox() const;
    std::shared_ptr<Array> GetTrimBox() const;
    std::shared_ptr<Array> GetArtBox() const;
    // Of whatever kind it is stored; empty when found nowhere.
    std::shared_ptr<Object> GetRotate() const;
    void SetMediaBox(const std::shared_ptr<Object>& box) { SetEntry("MediaBox", box); }
    void SetCropBox(const std::shared_ptr<Object>& box) { SetEntry("CropBox", box); }
    void SetBleedBox(const std::shared_ptr<Object>& box) { SetEntry("BleedBox", box); }
    void SetTrimBox(const std::shared_ptr<Object>& box) { SetEntry("TrimBox", box); }
    void SetArtBox(const std::shared_ptr<Object>& box) { SetEntry("ArtBox", box); }
    // Registers the stream as a new indirect object named by "Contents";
    // throws "Null stream".
    void SetContents(const std::shared_ptr<Stream>& stream);
    // Links the page to its node and writes "Parent"; throws "Can't find
    // parent ref" when the node's dictionary is not an indirect object.
    void SetParentNode(const std::shared_ptr<PageTreeNode>& node);
    std::shared_ptr<PageTreeNode> GetParentNode() const;

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    Page(Document* document, const std::shared_ptr<PageTreeNode>& parent, const std::shared_ptr<Dictionary>& dictionary);

    std::shared_ptr<Object> lookUpResources() const override;
    bool contentPresent() const override;
    // The parts in order, a carriage return after each.
    void decodeContent(const std::shared_ptr<MemoryDataSource>& data) const override;

private:
    // The page's own value, else the inherited one, references followed.
    std::shared_ptr<Object> attribute(const std::string& key) const;
    // "Contents", resolved.
    std::shared_ptr<Object> contents() const;

    std::weak_ptr<PageTreeNode> m_parent;
};

} // namespace PDF
