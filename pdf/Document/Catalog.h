#pragma once

#include "pdf/Document/DocumentObject.h"

namespace PDF {

class Array;
class Dictionary;
class Page;
class PageTreeNode;

// The document catalog (the trailer's "Root") with the root of the page tree.
class Catalog : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Catalog;
    // Writing: an empty dictionary and no root node until Initialize.
    static std::shared_ptr<Catalog> Create(Document* document);
    // Reading: the catalog over a dictionary read from a file; Build follows.
    static std::shared_ptr<Catalog> CreateFromDictionary(Document* document,
                                                         const std::shared_ptr<Dictionary>& dictionary);
    ~Catalog() override;

    // "Type" /Catalog and a new, empty root node registered in the
    // document's cross-reference table and named by "Pages".
    void Initialize();
    // Builds the page tree from "Pages", every page with its content. An
    // "AcroForm" entry marks the document as holding interactive forms.
    void Build();

    const std::shared_ptr<Dictionary>& GetDictionary() const { return m_dictionary; }
    const std::shared_ptr<PageTreeNode>& GetPages() const { return m_pages; }
    // Appends the page to the root node.
    void AddPage(const std::shared_ptr<Page>& page);
    // Appends an output-intent dictionary to "OutputIntents".
    void AddOutputIntent(const std::shared_ptr<Object>& intent);
    // "OutputIntents" as an array, or empty.
    std::shared_ptr<Array> GetOutputIntents() const;

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    Catalog(Document* document, const std::shared_ptr<Dictionary>& dictionary);

private:
    std::shared_ptr<Dictionary> m_dictionary;
    std::shared_ptr<PageTreeNode> m_pages;
};

} // namespace PDF
