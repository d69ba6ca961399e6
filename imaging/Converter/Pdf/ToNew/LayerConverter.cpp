/*
 * Turns the layers of the context's design into PDF optional-content groups and registers them in
 * the document catalog. Convert goes through the layers, has convertLayer store one group
 * dictionary for each, and gathers the returned references in one array. convertLayer also records
 * each reference in the context under the layer's id, where ObjectsConverter::setLayer looks it
 * up. It therefore has to run before content on layers is written; otherwise that content gets a
 * plain marker name instead of its group.
 */
#include "imaging/Converter/Pdf/ToNew/LayerConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/ObjectsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignLayer.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"

#include <string>
#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The application that made the groups, as the optional-content usage names it.
const char* const CreatorName = "Tovarn Kestrion";

} // namespace

// The one groups array serves as both Order and OCGs, so the two list the same references in
// design order. The catalog is changed last: a missing design throws before that point, and a
// design without layers returns before it, leaving no OCProperties entry.
void LayerConverter::Convert() {
    VYT_TRY {
        if (!m_context->design)
            VYT_THROW("Null design");
        const std::vector<std::shared_ptr<DesignLayer>> layers = m_context->design->GetLayers();
        if (layers.empty())
            return;
        std::shared_ptr<PDF::Array> groups = PDF::Array::Create();
        for (const std::shared_ptr<DesignLayer>& layer : layers) {
            // Empty slots are passed over, so the array can be shorter than the design's list.
            if (layer)
                groups->Add(convertLayer(*layer));
        }
        std::shared_ptr<PDF::Dictionary> defaults = PDF::Dictionary::Create();
        defaults->Set("BaseState", PDF::Name::Create("ON"));
        defaults->Set("Order", groups);
        std::shared_ptr<PDF::Dictionary> properties = PDF::Dictionary::Create();
        properties->Set("OCGs", groups);
        properties->Set("D", defaults);
        m_context->document->GetCatalog()->GetDictionary()->Set("OCProperties", properties);
    }
    VYT_CATCH
}

// A layer without a name is called "Layer " plus its id, so id 3 gives "Layer 3".
std::shared_ptr<PDF::Reference> LayerConverter::convertLayer(const DesignLayer& layer) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> creator = PDF::Dictionary::Create();
        creator->Set("Creator", Utils::createTextString(CreatorName));
        // The prefix of the marked-content tags content writing puts out.
        creator->Set("Tag", Utils::createTextString(ObjectsConverter::TagPrefix));
        std::shared_ptr<PDF::Dictionary> usage = PDF::Dictionary::Create();
        usage->Set("CreatorInfo", creator);
        if (!layer.GetProperties().empty()) {
            std::shared_ptr<PDF::Dictionary> details = PDF::Dictionary::Create();
            // Property names become dictionary keys and so are encoded as PDF names, while the
            // values stay text strings.
            for (const auto& property : layer.GetProperties())
                details->Set(Utils::encodeName(property.first), Utils::createTextString(property.second));
            usage->Set("Details", details);
        }

        std::shared_ptr<PDF::Dictionary> group = PDF::Dictionary::Create();
        group->Set("Type", PDF::Name::Create("OCG"));
        const std::string name = layer.GetName().empty() ? "Layer " + std::to_string(layer.GetId()) : layer.GetName();
        group->Set("Name", Utils::createTextString(name));
        group->Set("Usage", usage);

        std::shared_ptr<PDF::Reference> reference = m_context->document->GetCrossReferenceTable()->AddObject(group);
        m_context->AddLayer(layer.GetId(), reference);
        return reference;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
