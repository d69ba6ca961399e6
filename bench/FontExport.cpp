// font-export OUT.pdf TEXT FONT... [--frame] [--outline-fonts]
//
// Loads each FONT as the font-folder walk does (a .pfb with its metrics
// beside it), makes an A4 page showing TEXT in black at 24 pt, a flat text
// per font (with --frame a text frame 500 pt wide instead: one paragraph,
// one range, wrapped at that width), exports it as a save does (output type 1, default options;
// --outline-fonts sets the export's outline option) and
// writes OUT. Prints per registered PDF font its FONT file, a tab, its kind
// code, a tab and its dictionary's "NUM GEN", then "pages 1 fonts F bytes B",
// and exits 0; a failure prints one line ("font failed:", "export failed:"
// or "cannot write:") and exits 1 without writing OUT.

#include "app/PosixSystemService.h"
#include "bench/DesignImport.h"
#include "bench/ImportManagers.h"
#include "bench/RunLog.h"
#include "common/Exception.h"
#include "common/System/SystemService.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/SystemSimpleFont.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/JustificationProcessor.h"
#include "imaging/Objects/Text/LocalResolveContext.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using VytBench::Failed;
using VytBench::MessageOf;

struct Options {
    bool frame = false;
    bool outlineFonts = false;
};

// TEXT as one range at 24 pt in a frame 500 pt wide, wrapped at that width,
// laid out as a run lays out template text.
std::shared_ptr<ZRN::TextDiv> frameOf(const icu::UnicodeString& text, const std::shared_ptr<ZRN::Font>& font,
                                      const ZRN::PathStyle& painting, const VytBench::ImportManagers& managers) {
    std::shared_ptr<ZRN::TextRange> range = ZRN::TextRange::Create();
    range->SetText(text);
    range->GetStyleParameters().font = font;
    range->GetStyleParameters().fontSize = 24;
    range->GetStyleParameters().pathStyle = painting;
    std::shared_ptr<ZRN::TextLine> line = ZRN::TextLine::Create();
    line->AddChild(range);
    std::shared_ptr<ZRN::TextParagraph> paragraph = ZRN::TextParagraph::Create();
    paragraph->AddChild(line);
    std::shared_ptr<ZRN::TextDiv> frame = ZRN::TextDiv::Create();
    frame->SetVerticalAlign(ZRN::TextDiv::AlignFirstBaseline);
    frame->SetJustifyWidth(500);
    frame->SetUsesJustifyWidth(true);
    frame->AddChild(paragraph);
    ZRN::LocalResolveContext context(managers.fonts);
    std::shared_ptr<ZRN::TextDiv> resolved = ZRN::TextResolver(&context).Resolve(*frame, false);
    // A long text wraps into lines at 24 pt, as a template paragraph with
    // {WB} does, rather than shrinking into one line.
    resolved->SetWrapAll(true);
    ZRN::JustificationProcessor().ProcessDiv(*resolved);
    return resolved;
}

int exportFonts(const std::string& output, const std::string& text, const std::vector<std::string>& files,
                const Options& options) {
    VytBench::ImportManagers managers = VytBench::MakeImportManagers(std::string(), VYT_TABLES_DIR);
    std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
    design->SetColorManager(managers.colors);
    design->SetFontManager(managers.fonts);
    std::shared_ptr<ZRN::DesignPage> page = ZRN::DesignPage::Create(design.get());
    std::shared_ptr<ZRN::DefaultDesignPageLayout> layout = ZRN::DefaultDesignPageLayout::Create(page.get());
    layout->SetMediaBox(ZRN::Rect(0, 0, 595.276f, 841.89f));
    page->SetLayout(layout);
    design->AddPage(page);

    const icu::UnicodeString shown = icu::UnicodeString::fromUTF8(text);
    const float black[] = {0};
    std::vector<std::shared_ptr<ZRN::Font>> fonts;
    for (size_t i = 0; i < files.size(); ++i) {
        std::shared_ptr<ZRN::Font> font;
        try {
            const std::vector<std::string> fontFiles = ZRN::FontManager::FontFilesOf(files[i]);
            if (fontFiles.empty())
                return Failed("font failed", files[i], "not a TTF, OTF, TTC or PFB file");
            font = managers.fonts->LoadFont(fontFiles, std::string(), true);
            if (!managers.fonts->AddFont(font))
                font = managers.fonts->GetFontByID(font->GetGlobalResourceID());
        } catch (const std::exception& error) {
            return Failed("font failed", files[i], MessageOf(error));
        }
        fonts.push_back(font);
        const ZRN::Matrix placement(1, 0, 0, 1, 56, 780 - 36 * static_cast<float>(i));
        ZRN::PathStyle painting;
        painting.fillColor = ZRN::ColorInstance(managers.colors->GetColorSpace("DeviceGray"), black);
        if (options.frame) {
            std::shared_ptr<ZRN::DesignObject> object;
            try {
                object = ZRN::DesignObject::Create(frameOf(shown, font, painting, managers));
            } catch (const std::exception& error) {
                return Failed("font failed", files[i], MessageOf(error));
            }
            // A frame's lines go on upwards of its first baseline on the
            // page: frames start near the foot of the page.
            object->SetMatrix(ZRN::Matrix(1, 0, 0, 1, 56, 72 + 36 * static_cast<float>(i)));
            page->GetGroup()->AddObject(object);
            continue;
        }
        std::shared_ptr<ZRN::Text> line = ZRN::Text::Create();
        ZRN::TextStyle style;
        style.font = font;
        style.fontSize = 24;
        style.matrix = placement;
        line->SetTextStyle(style, false);
        line->SetPathStyle(painting);
        line->AppendText(&shown, 0);
        page->GetGroup()->AddObject(ZRN::DesignObject::Create(line));
    }

    std::shared_ptr<PDF::Document> document;
    try {
        ZRN::ConverterToPDFNew::DesignConverter exporter(1);
        exporter.GetContext().outlineFonts = options.outlineFonts;
        document = exporter.Convert(*design);
    } catch (const std::exception& error) {
        return Failed("export failed", output, MessageOf(error));
    }
    try {
        PDF::DocumentGenerator::GenerateFile(document, output);
    } catch (const std::exception& error) {
        return Failed("cannot write", output, MessageOf(error));
    }

    // A registered font is found by its identifier: the font's own, or one
    // of its encoding instances'.
    std::map<std::string, std::string> fileOf;
    for (size_t i = 0; i < fonts.size(); ++i) {
        fileOf.emplace(fonts[i]->GetGlobalResourceID(), files[i]);
        if (auto simple = std::dynamic_pointer_cast<ZRN::SystemSimpleFont>(fonts[i])) {
            std::vector<std::shared_ptr<ZRN::FontEncodingInstance>> instances;
            simple->GetEncodingInstances(instances);
            for (const auto& instance : instances)
                fileOf.emplace(instance->GetGlobalResourceID(), files[i]);
        }
    }
    for (const std::shared_ptr<PDF::Font>& font : document->GetFonts()) {
        std::shared_ptr<PDF::Reference> reference = PDF::ObjectCast<PDF::Reference>(font->GetObject(false));
        const auto file = fileOf.find(font->GetName());
        std::printf("%s\t%d\t%d %d\n", file == fileOf.end() ? "?" : file->second.c_str(),
                    static_cast<int>(font->GetType()), reference ? reference->GetNumber() : 0,
                    reference ? reference->GetGeneration() : 0);
    }
    struct stat status;
    const long long bytes = ::stat(output.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    std::printf("pages 1 fonts %zu bytes %lld\n", document->GetFonts().size(), bytes);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<std::string> files;
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--frame")
            options.frame = true;
        else if (argument == "--outline-fonts")
            options.outlineFonts = true;
        else
            files.push_back(argument);
    }
    if (argc < 4 || files.empty()) {
        std::fprintf(stderr, "usage: font-export OUT.pdf TEXT FONT... [--frame] [--outline-fonts]\n");
        return 2;
    }
    int status = 1;
    try {
        static Tovarn::Services::Posix::PosixSystemService service;
        CommonUtils::SystemService::SetProvider(&service);
        VytBench::RunLog log("font-export");
        log.Init();
        status = exportFonts(argv[1], argv[2], files, options);
    } catch (const std::exception& error) {
        std::printf("export failed: %s\n", MessageOf(error).c_str());
    }
    return status;
}
