#pragma once

#include "pdf/Document/DocumentObject.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace PDF {

class Dictionary;
class Page;

// A "Pages" node of the page tree. A node owns its kids (nodes and pages, in
// the order of "Kids"); kids point back to their node only weakly.
class PageTreeNode : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::PageTreeNode;
    // A node without parent: the root.
    static std::shared_ptr<PageTreeNode> Create(Document* document, const std::shared_ptr<Dictionary>& dictionary);
    // A child node read from a file.
    static std::shared_ptr<PageTreeNode> Create(Document* document, const std::shared_ptr<PageTreeNode>& parent,
                                                const std::shared_ptr<Dictionary>& dictionary);
    ~PageTreeNode() override;

    // Writing: a new dictionary with "Type" /Pages, "Count" 0 and empty "Kids".
    void Initialize();
    // Reading: builds the kids and, recursively, everything below them; every
    // page is built with its content at once. A node or kid without a "Type"
    // name is a node when it has "Kids" and a page otherwise. "Kids" that
    // lead back to a node being built fail, and so does a node reached a
    // second time anywhere in the tree ("Page tree node is shared"): shared
    // nodes would multiply the pages below them. A page listed twice is
    // built twice.
    void Build();

    const std::shared_ptr<Dictionary>& GetDictionary() const { return m_dictionary; }
    const std::vector<std::shared_ptr<DocumentObject>>& GetKids() const { return m_kids; }
    std::shared_ptr<PageTreeNode> GetParentNode() const { return m_parent.lock(); }
    // Writing: registers the page's dictionary as the next indirect object,
    // lists it in "Kids", counts it, and links the page to this node.
    void AddPage(const std::shared_ptr<Page>& page);
    // Links the node to a parent and writes "Parent"; throws "Can't find
    // parent ref" when the parent's dictionary is not an indirect object.
    void SetParent(const std::shared_ptr<PageTreeNode>& parent);
    // The node's own value under the key, else the nearest ancestor's; empty
    // when none has it.
    std::shared_ptr<Object> GetInheritedAttribute(const std::string& key) const;

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    PageTreeNode(Document* document, const std::shared_ptr<PageTreeNode>& parent,
                 const std::shared_ptr<Dictionary>& dictionary);

private:
    // Build, with the node dictionaries reached so far in the whole tree.
    void build(std::unordered_set<const Dictionary*>& reached);
    // True when the dictionary is this node's or an ancestor's.
    bool isOnPath(const Dictionary* dictionary) const;

    std::shared_ptr<Dictionary> m_dictionary;
    std::weak_ptr<PageTreeNode> m_parent;
    std::vector<std::shared_ptr<DocumentObject>> m_kids;
};

} // namespace PDF
