/*
 * Checks how a page tree is read from dictionaries and how it grows in a new document. The reading
 * tests fill the table of a TreeFixture, let build() turn the dictionaries into nodes and pages,
 * and compare the marks that walk() collects or the failure message. Cycles, shared nodes, kids
 * without an object and excessive depth must each end in an exception. The remaining tests cover
 * the catalog, adding pages, parent links, inherited attributes and output intents.
 */
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace DocumentTest;

namespace {

// A document whose table can hold the dictionaries of a tree read from a file.
struct TreeFixture {
    std::shared_ptr<Document> document = Document::Create();

    // Document::Initialize() is not called, so the table starts empty and there is no catalog or
    // page tree of the document's own to get in the way.
    TreeFixture() {
        auto table = CrossReferenceTable::Create();
        table->Initialize();
        document->SetCrossReferenceTable(table);
    }

    // Makes the object indirect. Its number is what the failure messages quote.
    std::shared_ptr<Reference> add(const std::shared_ptr<Object>& object) {
        return document->GetCrossReferenceTable()->AddObject(object);
    }

    // A page dictionary marked with its number, without "Contents".
    static std::shared_ptr<Dictionary> page(int mark) {
        // Mark is an entry of the tests' own. Reading leaves it in the dictionary, where walk()
        // looks it up.
        return dictionaryOf({{"Type", name("Page")}, {"Mark", integer(mark)}});
    }

    // Callers that need the tree must keep the returned node: pages do not keep their ancestors
    // alive, so inherited values vanish with the nodes.
    std::shared_ptr<PageTreeNode> build(const std::shared_ptr<Dictionary>& root) {
        auto node = PageTreeNode::Create(document.get(), root);
        node->Build();
        return node;
    }
};

// Page marks in depth-first order.
void walk(const PageTreeNode& node, std::vector<int>& marks) {
    for (const auto& kid : node.GetKids()) {
        if (auto child = ObjectCast<PageTreeNode>(kid)) {
            walk(*child, marks);
        } else if (auto page = ObjectCast<Page>(kid)) {
            // A page whose mark is absent or no integer is recorded as -1, so it still shows up in
            // the comparison.
            auto mark = ObjectCast<Integer>(ObjectCast<Dictionary>(page->GetDictionary())->Get("Mark", true, false));
            marks.push_back(mark ? mark->GetValue() : -1);
        }
    }
}

} // namespace

TEST(PageTree, PagesComeInDepthFirstOrder) {
    TreeFixture tree;
    // Both Count entries are wrong, as this node has two pages and the root four. Reading goes by
    // Kids alone. Page 3 is a direct kid while the others are references, so both forms are
    // covered.
    auto nodeA = dictionaryOf({{"Type", name("Pages")}, {"Count", integer(7)},
                               {"Kids", arrayOf({tree.add(TreeFixture::page(2)), TreeFixture::page(3)})}});
    auto root = dictionaryOf({{"Type", name("Pages")}, {"Count", integer(1)},
                              {"Kids", arrayOf({tree.add(TreeFixture::page(1)), tree.add(nodeA),
                                                tree.add(TreeFixture::page(4))})}});
    auto node = tree.build(root);
    ASSERT_EQ(node->GetKids().size(), 3u);
    EXPECT_TRUE(ObjectCast<Page>(node->GetKids()[0]));
    auto child = ObjectCast<PageTreeNode>(node->GetKids()[1]);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetDictionary(), nodeA);
    // The links upward must point to the very nodes that were built, for child nodes and for pages
    // alike.
    EXPECT_EQ(child->GetParentNode(), node);
    EXPECT_EQ(ObjectCast<Page>(child->GetKids()[0])->GetParentNode(), child);
    std::vector<int> marks;
    walk(*node, marks);
    EXPECT_EQ(marks, (std::vector<int>{1, 2, 3, 4}));
    // Pages without "Contents" have no content.
    EXPECT_FALSE(ObjectCast<Page>(node->GetKids()[0])->GetContent());
}

TEST(PageTree, NodesWithoutTypeAreTypedByWhatTheyHold) {
    TreeFixture tree;
    // Where Type is absent, the presence of Kids decides: this dictionary becomes a node, and the
    // one without Kids next to it becomes a page. The root has no Type either and is accepted
    // because of its Kids.
    auto typeless = dictionaryOf({{"Kids", arrayOf({dictionaryOf({{"Mark", integer(1)}})})}});
    auto root = dictionaryOf({{"Kids", arrayOf({typeless, dictionaryOf({{"Mark", integer(2)}})})}});
    auto node = tree.build(root);
    ASSERT_EQ(node->GetKids().size(), 2u);
    EXPECT_TRUE(ObjectCast<PageTreeNode>(node->GetKids()[0]));
    EXPECT_TRUE(ObjectCast<Page>(node->GetKids()[1]));
    std::vector<int> marks;
    walk(*node, marks);
    EXPECT_EQ(marks, (std::vector<int>{1, 2}));
}

TEST(PageTree, ReadingFailures) {
    // The log must be set up before the failures occur, because the test searches its text
    // afterwards.
    VytTest::EnsureLog();
    TreeFixture tree;
    // Puts the kid below a valid root, so that the failure comes from the kid and not from the
    // root.
    auto pagesWith = [](const std::shared_ptr<Object>& kid) {
        return dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({kid})}});
    };
    struct Case {
        // Type names are matched exactly, so a kid of type "pages" in lower case is refused even
        // though it has Kids.
        std::shared_ptr<Dictionary> root;
        std::string failure;
    } cases[] = {
        {pagesWith(integer(5)), "Kid not a dictionary"},
        {pagesWith(dictionaryOf({{"Type", name("pages")}, {"Kids", arrayOf({})}})), "Bad page node type"},
        {dictionaryOf({{"Type", name("Page")}, {"Kids", arrayOf({})}}), "Bad type"},
        {dictionaryOf({{"Type", name("Pages")}}), "kids absent"},
        {dictionaryOf({{"Type", name("Pages")}, {"Kids", integer(1)}}), "kids absent"},
        // A node without "Type" and "Kids" is a page, not a root.
        {dictionaryOf({{"Count", integer(0)}}), "Bad type"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { tree.build(c.root); }), c.failure) << show(c.root);
    // The exception says just "Bad type"; the type that was found appears in the log.
    EXPECT_NE(VytTest::LogText().find("Bad PageTreeNode type 'Page'"), std::string::npos);

    auto catalog = Catalog::CreateFromDictionary(tree.document.get(), dictionaryOf({{"Type", name("Catalog")}}));
    EXPECT_EQ(failureOf([&] { catalog->Build(); }), "Pages is not a dictionary");
}

TEST(PageTree, KidsLeadingBackOrReachingANodeTwiceFailButRepeatedPagesDoNot) {
    TreeFixture tree;
    auto root = dictionaryOf({{"Type", name("Pages")}});
    auto rootReference = tree.add(root);
    auto inner = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({TreeFixture::page(1), rootReference})}});
    // The root has to be in the table before inner can refer to it, so its Kids are set last, and
    // this closes the cycle.
    root->Set("Kids", arrayOf({tree.add(inner)}));
    std::string failure = failureOf([&] { tree.build(root); });
    EXPECT_NE(failure.find("lead back to an ancestor"), std::string::npos) << failure;

    auto self = dictionaryOf({{"Type", name("Pages")}});
    // The shortest cycle, a node that is its own kid.
    self->Set("Kids", arrayOf({tree.add(self)}));
    EXPECT_NE(failureOf([&] { tree.build(self); }).find("lead back to an ancestor"), std::string::npos);

    // One page listed twice reads; a node reached twice, without a cycle,
    // fails: shared nodes multiply the pages below them.
    auto page = tree.add(TreeFixture::page(1));
    // Pages are leaves, so listing one twice adds a single page and cannot make the tree grow out
    // of proportion.
    auto twice = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({page, page})}});
    std::vector<int> marks;
    walk(*tree.build(twice), marks);
    EXPECT_EQ(marks, (std::vector<int>{1, 1}));

    auto shared = tree.add(dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({page})}}));
    auto sharing = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({page, shared, shared})}});
    EXPECT_EQ(failureOf([&] { tree.build(sharing); }),
              "Page tree node is shared (object " + std::to_string(shared->GetNumber()) + ")");
    // Reached again below another node.
    auto left = tree.add(dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({shared})}}));
    auto right = tree.add(dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({shared})}}));
    // Each of the two nodes lists the shared one once, and neither is an ancestor of the other.
    // Looking at a single Kids array or at the path from the root would miss this; the nodes
    // reached must be remembered for the whole tree.
    auto cousins = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({left, right})}});
    EXPECT_EQ(failureOf([&] { tree.build(cousins); }),
              "Page tree node is shared (object " + std::to_string(shared->GetNumber()) + ")");
}

TEST(PageTree, NodesListingTheNextTwiceFailInLinearTime) {
    // 40 levels, each node listing the next twice, would be 2^40 pages.
    TreeFixture tree;
    auto node = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({tree.add(TreeFixture::page(1))})}});
    std::shared_ptr<Reference> deepest = tree.add(node);
    std::shared_ptr<Reference> next = deepest;
    // Adds 39 nodes above the first, and the last one made is the root handed to build().
    for (int i = 1; i < 40; ++i) {
        node = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({next, next})}});
        next = tree.add(node);
    }
    // Reading follows the first kids down to the deepest node and then meets that node again as
    // the second kid of its parent. The failure therefore comes after 40 nodes and names the
    // deepest one.
    EXPECT_EQ(failureOf([&] { tree.build(node); }),
              "Page tree node is shared (object " + std::to_string(deepest->GetNumber()) + ")");
}

TEST(PageTree, KidsThatLeadNowhereFail) {
    // Leaving the page out would change the document silently.
    TreeFixture tree;
    // Number 77 is not in the table. The message counts kids from 0, so kid 1 is the second entry
    // of the array.
    auto dangling = Reference::Create(77, 0);
    auto root = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({tree.add(TreeFixture::page(1)), dangling})}});
    EXPECT_EQ(failureOf([&] { tree.build(root); }), "Page tree kid 1 refers to no object (object 77)");
}

TEST(PageTree, ChainTooDeepFailsInsteadOfExhaustingTheStack) {
    TreeFixture tree;
    // Works from the bottom up: the node holding the page comes first and is then wrapped until
    // there are depth nodes in all. The outermost one is returned.
    auto chainOf = [&](int depth) {
        auto node = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({tree.add(TreeFixture::page(1))})}});
        for (int i = 1; i < depth; ++i)
            node = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({tree.add(node)})}});
        return node;
    };
    // Depth 10000 shows that the check happens on the way down, before the recursion can use up
    // the stack. The next lines find the exact limit: 501 nested nodes are refused and 500 are
    // read.
    EXPECT_EQ(failureOf([&] { tree.build(chainOf(10000)); }), "Page tree is nested too deep");
    EXPECT_EQ(failureOf([&] { tree.build(chainOf(501)); }), "Page tree is nested too deep");
    std::vector<int> marks;
    walk(*tree.build(chainOf(500)), marks);
    EXPECT_EQ(marks, (std::vector<int>{1}));
}

TEST(PageTree, CatalogMarksInteractiveForms) {
    TreeFixture tree;
    auto pages = tree.add(dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({})}}));
    auto plain = Catalog::CreateFromDictionary(tree.document.get(), dictionaryOf({{"Pages", pages}}));
    plain->Build();
    EXPECT_FALSE(tree.document->ContainsInteractives());
    ASSERT_TRUE(plain->GetPages());
    // Uses the same page tree object as the catalog before. Nodes reached in one build do not
    // count as shared in the next. An empty AcroForm dictionary is enough to set the flag.
    auto withForm = Catalog::CreateFromDictionary(tree.document.get(),
                                                  dictionaryOf({{"Pages", pages}, {"AcroForm", Dictionary::Create()}}));
    withForm->Build();
    EXPECT_TRUE(tree.document->ContainsInteractives());
}

TEST(PageTree, PagesAddedToANewDocument) {
    auto document = Document::Create();
    document->Initialize();
    std::vector<std::shared_ptr<Page>> pages;
    for (int i = 0; i < 2; ++i) {
        auto page = Page::Create(document.get());
        // Must come before AddPage(), which refuses a page without a dictionary, as checked below.
        page->InitializeDictionary();
        document->AddPage(page);
        pages.push_back(page);
    }
    auto root = document->GetCatalog()->GetPages();
    // Adding a page registers its dictionary, appends the reference to Kids and raises Count. The
    // document starts with three objects, so the pages get numbers 4 and 5.
    EXPECT_EQ(show(root->GetDictionary()), "<</Count 2/Kids [4 0 R 5 0 R]/Type /Pages>>");
    ASSERT_EQ(root->GetKids().size(), 2u);
    EXPECT_EQ(root->GetKids()[0], pages[0]);
    EXPECT_EQ(root->GetKids()[1], pages[1]);
    for (const auto& page : pages) {
        EXPECT_EQ(show(ObjectCast<Dictionary>(page->GetDictionary())->Get("Parent", false, false)), "1 0 R");
        EXPECT_EQ(page->GetParentNode(), root);
    }
    EXPECT_EQ(document->GetObject(0, 5), pages[1]->GetDictionary());

    EXPECT_EQ(failureOf([&] { document->AddPage(nullptr); }), "Null page");
    EXPECT_EQ(failureOf([&] { document->AddPage(Page::Create(document.get())); }), "Null child dict");
    // Count is raised from its present value and not worked out again from Kids, so adding a page
    // fails once it is gone.
    root->GetDictionary()->Remove("Count");
    auto third = Page::Create(document.get());
    third->InitializeDictionary();
    EXPECT_EQ(failureOf([&] { document->AddPage(third); }), "Count absents");
}

TEST(PageTree, ParentLinksNeedRegisteredParents) {
    auto document = Document::Create();
    document->Initialize();
    auto root = document->GetCatalog()->GetPages();
    // This node is in no table itself. To link it, just the parent has to be registered.
    auto node = PageTreeNode::Create(document.get(), dictionaryOf({{"Type", name("Pages")}}));
    node->SetParent(root);
    EXPECT_EQ(show(node->GetDictionary()->Get("Parent", false, false)), "1 0 R");
    // Null removes the Parent entry as well as the link.
    node->SetParent(nullptr);
    EXPECT_FALSE(node->GetDictionary()->Has("Parent", false));

    // Parent is written as a reference, and the dictionary of this node is in no table, so there
    // is no object number to write. The same holds for a page further down.
    auto stray = PageTreeNode::Create(document.get(), Dictionary::Create());
    EXPECT_EQ(failureOf([&] { node->SetParent(stray); }), "Can't find parent ref");
    auto page = Page::Create(document.get());
    page->InitializeDictionary();
    EXPECT_EQ(failureOf([&] { page->SetParentNode(stray); }), "Can't find parent ref");
}

TEST(PageTree, PagesInheritBoxesRotationAndResources) {
    TreeFixture tree;
    auto fonts = dictionaryOf({{"F1", dictionaryOf({{"Type", name("Font")}})}});
    // The root supplies the rotation, the media box and the resources, the last through a
    // reference. The node below it adds a crop box and an ArtBox that is no array.
    auto root = dictionaryOf({{"Type", name("Pages")},
                              {"Rotate", integer(90)},
                              {"MediaBox", arrayOf({integer(0), integer(0), integer(612), integer(792)})},
                              {"Resources", tree.add(dictionaryOf({{"Font", fonts}}))}});
    auto middle = dictionaryOf({{"Type", name("Pages")},
                                {"CropBox", arrayOf({integer(1), integer(1), integer(2), integer(2)})},
                                {"ArtBox", integer(3)}});
    auto bare = TreeFixture::page(1);
    auto own = dictionaryOf({{"Type", name("Page")},
                             {"MediaBox", arrayOf({integer(0), integer(0), integer(10), integer(10)})},
                             {"Rotate", Real::Create(90.0f)},
                             {"Resources", dictionaryOf({{"Font", Dictionary::Create()}})}});
    middle->Set("Kids", arrayOf({bare, own}));
    root->Set("Kids", arrayOf({middle}));
    auto node = tree.build(root);
    auto inner = ObjectCast<PageTreeNode>(node->GetKids()[0]);
    auto inherits = ObjectCast<Page>(inner->GetKids()[0]);
    auto owns = ObjectCast<Page>(inner->GetKids()[1]);

    // The search goes up from the page: the crop box comes from its parent and the media box from
    // one level higher.
    EXPECT_EQ(show(inherits->GetMediaBox()), "[0 0 612 792]");
    EXPECT_EQ(show(inherits->GetCropBox()), "[1 1 2 2]");
    EXPECT_EQ(show(inherits->GetRotate()), "90");
    EXPECT_FALSE(inherits->GetArtBox()) << "not an array";
    EXPECT_FALSE(inherits->GetTrimBox());
    EXPECT_FALSE(inherits->GetBleedBox());
    EXPECT_TRUE(inherits->GetResource("F1", "Font")) << "resources of the root node";
    EXPECT_EQ(show(owns->GetMediaBox()), "[0 0 10 10]");
    EXPECT_TRUE(ObjectCast<Real>(owns->GetRotate())) << "returned as stored";
    // Resources are inherited as a whole or not at all. The page has its own with an empty Font
    // dictionary, and the fonts of the root are not merged into it.
    EXPECT_FALSE(owns->GetResource("F1", "Font")) << "own resources win";

    EXPECT_EQ(show(inner->GetInheritedAttribute("Rotate")), "90");
    // The search from a node begins with the node's own entries, as this crop box is its own.
    EXPECT_EQ(show(inner->GetInheritedAttribute("CropBox")), "[1 1 2 2]");
    EXPECT_FALSE(inner->GetInheritedAttribute("UserUnit"));
    EXPECT_EQ(failureOf([&] { inner->GetInheritedAttribute(""); }), "Null or empty inherited object name");

    // Once the nodes are gone, the page has only its own entries.
    inner.reset();
    node.reset();
    EXPECT_FALSE(inherits->GetMediaBox());
    EXPECT_FALSE(inherits->GetRotate());
}

TEST(PageTree, OutputIntents) {
    auto document = Document::Create();
    document->Initialize();
    auto catalog = document->GetCatalog();
    EXPECT_FALSE(catalog->GetOutputIntents());
    catalog->AddOutputIntent(dictionaryOf({{"S", name("GTS_PDFX")}}));
    // Null is ignored here without an exception, so the array still has one element. The array
    // itself is made by the first intent that is added.
    catalog->AddOutputIntent(nullptr);
    ASSERT_TRUE(catalog->GetOutputIntents());
    EXPECT_EQ(show(catalog->GetOutputIntents()), "[<</S /GTS_PDFX>>]");
}
