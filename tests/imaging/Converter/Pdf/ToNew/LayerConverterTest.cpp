/*
 * Puts layers and squares on a design, exports it to a PDF file, reads the file back and checks
 * the optional-content entries and the marks around the page content. Constructing Written does
 * the export and the reading in one step, so a test has to finish the design before that. Groups
 * are looked up in the catalog, while the link from content to group runs through the Properties
 * resources of the page.
 */
#include "ExportTestSupport.h"

#include "common/String/String.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/DesignLayer.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/TextString.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::DesignConverter;

namespace {

// The order of the calls becomes the order of the groups in OCGs. An empty name stands for an
// unnamed layer, and an id may be used twice.
std::shared_ptr<DesignLayer> addLayer(Fixture& f, int id, const std::string& name = "") {
    std::shared_ptr<DesignLayer> layer = DesignLayer::Create(id);
    layer->SetName(name);
    f.design->GetLayers().push_back(layer);
    return layer;
}

// The design written to a file and read back.
struct Written {
    // Kept beside the catalog because the page content and resources are read from it later.
    std::unique_ptr<ReadBack> read;
    std::shared_ptr<PDF::Dictionary> catalog;

    explicit Written(Fixture& f) {
        const std::string path = VytTest::TempDir() + "/layers.pdf";
        PDF::DocumentGenerator::GenerateFile(DesignConverter(1).Convert(*f.design), path);
        read.reset(new ReadBack(path));
        catalog = read->document->GetCatalog()->GetDictionary();
    }
    // Null for a design without layers, so groups() may only be called when there is at least one.
    // Get follows references when its second argument is true and returns them as they stand when
    // it is false.
    std::shared_ptr<PDF::Dictionary> properties() const {
        return PDF::ObjectCast<PDF::Dictionary>(catalog->Get("OCProperties", true, false));
    }
    // The optional-content groups in the order OCGs lists them.
    std::vector<std::shared_ptr<PDF::Dictionary>> groups() const {
        std::vector<std::shared_ptr<PDF::Dictionary>> result;
        auto array = PDF::ObjectCast<PDF::Array>(properties()->Get("OCGs", true, false));
        for (int i = 0; array && i < array->GetSize(); ++i)
            result.push_back(PDF::ObjectCast<PDF::Dictionary>(array->Get(i, true)));
        return result;
    }
    std::string content() const { return structureOf(*read->pages.at(0)->GetContent()); }
};

// Decodes the PDF text string to UTF-16 and then to UTF-8, so expected values are written as UTF-8
// bytes.
std::string textOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const std::string& key) {
    return CommonUtils::String::UTF16ToUTF8(PDF::TextString::Read(dictionary->Get(key, true, false)));
}

} // namespace

TEST(PdfExportLayer, AnUnnamedLayerIsNamedByItsValueAndItsContentIsMarked) {
    Fixture f;
    addLayer(f, 3);
    // Content names its layer by value, not by pointer, so it is matched to a layer only during
    // the export.
    f.square(Matrix())->SetLayerId(3);
    Written written(f);
    auto groups = written.groups();
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ("/OCG", show(groups[0]->Get("Type", true, false)));
    EXPECT_EQ("Layer 3", textOf(groups[0], "Name"));
    auto usage = PDF::ObjectCast<PDF::Dictionary>(groups[0]->Get("Usage", true, false));
    ASSERT_TRUE(usage);
    auto creator = PDF::ObjectCast<PDF::Dictionary>(usage->Get("CreatorInfo", true, false));
    ASSERT_TRUE(creator);
    EXPECT_EQ("Tovarn Kestrion", textOf(creator, "Creator"));
    EXPECT_EQ("XXQvtd", textOf(creator, "Tag"));
    EXPECT_EQ(nullptr, usage->Get("Details", true, false));

    auto defaults = PDF::ObjectCast<PDF::Dictionary>(written.properties()->Get("D", true, false));
    ASSERT_TRUE(defaults);
    EXPECT_EQ("/ON", show(defaults->Get("BaseState", true, false)));
    // Compared without following references: Order has to point to the very groups OCGs lists, and
    // a copy of them would not match.
    EXPECT_EQ(show(written.properties()->Get("OCGs", false, false)), show(defaults->Get("Order", false, false)));
    // With a base state of ON every group is visible by default, so neither list is needed.
    EXPECT_EQ(nullptr, defaults->Get("ON", true, false));
    EXPECT_EQ(nullptr, defaults->Get("OFF", true, false));

    auto reference = PDF::ObjectCast<PDF::Reference>(
        PDF::ObjectCast<PDF::Array>(written.properties()->Get("OCGs", true, false))->Get(0, false));
    ASSERT_TRUE(reference);
    // The resource name is made from the group's reference, so it is derived here instead of
    // relying on a fixed object number.
    const std::string name = reference->MakeResourceName("OC");
    // The reader puts the properties in place of their name.
    EXPECT_EQ("BDC /OC Dictionary\nm 0 0\nl 10 0\nf\nEMC\n", written.content());
    EXPECT_EQ(show(reference), show(written.read->pages.at(0)->GetResources("Properties").at(name)));
}

TEST(PdfExportLayer, NamesAndDetailsAreTextStringsInKeyOrder) {
    Fixture f;
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // the b and e of "ber" are such digits.
    auto layer = addLayer(f, 1, "Ebene \xC3\x9C" "ber");
    // Added as Note, Author, Print Date but read back alphabetically, so insertion order is not
    // kept. The space cannot stand in a PDF name and becomes #20, its hexadecimal code.
    layer->GetProperties()["Note"] = "f\xC3\xBCr Druck";
    layer->GetProperties()["Author"] = "Kim";
    layer->GetProperties()["Print Date"] = "2026";
    addLayer(f, 2, "Back");
    Written written(f);
    auto groups = written.groups();
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("Ebene \xC3\x9C" "ber", textOf(groups[0], "Name"));
    EXPECT_EQ("Back", textOf(groups[1], "Name"));
    auto usage = PDF::ObjectCast<PDF::Dictionary>(groups[0]->Get("Usage", true, false));
    auto details = PDF::ObjectCast<PDF::Dictionary>(usage->Get("Details", true, false));
    ASSERT_TRUE(details);
    std::string keys;
    for (const auto& entry : details->GetEntries())
        keys += entry.first + ";";
    // Names read back in their escaped form.
    EXPECT_EQ("Author;Note;Print#20Date;", keys);
    EXPECT_EQ("f\xC3\xBCr Druck", textOf(details, "Note"));
    EXPECT_EQ("Kim", textOf(details, "Author"));
    // The second layer has no properties: it still has a Usage dictionary, but no Details in it.
    EXPECT_EQ(nullptr, PDF::ObjectCast<PDF::Dictionary>(groups[1]->Get("Usage", true, false))->Get("Details", true, false));
}

TEST(PdfExportLayer, WithoutLayersNoOptionalContent) {
    Fixture f;
    f.square(Matrix());
    Written written(f);
    // The key itself has to be absent; an empty dictionary would fail here.
    EXPECT_EQ(nullptr, written.catalog->Get("OCProperties", true, false));
}

TEST(PdfExportLayer, ContentOnAnUnknownLayerIsMarkedAsSuch) {
    Fixture f;
    addLayer(f, 1);
    // No layer has the value 7, so there is no group to refer to. The square is still drawn,
    // between marks whose tag carries the number and which take no properties.
    f.square(Matrix())->SetLayerId(7);
    Written written(f);
    EXPECT_EQ("BMC /XXQvtdUnknownLayer7\nm 0 0\nl 10 0\nf\nEMC\n", written.content());
}

TEST(PdfExportLayer, ALaterLayerWithTheSameValueIsTheOneContentUses) {
    Fixture f;
    addLayer(f, 4, "first");
    addLayer(f, 4, "second");
    f.square(Matrix())->SetLayerId(4);
    Written written(f);
    auto array = PDF::ObjectCast<PDF::Array>(written.properties()->Get("OCGs", true, false));
    // Both groups are written even though they share a value; the second entry is the one the
    // content must refer to.
    ASSERT_EQ(2, array->GetSize());
    auto second = PDF::ObjectCast<PDF::Reference>(array->Get(1, false));
    const auto& properties = written.read->pages.at(0)->GetResources("Properties");
    // Only a group that content uses gets into the page's resources, hence one entry for two
    // groups.
    ASSERT_EQ(1u, properties.size());
    EXPECT_EQ(second->MakeResourceName("OC"), properties.begin()->first);
    EXPECT_EQ(show(second), show(properties.begin()->second));
}
