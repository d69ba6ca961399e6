/*
 * Handles the sh operator by turning its operand into a fill object that refers to a shading held
 * by the colour manager. The document is asked for a shading matching the dictionary, one is
 * created and listed if there is none, and ShadingsConverter makes sure it has an identifier. That
 * identifier then leads to the model, which is combined with the current clip path.
 */
#include "imaging/Converter/Pdf/From/ShadingCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/ShadingsConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/ShadingFill.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/TypedResource.h"

namespace ZRN {
namespace ConverterFromPDF {

CommandResult ShadingCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        if (operation.GetName() != "sh")
            VYT_THROW("Invalid sh command");
        const auto& operands = operation.GetOperands();
        if (operands.size() != 1)
            VYT_THROW("Invalid sh command");
        // A stream is a dictionary too (mesh shadings).
        auto dictionary = PDF::ObjectCast<PDF::Dictionary>(PDF::TypedResource::Target(operands[0]));
        if (!dictionary)
            VYT_THROW("Invalid sh dictionary");

        std::shared_ptr<PDF::Document> document = m_context->GetDocument();
        if (!document)
            VYT_THROW("Null PDF document");
        std::shared_ptr<PDF::Shading> shading = document->FindShadingByObject(dictionary);
        if (!shading) {
            // Shading::Create takes a reference, but here the dictionary itself is at hand. Object
            // number 0 never names a usable object in a PDF file, so this wrapper cannot be
            // mistaken for a real one.
            std::shared_ptr<PDF::Reference> reference = PDF::Reference::Create(0, 0);
            reference->SetObject(dictionary);
            // The shading is listed before it is converted. If the conversion throws, it stays
            // listed with an empty identifier, and the next sh for it tries again.
            shading = PDF::Shading::Create(document.get(), reference);
            document->AddShading(shading);
        }
        // Listed shadings are converted up front; this also covers one whose
        // conversion was left to first use.
        ShadingsConverter(m_context).Convert(shading);

        std::shared_ptr<Design> design = m_context->GetDesign();
        std::shared_ptr<Shading> model;
        if (design && design->GetColorManager() && !shading->GetId().empty())
            model = design->GetColorManager()->GetShading(shading->GetId());
        if (!model)
            VYT_THROW("Can't find shading");

        std::shared_ptr<ShadingFill> fill = ShadingFill::Create();
        fill->SetShading(model);
        fill->SetClip(m_context->GetGraphicsState().GetClipPath());
        CommandResult result;
        result.object = fill;
        return result;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
