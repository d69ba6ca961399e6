#pragma once

// A page's content under way, as the page converter sets it up: page
// resources, the content group as target and the chain's only member. The
// processor tests parse content text into it.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/CommandProcessors.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Resources.h"

#include "ImportTestSupport.h"

#include <memory>
#include <string>

namespace ImportTest {

struct PageContent {
    PageContent() {
        VytTest::EnsureLog();
        document->Initialize();
        resources = PDF::Resources::Create(document.get(), PDF::Dictionary::Create());
        context.SetDocument(document);
        context.SetResourceProvider(resources.get());
        context.GetGraphicsState().SetTargetGroup(page);
        context.PushGroup(page);
    }

    // The design's colour manager; fill and stroke start black on its grey.
    void UseColors(const std::shared_ptr<ZRN::ColorManager>& colors) {
        design->SetColorManager(colors);
        context.SetDesign(design);
        context.GetGraphicsState().Reset(colors->GetColorSpace("DeviceGray"));
    }

    // An optional-content group listed under `name` in the page's
    // Properties and switched off in the document's default configuration.
    void AddHiddenLayer(const std::string& name) {
        auto group = PDF::Dictionary::Create();
        group->Set("Type", PDF::Name::Create("OCG"));
        resources->AddResource(name, "Properties", group);
        auto off = PDF::Array::Create();
        off->Add(group);
        auto configuration = PDF::Dictionary::Create();
        configuration->Set("OFF", off);
        auto ocProperties = PDF::Dictionary::Create();
        ocProperties->Set("D", configuration);
        document->GetCatalog()->GetDictionary()->Set("OCProperties", ocProperties);
    }

    // The content text interpreted with every processor import has.
    void convert(const std::string& text) {
        ZRN::ConverterFromPDF::ContentConverter(&context).Convert(ParseContent(text, document, resources.get()));
    }
    // ... or with the processors given.
    void convert(const std::string& text, ZRN::ConverterFromPDF::CommandProcessors& processors) {
        ZRN::ConverterFromPDF::ContentConverter(&context).Convert(ParseContent(text, document, resources.get()),
                                                                  processors);
    }

    std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
    std::shared_ptr<PDF::Document> document = PDF::Document::Create();
    std::shared_ptr<PDF::Resources> resources;
    std::shared_ptr<ZRN::DesignGroup> page = ZRN::DesignGroup::Create(0);
    ZRN::ConverterFromPDF::Context context;
};

} // namespace ImportTest
