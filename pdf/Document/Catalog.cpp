/*
 * Holds the catalog dictionary and the page tree that belongs to it, which come about in one of
 * two ways. For writing, Create is followed by Initialize, which makes a new root node; for
 * reading, CreateFromDictionary is followed by Build, which makes the tree from "Pages". Until one
 * of these has run there is no tree, and AddPage throws.
 */
#include "pdf/Document/Catalog.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/PageTreeNode.h"

namespace PDF {

Catalog::Catalog(Document* document, const std::shared_ptr<Dictionary>& dictionary)
    : DocumentObject(document), m_dictionary(dictionary) {}

Catalog::~Catalog() = default;

std::shared_ptr<Catalog> Catalog::Create(Document* document) {
    VYT_TRY {
        return MakeObject<Catalog>(document, Dictionary::Create());
    }
    VYT_CATCH
}

// Null is refused here because the other methods use m_dictionary without checking it.
std::shared_ptr<Catalog> Catalog::CreateFromDictionary(Document* document,
                                                       const std::shared_ptr<Dictionary>& dictionary) {
    VYT_TRY {
        if (!dictionary)
            VYT_THROW("Null catalog dictionary");
        return MakeObject<Catalog>(document, dictionary);
    }
    VYT_CATCH
}

bool Catalog::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

// Each key is removed before it is set, so the result does not depend on how Set treats a key that
// is already present. m_pages is assigned last: if a step before it throws, the old tree pointer
// stays, though the dictionary may already have changed.
void Catalog::Initialize() {
    VYT_TRY {
        if (!GetDocument())
            VYT_THROW("Null document");
        m_dictionary->Remove("Type");
        m_dictionary->Set("Type", Name::Create("Catalog"));
        std::shared_ptr<PageTreeNode> root = PageTreeNode::Create(GetDocument(), Dictionary::Create());
        root->Initialize();
        std::shared_ptr<Reference> reference = GetDocument()->GetCrossReferenceTable()->AddObject(root->GetDictionary());
        m_dictionary->Remove("Pages");
        m_dictionary->Set("Pages", reference);
        m_pages = root;
    }
    VYT_CATCH
}

// The interactive mark is set before "Pages" is examined, so it stays on the document even when a
// bad "Pages" makes this throw. m_pages is assigned before the nodes are built; after a failure in
// the tree it therefore points to a partly built one.
void Catalog::Build() {
    VYT_TRY {
        if (GetDocument() && m_dictionary->Has("AcroForm", false))
            GetDocument()->SetContainsInteractives(true);
        auto pages = ObjectCast<Dictionary>(Resolve(m_dictionary->Get("Pages", true, false)));
        if (!pages)
            VYT_THROW("Pages is not a dictionary");
        m_pages = PageTreeNode::Create(GetDocument(), pages);
        m_pages->Build();
    }
    VYT_CATCH
}

void Catalog::AddPage(const std::shared_ptr<Page>& page) {
    VYT_TRY {
        if (!m_pages)
            VYT_THROW("Null page tree");
        m_pages->AddPage(page);
    }
    VYT_CATCH
}

// An existing array is extended in place and not set again, which relies on GetOutputIntents
// giving the catalog's own array and not a copy.
void Catalog::AddOutputIntent(const std::shared_ptr<Object>& intent) {
    VYT_TRY {
        std::shared_ptr<Array> intents = GetOutputIntents();
        if (!intents) {
            // Reached when the key is missing and also when its value is no array; in the second
            // case the old value is dropped.
            intents = Array::Create();
            m_dictionary->Remove("OutputIntents");
            m_dictionary->Set("OutputIntents", intents);
        }
        intents->Add(intent);
    }
    VYT_CATCH
}

std::shared_ptr<Array> Catalog::GetOutputIntents() const {
    VYT_TRY {
        return ObjectCast<Array>(Resolve(m_dictionary->Get("OutputIntents", true, false)));
    }
    VYT_CATCH
}

void Catalog::View() const {
    VYT_TRY {
        LOG_MESSAGE("Catalog: (");
        m_dictionary->View();
        LOG_MESSAGE("Pages: {");
        if (m_pages)
            m_pages->View();
        LOG_MESSAGE("}");
        LOG_MESSAGE(")");
    }
    VYT_CATCH
}

} // namespace PDF
