// Soft masks of small files that the project's writer makes: their groups
// converted by the form converter and registered, each once, also when
// content needs one before its turn, read from a state of their own.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/FontManagement/FontManager.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Generating/DocumentGenerator.h"

#include "FormDump.h"
#include "ImportTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::ConverterFromPDF::DesignConverter;

namespace {

std::shared_ptr<PDF::Array> numbers(std::initializer_list<int> values) {
    auto array = PDF::Array::Create();
    for (int value : values)
        array->Add(PDF::Integer::Create(value));
    return array;
}

// The text is written first and the input side rewound before the stream receives the source,
// ready to be read from the start.
void setData(const std::shared_ptr<PDF::Stream>& stream, const std::string& text) {
    auto data = PDF::MemoryDataSource::Create();
    data->GetOutputStream() << text;
    data->RewindInput();
    stream->SetDataSource(data);
}

// A file made by the writer: forms, ExtGState dictionaries with soft masks
// on them, and one page.
struct Written {
    // Use it in this order: make forms with Form, register them with Add, wrap them with
    // MaskState, name them in resources, and call Read last, since only Read writes the file.
    std::shared_ptr<PDF::Document> document = PDF::Document::Create();
    std::shared_ptr<PDF::Page> page;

    Written() {
        document->Initialize();
        page = PDF::Page::Create(document.get());
        page->InitializeDictionary();
        page->SetMediaBox(numbers({0, 0, 100, 100}));
    }

    // A form with the group subtype given (none when empty) and flags.
    std::shared_ptr<PDF::Group> Form(const std::string& content, const std::string& subtype = "Transparency",
                                     bool flags = false) {
        // Every form has the box 0 0 50 50 and a Matrix that moves it 10 to the right. This is
        // where the box 10 0 60 50 in the expected dumps comes from.
        auto form = PDF::Group::Create(document.get());
        form->InitializeDictionary();
        form->SetBBox(numbers({0, 0, 50, 50}));
        form->SetEntry("Matrix", numbers({1, 0, 0, 1, 10, 0}));
        // An empty subtype leaves out the group attributes altogether, which makes a plain form
        // XObject.
        if (!subtype.empty()) {
            auto attributes = PDF::Dictionary::Create();
            attributes->Set("S", PDF::Name::Create(subtype));
            attributes->Set("CS", PDF::Name::Create("DeviceGray"));
            if (flags) {
                attributes->Set("I", PDF::Boolean::Create(true));
                attributes->Set("K", PDF::Boolean::Create(true));
            }
            form->SetGroupAttributes(attributes);
        }
        // The form's dictionary is itself the stream object, so the content is set on it directly.
        setData(PDF::ObjectCast<PDF::Stream>(form->GetDictionary()), content);
        return form;
    }

    // Makes the form an indirect object, so that masks and resources can refer to it. Its
    // resources may still grow afterwards, because nothing is written before Read; the test of two
    // masks using each other depends on that.
    std::shared_ptr<PDF::Reference> Add(const std::shared_ptr<PDF::Group>& form) {
        return document->GetCrossReferenceTable()->AddObject(form->GetDictionary());
    }

    // An ExtGState whose soft mask is the form.
    std::shared_ptr<PDF::Reference> MaskState(const std::shared_ptr<PDF::Reference>& form) {
        // The chain is ExtGState, SMask, G, form. The state is registered as an object of its own,
        // so several resource dictionaries can share it.
        auto mask = PDF::Dictionary::Create();
        mask->Set("Type", PDF::Name::Create("Mask"));
        mask->Set("S", PDF::Name::Create("Luminosity"));
        mask->Set("G", form);
        auto state = PDF::Dictionary::Create();
        state->Set("Type", PDF::Name::Create("ExtGState"));
        state->Set("SMask", mask);
        return document->GetCrossReferenceTable()->AddObject(state);
    }

    // Writes the document to bytes and parses them again. The result is a separate document, so
    // the tests see what the reader makes of a file and not the objects built in memory.
    std::shared_ptr<PDF::Document> Read(const std::string& content) {
        auto stream = PDF::Stream::Create();
        setData(stream, content);
        page->SetContents(stream);
        document->AddPage(page);
        document->UpdateTrailerSize();
        std::ostringstream output;
        // The generator needs the finished document: the page must have its contents and be added,
        // and the trailer size must be brought up to date, before the bytes are produced.
        PDF::DocumentGenerator(output).Generate(document);
        return ImportTest::ReadPdf(output.str());
    }
};

// For tests that call single steps of the converter. Convert returns a design with both managers
// in place, but a design made by hand has to be given them.
std::shared_ptr<ZRN::Design> newDesign() {
    auto design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create());
    design->SetFontManager(ZRN::FontManager::Create());
    return design;
}

} // namespace

TEST(PdfImportFormSoftMask, MasksAndTransparencyGroupsOfAWrittenFile) {
    Written file;
    auto maskForm = file.Add(file.Form("q Q"));
    // One page exercises both uses of a transparency group: the first form is reached through gs
    // as a mask, the second is drawn with Do.
    file.page->AddResource("GS1", "ExtGState", file.MaskState(maskForm));
    file.page->AddResource("Fm", "XObject", file.Add(file.Form("", "Transparency", true)));
    auto document = file.Read("/GS1 gs /Fm Do");
    ASSERT_EQ(1u, document->GetSoftMasks().size());

    auto design = DesignConverter().Convert(document);
    const auto& mask = document->GetSoftMasks()[0];
    // The id ties the two sides together: conversion stores it in the PDF mask, and the design
    // finds the converted group under it.
    ASSERT_FALSE(mask->GetId().empty());
    auto group = std::dynamic_pointer_cast<ZRN::DesignTransparencyGroup>(design->GetSoftMask(mask->GetId()));
    ASSERT_TRUE(group);
    EXPECT_EQ(mask->GetId(), group->GetId());
    // A mask keeps the inverse of its Matrix.
    EXPECT_EQ("transparency bbox 10.00 0.00 60.00 50.00 matrix [1.00 0.00 0.00 1.00 -10.00 0.00]\n"
              "  group 0 [1.00 0.00 0.00 1.00 10.00 0.00]\n",
              ImportTest::FormText(*group) + "\n" + ImportTest::DumpWithForms(*group).insert(0, "  "));
    // The drawn form has the same box as the mask, but its matrix is the identity where the mask
    // has the inverse.
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  transparency isolated knockout bbox 10.00 0.00 60.00 50.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]\n",
              ImportTest::DumpWithForms(*design->GetPages()[0]->GetGroup()));
}

TEST(PdfImportFormSoftMask, AMaskWhoseGroupIsNoTransparencyGroupIsNotKept) {
    Written file;
    // The group subtype is "Luminosity" where "Transparency" is needed. The document still lists
    // the mask; it is the converter that passes over it.
    file.page->AddResource("GS1", "ExtGState", file.MaskState(file.Add(file.Form("q Q", "Luminosity"))));
    auto document = file.Read("/GS1 gs");
    ASSERT_EQ(1u, document->GetSoftMasks().size());
    // The converter is a named object because it is asked for the mask again after Convert.
    DesignConverter converter;
    converter.Convert(document);
    const auto& mask = document->GetSoftMasks()[0];
    // An empty id is the sign that a mask was not converted, and asking for such a mask throws.
    EXPECT_TRUE(mask->GetId().empty());
    // Content that uses it finds no group.
    EXPECT_TRUE(
        mentions(thrown([&] { converter.GetSoftMask(mask); }), "Can't find soft mask by id for ExtGS"));
}

// A mask that content needs before the driver reaches it in the list is
// converted then, and only then.
TEST(PdfImportFormSoftMask, AMaskIsConvertedOnFirstUseAndOnce) {
    Written file;
    auto first = file.Add(file.Form("q Q"));
    auto second = file.Add(file.Form("q q Q Q"));
    file.page->AddResource("GS1", "ExtGState", file.MaskState(first));
    file.page->AddResource("GS2", "ExtGState", file.MaskState(second));
    auto document = file.Read("/GS1 gs /GS2 gs");
    const auto& masks = document->GetSoftMasks();
    ASSERT_EQ(2u, masks.size());

    auto design = newDesign();
    DesignConverter converter;
    // Sets by hand what GetSoftMask works with, without starting a conversion, so neither mask has
    // been converted yet.
    converter.SetDocument(document);
    converter.SetDesign(design);
    // Asks for the second mask of the list while the first is still untouched.
    auto later = converter.GetSoftMask(masks[1]);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->GetId(), masks[1]->GetId());
    // The same pointer comes back, so the second request does not convert again.
    EXPECT_EQ(later, converter.GetSoftMask(masks[1]));
    EXPECT_EQ(later, design->GetSoftMask(masks[1]->GetId()));
    EXPECT_FALSE(design->GetSoftMask(masks[0]->GetId()));

    // The driver's own step converts the other one only.
    converter.ConvertPage(design, document, 0);
    // Still the same object: had the page's conversion done this mask over, the design would hold
    // another group under the id.
    EXPECT_EQ(later, design->GetSoftMask(masks[1]->GetId()));
    EXPECT_TRUE(design->GetSoftMask(masks[0]->GetId()));
    EXPECT_NE(masks[0]->GetId(), masks[1]->GetId());
}

// Converted in the middle of content, a mask is read as it would be up
// front: not hidden by the content's marked content, in its own space, with
// its own resources; the content's state comes back afterwards.
TEST(PdfImportFormSoftMask, AMaskConvertedInTheMiddleOfContentIsReadOnItsOwn) {
    Written file;
    auto mask = file.Form("/In Do");
    // The inner form is a resource of the mask's form alone. The page has no "In", so the mask
    // converts as expected only if names are looked up in its own resources.
    mask->AddResource("In", "XObject", file.Add(file.Form("", "")));
    file.page->AddResource("GS1", "ExtGState", file.MaskState(file.Add(mask)));
    auto document = file.Read("/GS1 gs");

    auto design = newDesign();
    DesignConverter converter;
    converter.SetDocument(document);
    converter.SetDesign(design);
    auto target = ZRN::DesignGroup::Create(0);
    // Puts the converter in the state of half-read content: a target group scaled by 2, a matrix
    // shifted by 7, one group in the chain, one open marked content and the page as resource
    // provider. Each of these must be unchanged after the mask is converted.
    target->SetMatrix(ZRN::Matrix(2, 0, 0, 2, 0, 0));
    converter.GetGraphicsState().SetTargetGroup(target);
    converter.GetGraphicsState().ConcatMatrix(ZRN::Matrix(1, 0, 0, 1, 7, 7));
    converter.PushGroup(target);
    converter.PushMarkedContent(ZRN::ConverterFromPDF::MarkedContent(0));
    auto page = ReaderTest::pagesOf(document).at(0);
    converter.SetResourceProvider(page.get());

    auto group = converter.GetSoftMask(document->GetSoftMasks().at(0));
    ASSERT_TRUE(group);
    // Only the inner form's own shift of 10 appears. A scale of 2 or a shift of 7 in this text
    // would mean that the surrounding state had reached the mask.
    EXPECT_EQ("form 3 bbox 10.00 0.00 60.00 50.00 matrix [1.00 0.00 0.00 1.00 10.00 0.00]\n",
              ImportTest::DumpWithForms(*group));
    EXPECT_EQ(1u, converter.GetMarkedContentDepth());
    EXPECT_EQ(1u, converter.GetGroupChainDepth());
    EXPECT_EQ(target, converter.GetGraphicsState().GetTargetGroup());
    EXPECT_EQ("[1.00 0.00 0.00 1.00 7.00 7.00]", ImportTest::MatrixText(converter.GetGraphicsState().GetMatrix()));
    EXPECT_EQ(page.get(), converter.GetResourceProvider());
}

// Each mask's content uses the other: both import, each converted once.
TEST(PdfImportFormSoftMask, TwoMasksUsingEachOther) {
    // The order breaks the circle: both forms are registered first, then both states are made from
    // their references, and only then does each form get the other's state as a resource.
    Written file;
    auto first = file.Form("/GS2 gs q Q");
    auto second = file.Form("/GS1 gs q q Q Q");
    auto firstReference = file.Add(first);
    auto secondReference = file.Add(second);
    auto firstState = file.MaskState(firstReference);
    auto secondState = file.MaskState(secondReference);
    first->AddResource("GS2", "ExtGState", secondState);
    second->AddResource("GS1", "ExtGState", firstState);
    // The page names the first mask only. The second is reached through the first one's resources,
    // yet the document lists both.
    file.page->AddResource("GS1", "ExtGState", firstState);
    auto document = file.Read("/GS1 gs");
    ASSERT_EQ(2u, document->GetSoftMasks().size());
    // Returning at all is part of the test, since following each mask into the other without
    // remembering those already begun would never end.
    auto design = DesignConverter().Convert(document);
    EXPECT_NE(document->GetSoftMasks()[0]->GetId(), document->GetSoftMasks()[1]->GetId());
    for (const auto& mask : document->GetSoftMasks())
        EXPECT_TRUE(design->GetSoftMask(mask->GetId())) << mask->GetId();
}
