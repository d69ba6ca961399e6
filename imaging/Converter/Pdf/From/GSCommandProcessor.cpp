/*
 * Applies PDF's graphics state operators and the entries of ExtGState dictionaries to the current
 * graphics state of the import. Most values go straight into its path style; saving and restoring
 * go to the context, cm to the state's matrix, and a Font entry to the text style. Line settings
 * are also handed to a text object that is open, since it holds a style of its own. Soft masks
 * take the longest way: the mask is found or built in the document, turned into a design group by
 * the context, and then tied to the matrix in force. Malformed operands mostly throw, while some
 * unreadable extras are logged and dropped.
 */
#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/FunctionsConverter.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/TextStyle.h"
#include "imaging/Objects/Text.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/SoftMask.h"

#include <boost/core/demangle.hpp>

#include <string>
#include <typeinfo>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// Names keep their #xx escapes in the PDF layer.
std::string nameText(const PDF::Name& name) {
    return Utils::DecodeName(name.GetValue());
}

// A dash given as an array of numbers and a phase, the phase read first.
void readDash(const std::shared_ptr<PDF::Object>& array, const std::shared_ptr<PDF::Object>& phase,
              PathStyle& style) {
    // Both values are converted into locals before the style is touched, so a bad operand leaves
    // the previous dash whole instead of pairing a new array with an old phase.
    const float dashPhase = Utils::ConvertToFloat(phase);
    auto dashes = PDF::ObjectCast<PDF::Array>(array);
    if (!dashes)
        VYT_THROW("Bad d arr operand");
    std::vector<float> dashArray;
    Utils::ConvertToFloatArray(dashes, dashArray);
    style.dashArray = std::move(dashArray);
    style.dashPhase = dashPhase;
}

// The one operand an operator takes; the message names the operator.
const std::shared_ptr<PDF::Object>& singleOperand(const std::vector<std::shared_ptr<PDF::Object>>& operands,
                                                  const char* message) {
    // The reference leads into the operand vector and is good only as long as that vector lives.
    if (operands.size() != 1)
        VYT_THROW("%s", message);
    return operands[0];
}

} // namespace

// The style reference is taken from the state in force on entry. The q and Q branches change the
// state stack, so they must not use it afterwards. A name that matches no branch throws, so a
// caller should send only the operators handled here.
CommandResult GSCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        const std::string name = operation.GetName();
        const auto& operands = operation.GetOperands();
        PathStyle& style = m_context->GetGraphicsState().GetPathStyle();
        auto single = [&](const char* message) { return singleOperand(operands, message); };
        if (name == "q") {
            m_context->PushGraphicsState();
        } else if (name == "Q") {
            m_context->PopGraphicsState();
        } else if (name == "cm") {
            concatMatrix(operation);
        } else if (name == "w") {
            style.lineWidth = Utils::ConvertToFloat(single("Bad w operands"));
            // This has to follow the assignment, because the text is given the style as it stands
            // at the call.
            passLineSettingsToText();
        } else if (name == "J") {
            style.lineCap = Utils::ConvertToInt(single("Bad J operands"));
            passLineSettingsToText();
        } else if (name == "j") {
            style.lineJoin = Utils::ConvertToInt(single("Bad j operands"));
            passLineSettingsToText();
        } else if (name == "M") {
            style.miterLimit = Utils::ConvertToFloat(single("Bad M operands"));
            passLineSettingsToText();
        } else if (name == "d") {
            setDash(operation);
            passLineSettingsToText();
        } else if (name == "ri") {
            auto intent = PDF::ObjectCast<PDF::Name>(single("Bad ri operands num"));
            if (!intent)
                VYT_THROW("Bad ri operand");
            style.SetRenderingIntent(nameText(*intent));
        } else if (name == "i") {
            style.flatness = Utils::ConvertToFloat(single("Bad i operands num"));
        } else if (name == "gs") {
            // No line settings are passed on here, as ProcessExtendedGS does that itself when the
            // dictionary held some.
            setExtendedGS(operation);
        } else {
            VYT_THROW("Invalid graphics state operation");
        }
        return CommandResult();
    }
    VYT_CATCH
}

// The six numbers are PDF's a b c d e f: 1 0 0 1 10 20 cm shifts what follows by 10 and 20 without
// scaling or turning it.
void GSCommandProcessor::concatMatrix(const PDF::Operation& operation) {
    if (operation.GetOperands().size() != 6)
        VYT_THROW("Bad cm operands");
    std::vector<float> values;
    Utils::ConvertToFloatArray(operation.GetOperands(), values);
    m_context->GetGraphicsState().ConcatMatrix(Matrix(values));
}

void GSCommandProcessor::setDash(const PDF::Operation& operation) {
    const auto& operands = operation.GetOperands();
    if (operands.size() != 2)
        VYT_THROW("Bad d operands num");
    // For [3 2] 1 d the array operand is {3, 2} and the phase 1: dashes of 3 and gaps of 2,
    // starting 1 unit into the first dash.
    readDash(operands[0], operands[1], m_context->GetGraphicsState().GetPathStyle());
}

void GSCommandProcessor::setExtendedGS(const PDF::Operation& operation) {
    const auto& operands = operation.GetOperands();
    if (operands.size() != 1)
        VYT_THROW("Bad gs operands num");
    const std::shared_ptr<PDF::Object>& operand = operands[0];
    auto dictionary = PDF::ObjectCast<PDF::Dictionary>(PDF::DocumentObject::Resolve(operand));
    if (!dictionary) {
        // Usually a name the resources do not define: the page still reads.
        LOG_ERROR("ovec[0] is %s",
                  operand ? boost::core::demangle(typeid(*operand).name()).c_str() : "null");
        if (operand)
            operand->View();
        // Returning leaves the graphics state as it was; a wrong number of operands, by contrast,
        // throws above.
        return;
    }
    ProcessExtendedGS(dictionary);
}

// Returns whether a line setting (LW, LC, LJ, ML or D) was met. Entries are written to the state
// one by one, so when a later entry throws, the earlier ones stay applied: with LW 2 and a
// malformed SMask, the width is already 2. Keys without a branch are passed over, and a null
// dictionary changes nothing.
bool GSCommandProcessor::ProcessExtendedGS(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        if (!dictionary)
            return false;
        if (auto subtype = PDF::ObjectCast<PDF::Name>(dictionary->Get("Subtype", true, false)))
            if (nameText(*subtype) != "ExtGState")
                VYT_THROW("Invalid subtype entry");
        PathStyle& style = m_context->GetGraphicsState().GetPathStyle();
        bool lineSettings = false;
        bool fillOverprintMet = false;
        // The map walks its keys in byte order: "OP" comes before "op".
        for (const auto& entry : dictionary->GetEntries()) {
            const std::string& key = entry.first;
            // The entries are walked raw, and a value may be an indirect reference, so it is
            // resolved before its type is tested.
            const std::shared_ptr<PDF::Object> value = PDF::DocumentObject::Resolve(entry.second);
            if (key == "LW") {
                style.lineWidth = Utils::ConvertToFloat(value);
                lineSettings = true;
            } else if (key == "LC") {
                style.lineCap = Utils::ConvertToInt(value);
                lineSettings = true;
            } else if (key == "LJ") {
                style.lineJoin = Utils::ConvertToInt(value);
                lineSettings = true;
            } else if (key == "ML") {
                style.miterLimit = Utils::ConvertToFloat(value);
                lineSettings = true;
            } else if (key == "D") {
                auto dash = PDF::ObjectCast<PDF::Array>(value);
                if (!dash || dash->GetSize() != 2)
                    VYT_THROW("Bad ExtGS D operand");
                readDash(dash->Get(0, true), dash->Get(1, true), style);
                lineSettings = true;
            } else if (key == "OPM") {
                style.overprintMode = Utils::ConvertToInt(value);
            } else if (key == "OP") {
                // OP alone governs both kinds of painting, and op overrides it for fills. With OP
                // true and op false, this branch sets both to true and the next one sets the fill
                // back to false; with OP true alone, both stay true. The flag keeps that outcome
                // even if op were met first.
                const bool overprint = Utils::ConvertToBool(value);
                style.strokeOverprint = overprint;
                if (!fillOverprintMet)
                    style.fillOverprint = overprint;
            } else if (key == "op") {
                style.fillOverprint = Utils::ConvertToBool(value);
                fillOverprintMet = true;
            } else if (key == "CA") {
                // Upper case is for strokes and lower case for fills, as with OP and op, but here
                // neither entry stands in for the other.
                style.strokeAlpha = Utils::ConvertToFloat(value);
            } else if (key == "ca") {
                style.fillAlpha = Utils::ConvertToFloat(value);
            } else if (key == "AIS") {
                style.alphaIsShape = Utils::ConvertToBool(value);
            } else if (key == "BM") {
                style.SetBlendMode(blendModeOf(value));
            } else if (key == "RI") {
                auto intent = PDF::ObjectCast<PDF::Name>(value);
                if (!intent)
                    VYT_THROW("Bad ExtGS RI operand");
                style.SetRenderingIntent(nameText(*intent));
            } else if (key == "SA") {
                style.strokeAdjustment = Utils::ConvertToBool(value);
            } else if (key == "TK") {
                style.textKnockout = Utils::ConvertToBool(value);
            } else if (key == "SM") {
                style.smoothness = Utils::ConvertToFloat(value);
            } else if (key == "FL") {
                style.flatness = Utils::ConvertToFloat(value);
            } else if (key == "TR" || key == "TR2") {
                // Only the presence of a transfer function is recorded in the style, not the
                // function; the halftone below is treated alike.
                style.transferFunction = true;
            } else if (key == "HT") {
                style.halftone = true;
            } else if (key == "SMask") {
                setSoftMask(value, style);
            } else if (key == "Font") {
                setFont(value);
            }
        }
        if (lineSettings)
            passLineSettingsToText();
        return lineSettings;
    }
    VYT_CATCH
}

namespace {

// The blend modes PDF defines.
bool standardBlendMode(const std::string& mode) {
    // The list is used to choose from an array of modes; a mode given as a single name is not
    // checked against it.
    static const char* const modes[] = {"Normal",     "Compatible", "Multiply",   "Screen",    "Overlay",
                                        "Darken",     "Lighten",    "ColorDodge", "ColorBurn", "HardLight",
                                        "SoftLight",  "Difference", "Exclusion",  "Hue",       "Saturation",
                                        "Color",      "Luminosity"};
    for (const char* known : modes)
        if (mode == known)
            return true;
    return false;
}

} // namespace

// A name, or an array of names of which readers take the first they know
// (Normal when they know none).
std::string GSCommandProcessor::blendModeOf(const std::shared_ptr<PDF::Object>& value) {
    // A single name is returned as it stands, known or not. From an array, [Foo Multiply Screen]
    // gives Multiply, while [Foo] and an empty array give Normal. An element that is not a name
    // throws, but only if it comes before the first known mode, since the loop ends there.
    if (auto mode = PDF::ObjectCast<PDF::Name>(value))
        return nameText(*mode);
    auto modes = PDF::ObjectCast<PDF::Array>(value);
    if (!modes)
        VYT_THROW("Bad ExtGS BM operand");
    for (int i = 0; i < modes->GetSize(); ++i) {
        auto mode = PDF::ObjectCast<PDF::Name>(modes->Get(i, true));
        if (!mode)
            VYT_THROW("Bad ExtGS BM operand");
        if (standardBlendMode(nameText(*mode)))
            return nameText(*mode);
    }
    return "Normal";
}

// The style is written only after the mask has been found and converted and its backdrop and
// transfer function read. Until then a throw or an early return leaves the mask in force
// untouched, so keep new checks above those assignments.
void GSCommandProcessor::setSoftMask(const std::shared_ptr<PDF::Object>& value, PathStyle& style) {
    if (PDF::ObjectCast<PDF::Name>(value)) {
        // None: no mask applies, whatever group is still named.
        style.softMaskKind = 0;
        return;
    }
    auto mask = PDF::ObjectCast<PDF::Dictionary>(value);
    if (!mask)
        VYT_THROW("Bad ExtGS SMask operand");
    auto kind = PDF::ObjectCast<PDF::Name>(mask->Get("S", true, false));
    if (!kind)
        VYT_THROW("Bad ExtGS SMask S operand");
    const std::string kindName = nameText(*kind);
    std::shared_ptr<PDF::Object> group = mask->Get("G", true, false);
    // A form stream passes this test, as a stream answers as a dictionary too.
    if (!PDF::ObjectCast<PDF::Dictionary>(group))
        VYT_THROW("Bad ExtGS SMask G operand");
    std::shared_ptr<PDF::Document> document = m_context->GetDocument();
    std::shared_ptr<PDF::SoftMask> found = document ? document->FindSoftMaskByObject(group) : nullptr;
    // Masks are listed at read from the ExtGState objects that say their
    // Type; one named by a direct ExtGState, or one without Type, is met
    // only here.
    auto reference = PDF::ObjectCast<PDF::Reference>(mask->Get("G", false, false));
    // The mask's G is read a second time without resolving, because building a mask starts from
    // the reference; a group that is not given by reference and is not listed ends in the
    // exception below. Adding the new mask to the document lets the next ExtGState that names the
    // same group find it instead of building it again.
    if (!found && document && reference) {
        found = PDF::SoftMask::CreateFromObject(document.get(), reference->CloneResolved());
        found->BuildContent();
        document->AddSoftMask(found);
    }
    if (!found)
        VYT_THROW("Can't find soft mask for ExtGS");
    // Empty while that mask's own content is being converted: the entry is
    // dropped and the mask in force stays as it was.
    std::shared_ptr<DesignSoftMaskGroup> softMask = m_context->GetSoftMask(found);
    if (!softMask)
        return;
    // The backdrop a luminosity mask's group is composited on: without it
    // the mask is black, and hides everything outside the group's shapes.
    // One that cannot be read is dropped, as it was before it was kept.
    std::vector<float> backdrop;
    // Only luminosity depends on a backdrop colour; for an Alpha mask a BC entry is not even read.
    if (kindName == "Luminosity") {
        if (std::shared_ptr<PDF::Object> value = mask->Get("BC", true, false)) {
            auto array = PDF::ObjectCast<PDF::Array>(value);
            try {
                if (array)
                    Utils::ConvertToFloatArray(array, backdrop);
            } catch (const CommonUtils::Exception&) {
                // A null array is the common sign of failure: a BC of another type arrives null
                // from the cast, and one with unusable elements is made null here. The single test
                // below then clears numbers read before the failure and warns once.
                array.reset();
            }
            if (!array) {
                backdrop.clear();
                LOG_WARNING("Soft mask backdrop BC is not an array of numbers; it is dropped");
            }
        }
    }
    std::shared_ptr<Function> transfer = transferOf(mask->Get("TR", true, false));
    // The kinds stored in the style are 0 for no mask, 1 for Alpha and 2 for Luminosity.
    if (kindName == "Luminosity")
        style.softMaskKind = 2;
    else if (kindName == "Alpha")
        style.softMaskKind = 1;
    style.softMask = softMask;
    // A mask is placed by the matrix in force when gs sets it, not when something is painted. In a
    // run of cm, gs, cm and a fill, the second cm moves the filled shape but not the mask, so the
    // matrix has to be saved now.
    m_context->GetGraphicsState().SetSoftMaskMatrix(m_context->GetGraphicsState().GetMatrix());
    // The backdrop is kept with the group: a group masking with two
    // backdrops keeps the first.
    if (!backdrop.empty()) {
        // With BC [1] at the first use and [0] at the second, the group keeps [1] and a warning is
        // logged; a use without BC changes nothing.
        if (softMask->GetBackdrop().empty())
            softMask->SetBackdrop(backdrop);
        else if (softMask->GetBackdrop() != backdrop)
            LOG_WARNING("Soft mask %s is used with two backdrops BC; the first is kept", softMask->GetId().c_str());
    }
    if (transfer) {
        // Functions are compared by pointer. Two uses of one function object agree, because the
        // context returns the function it converted first, while two separate objects with the
        // same content count as different.
        if (!softMask->GetTransfer())
            softMask->SetTransfer(transfer);
        else if (softMask->GetTransfer() != transfer)
            LOG_WARNING("Soft mask %s is used with two transfer functions TR; the first is kept",
                        softMask->GetId().c_str());
    }
}

// The transfer function a soft mask's values go through: null for the
// identity (the name Identity, or none). One that cannot be read, or that
// does not map one value to one, is dropped with a warning, as readers
// ignore it.
std::shared_ptr<Function> GSCommandProcessor::transferOf(const std::shared_ptr<PDF::Object>& value) {
    if (!value || PDF::ObjectCast<PDF::Name>(value))
        return nullptr;
    // It stays null for a value that is no dictionary and for a conversion that throws, so both
    // end in the warning below together with functions of a wrong shape, such as one with three
    // outputs.
    std::shared_ptr<Function> function;
    if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(value)) {
        try {
            function = FunctionsConverter(m_context).Convert(dictionary);
        } catch (const CommonUtils::Exception&) {
            function.reset();
        }
    }
    if (!function || function->GetInputsCount() != 1 || function->GetOutputsCount() != 1) {
        LOG_WARNING("Soft mask transfer function TR is not a function of one value; it is dropped");
        return nullptr;
    }
    return function;
}

// [font size], as Tf sets them.
void GSCommandProcessor::setFont(const std::shared_ptr<PDF::Object>& value) {
    auto array = PDF::ObjectCast<PDF::Array>(value);
    auto dictionary = array && array->GetSize() == 2 ? PDF::ObjectCast<PDF::Dictionary>(array->Get(0, true)) : nullptr;
    if (!dictionary)
        VYT_THROW("Bad ExtGS Font operand");
    // The array names the font object directly, not through a resource name, so the font is looked
    // up by its dictionary and imported if it is not yet known.
    std::shared_ptr<Font> font = m_context->FindOrImportFont(dictionary);
    if (!font)
        VYT_THROW("Can't find font by reference");
    TextStyle& style = m_context->GetGraphicsState().GetTextStyle();
    style.font = font;
    style.fontSize = Utils::ConvertToFloat(array->Get(1, true));
    // An open text object has a text style of its own, so it must be told of the change at once.
    if (std::shared_ptr<Text> text = m_context->GetCurrentText())
        text->SetTextStyle(style, true);
}

// Called after each change of width, cap, join, miter limit or dash, from an operator or an
// ExtGState. Outside a text object there is nothing to update. The style is handed over through
// the shared styles, not as a reference to the state's own, which later operators go on changing.
void GSCommandProcessor::passLineSettingsToText() {
    if (!m_context->IsInText())
        return;
    if (std::shared_ptr<Text> text = m_context->GetCurrentText())
        text->SetPathStyle(m_context->GetSharedStyles().Share(m_context->GetGraphicsState().GetPathStyle()));
}

} // namespace ConverterFromPDF
} // namespace ZRN
