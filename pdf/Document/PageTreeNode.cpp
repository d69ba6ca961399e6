/*
 * Holds the inner nodes of a page tree, both read from dictionaries and newly written. Reading
 * starts at Build, which seeds the set of reached dictionaries and lets build recurse: kid nodes
 * are built by the same method, pages by Page. Writing runs through Initialize, then SetParent and
 * AddPage, which write dictionary entries and object links together. A node's dictionary must be
 * in the cross-reference table before anything is linked to it, because "Parent" needs a reference
 * to it. GetInheritedAttribute climbs the weak parent links and serves pages as well.
 */
#include "pdf/Document/PageTreeNode.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"

#include <unordered_set>

namespace PDF {

namespace {

// The "Type" name; a node without one is typed by what it holds, as common
// readers do.
std::string nodeType(const Dictionary& dictionary) {
    // A "Type" name wins over the content: a /Pages dictionary without "Kids" is still a node and
    // later fails with "kids absent".
    if (auto name = ObjectCast<Name>(DocumentObject::Resolve(dictionary.Get("Type", true, false))))
        return name->GetValue();
    return dictionary.Has("Kids", false) ? "Pages" : "Page";
}

// Trees do not nest this deep in practice; a hostile chain of nodes would
// otherwise exhaust the stack while it is built.
const int maxTreeDepth = 500;

// The root has depth 0. Counting stops at maxTreeDepth, so even a parent chain that loops ends;
// build refuses a node at depth 500, which makes 499 the deepest one built.
int depthOf(const PageTreeNode& node) {
    int depth = 0;
    for (auto parent = node.GetParentNode(); parent && depth < maxTreeDepth; parent = parent->GetParentNode())
        ++depth;
    return depth;
}

} // namespace

PageTreeNode::PageTreeNode(Document* document, const std::shared_ptr<PageTreeNode>& parent,
                           const std::shared_ptr<Dictionary>& dictionary)
    : DocumentObject(document), m_dictionary(dictionary), m_parent(parent) {}

PageTreeNode::~PageTreeNode() = default;

std::shared_ptr<PageTreeNode> PageTreeNode::Create(Document* document, const std::shared_ptr<Dictionary>& dictionary) {
    VYT_TRY {
        return Create(document, nullptr, dictionary);
    }
    VYT_CATCH
}

// Refusing null here is what lets build, AddPage and GetInheritedAttribute use m_dictionary
// unchecked.
std::shared_ptr<PageTreeNode> PageTreeNode::Create(Document* document, const std::shared_ptr<PageTreeNode>& parent,
                                                   const std::shared_ptr<Dictionary>& dictionary) {
    VYT_TRY {
        if (!dictionary)
            VYT_THROW("Null page tree node dictionary");
        return MakeObject<PageTreeNode>(document, parent, dictionary);
    }
    VYT_CATCH
}

bool PageTreeNode::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

// Replaces the dictionary given to Create, so it has to run before the node is registered or
// linked to. m_dictionary is assigned last, so a failure leaves the earlier one in place.
void PageTreeNode::Initialize() {
    VYT_TRY {
        auto dictionary = Dictionary::Create();
        dictionary->Set("Type", Name::Create("Pages"));
        dictionary->Set("Count", Integer::Create(0));
        dictionary->Set("Kids", Array::Create());
        m_dictionary = dictionary;
    }
    VYT_CATCH
}

// The walk starts at this node itself, so a node listing its own dictionary as a kid is found too.
bool PageTreeNode::isOnPath(const Dictionary* dictionary) const {
    for (std::shared_ptr<const PageTreeNode> node = std::static_pointer_cast<const PageTreeNode>(
             Object::shared_from_this());
         node; node = node->m_parent.lock())
        if (node->m_dictionary.get() == dictionary)
            return true;
    return false;
}

// The starting dictionary goes into the set first, since build inserts just the kid nodes it
// meets.
void PageTreeNode::Build() {
    VYT_TRY {
        std::unordered_set<const Dictionary*> reached{m_dictionary.get()};
        build(reached);
    }
    VYT_CATCH
}

void PageTreeNode::build(std::unordered_set<const Dictionary*>& reached) {
    VYT_TRY {
        std::string type = nodeType(*m_dictionary);
        if (type != "Pages") {
            LOG_ERROR("Bad PageTreeNode type '%s'", type.c_str());
            VYT_THROW("Bad type");
        }
        if (depthOf(*this) >= maxTreeDepth)
            VYT_THROW("Page tree is nested too deep");
        auto kids = ObjectCast<Array>(Resolve(m_dictionary->Get("Kids", true, false)));
        if (!kids)
            VYT_THROW("kids absent");
        auto self = std::static_pointer_cast<PageTreeNode>(Object::shared_from_this());
        m_kids.clear();
        for (int i = 0; i < kids->GetSize(); ++i) {
            // Fetched without following the reference, so that the object number is at hand for
            // the messages; a direct kid reports 0.
            std::shared_ptr<Object> entry = kids->Get(i, false);
            auto reference = ObjectCast<Reference>(entry);
            const int number = reference ? reference->GetNumber() : 0;
            std::shared_ptr<Object> target = Resolve(entry);
            // Leaving a page out would change the document silently.
            if (!target)
                VYT_THROW("Page tree kid %i refers to no object (object %i)", i, number);
            auto kid = ObjectCast<Dictionary>(target);
            if (!kid)
                VYT_THROW("Kid not a dictionary");
            std::string kidType = nodeType(*kid);
            if (kidType == "Pages") {
                // Ancestors within this build are in the set as well, but this test comes first
                // and gives them their own message. It also sees ancestors above the node where
                // Build started.
                if (isOnPath(kid.get()))
                    VYT_THROW("Page tree kids lead back to an ancestor (kid %i)", i);
                if (!reached.insert(kid.get()).second)
                    VYT_THROW("Page tree node is shared (object %i)", number);
                std::shared_ptr<PageTreeNode> node = Create(GetDocument(), self, kid);
                // The node joins m_kids after its subtree is built. Until then the local pointer
                // keeps it alive, which the weak parent links of the kids below depend on.
                node->build(reached);
                m_kids.push_back(node);
            } else if (kidType == "Page") {
                std::shared_ptr<Page> page = Page::CreateFromDictionary(GetDocument(), self, kid);
                page->Build(nullptr);
                m_kids.push_back(page);
            } else {
                VYT_THROW("Bad page node type");
            }
        }
    }
    VYT_CATCH
}

// The parent link comes first: it can throw for want of a reference, and does so before "Count" or
// "Kids" change. With "Count" 2 the new entry is 3; the reference is added to "Kids" and the page
// to m_kids in the same call, so the two lists stay in the same order.
void PageTreeNode::AddPage(const std::shared_ptr<Page>& page) {
    VYT_TRY {
        if (!page)
            VYT_THROW("Null page");
        auto dictionary = ObjectCast<Dictionary>(page->GetDictionary());
        if (!dictionary)
            VYT_THROW("Null child dict");
        page->SetParentNode(std::static_pointer_cast<PageTreeNode>(Object::shared_from_this()));
        auto count = ObjectCast<Integer>(Resolve(m_dictionary->Get("Count", true, false)));
        if (!count)
            VYT_THROW("Count absents");
        int32_t value = count->GetValue() + 1;
        m_dictionary->Remove("Count");
        m_dictionary->Set("Count", Integer::Create(value));
        if (!GetDocument())
            VYT_THROW("Null document");
        std::shared_ptr<Reference> reference = GetDocument()->GetCrossReferenceTable()->AddObject(dictionary);
        auto kids = ObjectCast<Array>(Resolve(m_dictionary->Get("Kids", true, false)));
        if (!kids) {
            kids = Array::Create();
            m_dictionary->Remove("Kids");
            m_dictionary->Set("Kids", kids);
        }
        kids->Add(reference);
        m_kids.push_back(page);
    }
    VYT_CATCH
}

// When the old parent has expired, the "Parent" entry naming it may still be there; hence the
// second Remove before Set.
void PageTreeNode::SetParent(const std::shared_ptr<PageTreeNode>& parent) {
    VYT_TRY {
        std::shared_ptr<PageTreeNode> current = m_parent.lock();
        if (current == parent)
            return;
        if (current)
            m_dictionary->Remove("Parent");
        m_parent = parent;
        if (!parent)
            return;
        if (!GetDocument())
            VYT_THROW("Null document");
        std::shared_ptr<Reference> reference =
            GetDocument()->GetCrossReferenceTable()->GetReference(parent->GetDictionary());
        if (!reference)
            VYT_THROW("Can't find parent ref");
        m_dictionary->Remove("Parent");
        m_dictionary->Set("Parent", reference);
    }
    VYT_CATCH
}

// Starts with this node and returns the first value found without resolving it; Page does that. If
// this node and its parent lack "Rotate" and the root has 90, the result is 90. The passed set
// ends the climb should parent links form a loop.
std::shared_ptr<Object> PageTreeNode::GetInheritedAttribute(const std::string& key) const {
    VYT_TRY {
        if (key.empty())
            VYT_THROW("Null or empty inherited object name");
        if (std::shared_ptr<Object> value = m_dictionary->Get(key, true, false))
            return value;
        std::unordered_set<const PageTreeNode*> passed{this};
        for (std::shared_ptr<PageTreeNode> node = m_parent.lock(); node && passed.insert(node.get()).second;
             node = node->m_parent.lock()) {
            if (std::shared_ptr<Object> value = node->m_dictionary->Get(key, true, false))
                return value;
        }
        return nullptr;
    }
    VYT_CATCH
}

void PageTreeNode::View() const {
    VYT_TRY {
        LOG_MESSAGE("PageTreeNode: {");
        if (m_dictionary)
            m_dictionary->View();
        LOG_MESSAGE("}");
    }
    VYT_CATCH
}

} // namespace PDF
