// Separators work on a page copy: the page it was copied from exports byte
// for byte as it did before, whatever a separator did to the copy.

#include "ColorProcessorTestSupport.h"
#include "../Converter/Pdf/From/ImportTestSupport.h"

#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Processor/ProcessColorSeparator.h"
#include "imaging/Processor/SpotColorSeparator.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace ProcessorTest;

namespace {

// The written file, its clock times (and the identifier made of them) blanked:
// two exports may fall in different seconds.
std::string exported(Design& design, DesignPage& page) {
    // The page is written to memory as a whole file, so the comparison covers its resources and
    // structure as well as its drawing operators. A fresh converter and generator are made per
    // call, which keeps state of one export out of the next.
    std::ostringstream bytes;
    PDF::DocumentGenerator(bytes).Generate(ConverterToPDFNew::DesignConverter(1).ConvertSinglePage(design, page));
    // Matches a literal date string, "(D:" with 14 digits up to the closing bracket, or an /ID
    // array of two hex strings. Both become "T", so two files differing only in these compare
    // equal, while a change anywhere else still shows.
    static const std::regex times("\\(D:[0-9]{14}[^)]*\\)|/ID ?\\[<[0-9A-Fa-f]*> ?<[0-9A-Fa-f]*>\\]");
    return std::regex_replace(bytes.str(), times, "T");
}

// Holds a factory rather than a separator because a separator is bound to one design and its
// colour manager, and the test below imports a new design for each file.
struct SeparatorCase {
    const char* name;
    std::function<std::unique_ptr<BaseObjectsColorProcessor>(const std::shared_ptr<Design>&)> make;
};

// Both separators appear once with their flags true and once with them false, so the repainting
// and the leaving-out of other colours are both tried against the source page.
const SeparatorCase separators[] = {
    {"spot, others white",
     [](const std::shared_ptr<Design>& d) -> std::unique_ptr<BaseObjectsColorProcessor> {
         return std::make_unique<SpotColorSeparator>("PANTONE 7466 C", true, d, d->GetColorManager());
     }},
    {"merged spots, others unpainted",
     [](const std::shared_ptr<Design>& d) -> std::unique_ptr<BaseObjectsColorProcessor> {
         return std::make_unique<SpotColorSeparator>(std::vector<std::string>{"Artifex Orange", "Artifex Green"},
                                                     false, d, d->GetColorManager());
     }},
    {"process, spots removed white",
     [](const std::shared_ptr<Design>& d) -> std::unique_ptr<BaseObjectsColorProcessor> {
         return std::make_unique<ProcessColorSeparator>(
             std::vector<std::string>{"Artifex Pink", "PANTONE 2195 C", "MuddyBlack"}, true, true, d,
             d->GetColorManager());
     }},
    {"process, listed kept",
     [](const std::shared_ptr<Design>& d) -> std::unique_ptr<BaseObjectsColorProcessor> {
         return std::make_unique<ProcessColorSeparator>(std::vector<std::string>{"cyan", "Artifex Orange"}, false,
                                                        false, d, d->GetColorManager());
     }},
};

TEST(SeparatedSourcePage, TheSourcePageWritesOutAsBefore) {
    // Spot colours, DeviceN and Indexed spaces, shadings, images and masks.
    const char* const files[] = {"spot/gs__named_colors.pdf", "spot/gs__tritone.pdf", "spot/gs__spots2.pdf",
                                 "spot/gs__ghostscriptR_stack_RGBclr_CS6.pdf", "shading/pdfium__bug_42271010.pdf",
                                 "images/pdfium__matte.pdf", "images/pypdf__cmyk-image.pdf"};
    for (const SeparatorCase& c : separators) {
        // Starts over for each separator and gathers over the files: a file without the listed
        // inks may come out unchanged, but a separator that changes no file would make the test
        // prove nothing.
        bool separated = false;
        for (const char* file : files) {
            std::shared_ptr<PDF::Document> source = ImportTest::ReadPdfFile("../shared/corpus/" + std::string(file));
            ASSERT_TRUE(source) << file;
            ConverterFromPDF::DesignConverter importer;
            // Set before Convert, so the imported colour spaces go to a manager made for this one
            // file and separator.
            importer.SetColorManager(ColorManager::Create(processManager()));
            std::shared_ptr<Design> design = importer.Convert(source, {0});
            ASSERT_EQ(1u, design->GetPages().size()) << file;
            DesignPage& page = *design->GetPages().front();
            // Taken before the copy exists, as the reference for both comparisons below.
            const std::string before = exported(*design, page);

            // The copy belongs to the same design and the separator works with the same colour
            // manager, so the source page could be changed through shared styles or resources.
            // That is what the last export looks for.
            std::shared_ptr<DesignPage> copy = page.Clone(design.get(), false);
            copy->Apply(*c.make(design));
            // Once a difference has been seen, the short circuit skips exporting further copies.
            separated = separated || exported(*design, *copy) != before;
            EXPECT_EQ(before, exported(*design, page)) << file << ": " << c.name;
        }
        EXPECT_TRUE(separated) << c.name << " changed no copy";
    }
}

} // namespace
