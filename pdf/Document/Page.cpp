/*
 * Answers for a page from its own dictionary first and from the page tree after that. Attribute
 * getters go through attribute, resources through lookUpResources, and both climb with
 * PageTreeNode::GetInheritedAttribute while the parent node is alive. BuildContent checks at
 * reading time that the content streams decode; contentPresent and decodeContent look up
 * "Contents" afresh on each call. When writing, InitializeDictionary has to come before
 * PageTreeNode::AddPage, which refuses a page without a dictionary.
 */
#include "pdf/Document/Page.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/PageTreeNode.h"

#include <ostream>

namespace PDF {

// The link is weak because the node's m_kids owns the page; a strong one would form a cycle and
// keep both alive.
Page::Page(Document* document, const std::shared_ptr<PageTreeNode>& parent,
           const std::shared_ptr<Dictionary>& dictionary)
    : GroupBase(document, dictionary), m_parent(parent) {}

Page::~Page() = default;

std::shared_ptr<Page> Page::Create(Document* document) {
    VYT_TRY {
        return MakeObject<Page>(document, nullptr, nullptr);
    }
    VYT_CATCH
}

std::shared_ptr<Page> Page::CreateFromDictionary(Document* document, const std::shared_ptr<PageTreeNode>& parent,
                                                 const std::shared_ptr<Dictionary>& dictionary) {
    VYT_TRY {
        if (!dictionary)
            VYT_THROW("Null page dictionary");
        return MakeObject<Page>(document, parent, dictionary);
    }
    VYT_CATCH
}

bool Page::IsKindOf(ObjectType type) const {
    return type == Type || GroupBase::IsKindOf(type);
}

void Page::InitializeDictionary() {
    VYT_TRY {
        initializeGroup();
        SetEntry("Type", Name::Create("Page"));
    }
    VYT_CATCH
}

// Whether to ask the parent is decided on the entry as found, before Resolve. A page with "Rotate"
// 90 under a node with "Rotate" 0 gives 90; without its own entry it gives 0. No dictionary, or no
// own entry and no living parent, gives an empty result.
std::shared_ptr<Object> Page::attribute(const std::string& key) const {
    std::shared_ptr<Dictionary> own = dictionary();
    if (!own)
        return nullptr;
    std::shared_ptr<Object> value = own->Get(key, true, false);
    if (!value) {
        if (std::shared_ptr<PageTreeNode> parent = m_parent.lock())
            value = parent->GetInheritedAttribute(key);
    }
    return Resolve(value);
}

std::shared_ptr<Object> Page::lookUpResources() const {
    std::shared_ptr<Dictionary> own = dictionary();
    if (!own)
        return nullptr;
    // Resources a page lacks are those of the nearest node that has them.
    std::shared_ptr<Object> value = own->Get("Resources", true, false);
    // Unlike attribute, this tests the resolved value: a "Resources" entry that is not a
    // dictionary counts as missing and the parent is asked. What is returned is the value as
    // looked up, not the resolved one.
    if (ObjectCast<Dictionary>(Resolve(value)))
        return value;
    std::shared_ptr<PageTreeNode> parent = m_parent.lock();
    return parent ? parent->GetInheritedAttribute("Resources") : nullptr;
}

void Page::BuildContent(IResourceProvider* fallback) {
    VYT_TRY {
        std::shared_ptr<Dictionary> own = dictionary();
        if (!own)
            VYT_THROW("Null page dictionary");
        if (own->Has("SeparationInfo", false) && GetDocument())
            GetDocument()->SetContainsSeparatedPages(true);
        readFromFile(fallback);
        std::shared_ptr<Object> contents = Resolve(own->Get("Contents", true, false));
        if (!contents)
            return;
        // Parsed when the page is looked at; a content that cannot be
        // decoded fails the reading of the document now, as it always has.
        if (auto array = ObjectCast<Array>(contents)) {
            // Elements of other kinds are passed over here just as in decodeContent, so the check
            // covers the same streams that are decoded later.
            for (int i = 0; i < array->GetSize(); ++i)
                if (auto stream = ObjectCast<Stream>(Resolve(array->Get(i, true))))
                    checkDecodes(stream);
        } else if (auto stream = ObjectCast<Stream>(contents)) {
            checkDecodes(stream);
        } else {
            VYT_THROW("Bad page content");
        }
    }
    VYT_CATCH
}

std::shared_ptr<Object> Page::contents() const {
    std::shared_ptr<Dictionary> own = dictionary();
    return own ? Resolve(own->Get("Contents", true, false)) : nullptr;
}

// An array counts as content even when it is empty or holds no streams; decodeContent then writes
// nothing.
bool Page::contentPresent() const {
    std::shared_ptr<Object> found = contents();
    return ObjectCast<Array>(found) || ObjectCast<Stream>(found);
}

void Page::decodeContent(const std::shared_ptr<MemoryDataSource>& data) const {
    std::shared_ptr<Object> found = contents();
    if (auto array = ObjectCast<Array>(found)) {
        // Parts that decode to "1 0" and "0 rg" come out with a carriage return between them, so
        // the two zeros stay two numbers instead of becoming 00.
        for (int i = 0; i < array->GetSize(); ++i) {
            auto stream = ObjectCast<Stream>(Resolve(array->Get(i, true)));
            if (!stream)
                continue;
            decodeStream(stream, data);
            // Keeps a token from running across the boundary of two parts.
            data->GetOutputStream().put('\r');
        }
    } else if (auto stream = ObjectCast<Stream>(found)) {
        decodeStream(stream, data);
    }
}

// The cast comes after the choice of value: a page's own entry that is not an array gives an empty
// result, and the parent's box is not tried. The other box getters work the same way.
std::shared_ptr<Array> Page::GetMediaBox() const {
    VYT_TRY {
        return ObjectCast<Array>(attribute("MediaBox"));
    }
    VYT_CATCH
}

std::shared_ptr<Array> Page::GetCropBox() const {
    VYT_TRY {
        return ObjectCast<Array>(attribute("CropBox"));
    }
    VYT_CATCH
}

std::shared_ptr<Array> Page::GetBleedBox() const {
    VYT_TRY {
        return ObjectCast<Array>(attribute("BleedBox"));
    }
    VYT_CATCH
}

std::shared_ptr<Array> Page::GetTrimBox() const {
    VYT_TRY {
        return ObjectCast<Array>(attribute("TrimBox"));
    }
    VYT_CATCH
}

std::shared_ptr<Array> Page::GetArtBox() const {
    VYT_TRY {
        return ObjectCast<Array>(attribute("ArtBox"));
    }
    VYT_CATCH
}

std::shared_ptr<Object> Page::GetRotate() const {
    VYT_TRY {
        return attribute("Rotate");
    }
    VYT_CATCH
}

void Page::SetContents(const std::shared_ptr<Stream>& stream) {
    VYT_TRY {
        if (!stream)
            VYT_THROW("Null stream");
        if (!GetDocument())
            VYT_THROW("Null document");
        SetEntry("Contents", GetDocument()->GetCrossReferenceTable()->AddObject(stream));
    }
    VYT_CATCH
}

// Setting the same node again changes nothing, and a null node just unlinks the page. The weak
// link is set before the reference is looked up, so it stays changed when that look-up throws.
void Page::SetParentNode(const std::shared_ptr<PageTreeNode>& node) {
    VYT_TRY {
        std::shared_ptr<PageTreeNode> current = m_parent.lock();
        if (current == node)
            return;
        std::shared_ptr<Dictionary> own = dictionary();
        if (current && own)
            own->Remove("Parent");
        m_parent = node;
        if (!node)
            return;
        if (!GetDocument())
            VYT_THROW("Null document");
        std::shared_ptr<Reference> reference =
            GetDocument()->GetCrossReferenceTable()->GetReference(node->GetDictionary());
        if (!reference)
            VYT_THROW("Can't find parent ref");
        SetEntry("Parent", reference);
    }
    VYT_CATCH
}

std::shared_ptr<PageTreeNode> Page::GetParentNode() const {
    return m_parent.lock();
}

void Page::View() const {
    VYT_TRY {
        LOG_MESSAGE("Page: {");
        viewParts();
        LOG_MESSAGE("}");
    }
    VYT_CATCH
}

} // namespace PDF
