#include "pdf/Parsing/OperationParser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/BuiltForms.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/Operation.h"
#include "pdf/Parsing/InlineImageParser.h"
#include "pdf/Parsing/NestingGuard.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PDF {

namespace {

struct OperatorCategory {
    const char* name;
    const char* category;
    // -1: every name operand; otherwise only the operand at that place.
    int operand;
};

const OperatorCategory categories[] = {
    {"Tf", "Font", -1},         {"Do", "XObject", -1},   {"cs", "ColorSpace", -1}, {"CS", "ColorSpace", -1},
    {"scn", "Pattern", -1},     {"SCN", "Pattern", -1},  {"gs", "ExtGState", -1},  {"sh", "Shading", -1},
    {"BDC", "Properties", 1},   {"DP", "Properties", 1},
};

const OperatorCategory* categoryOf(const std::string& name) {
    for (const OperatorCategory& entry : categories)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

// Consumes the tokens of a broken inline image: up to and including the
// next "EI", or to the end.
void skipInlineImage(ParsingContext& context) {
    while (context.NextToken(true))
        if (context.GetCurrentToken() == "EI")
            return;
}

// Consumes the rest of an item that was nested too deeply, whose first token
// is the current one: up to where its brackets close, or to the end. Read
// again token by token from its next level, it would fail once per level.
void skipNestedItem(ParsingContext& context) {
    auto change = [](const std::string& token) {
        if (token == "[" || token == "<")
            return 1;
        if (token == "]" || token == ">")
            return -1;
        return 0;
    };
    int depth = change(context.GetCurrentToken());
    while (depth > 0 && context.NextToken(true))
        depth += change(context.GetCurrentToken());
}

// Forms drawing forms are built inside one another; a chain of distinct
// forms deeper than this is hostile and would exhaust the stack.
const int MaxFormDepth = 100;

class FormDepth {
public:
    FormDepth() {
        if (s_depth >= MaxFormDepth)
            VYT_THROW("Form XObjects nested deeper than %i", MaxFormDepth);
        ++s_depth;
    }
    ~FormDepth() { --s_depth; }
    FormDepth(const FormDepth&) = delete;
    FormDepth& operator=(const FormDepth&) = delete;

private:
    static int s_depth;
};

int FormDepth::s_depth = 0;

std::string messageOf(const std::exception& e) {
    if (auto own = dynamic_cast<const CommonUtils::Exception*>(&e))
        return own->getMessageUtf8();
    return e.what();
}

} // namespace

std::shared_ptr<Object> OperationParser::resolveXObject(ParsingContext& context,
                                                        const std::shared_ptr<Object>& object) {
    std::shared_ptr<Object> target = object;
    if (auto reference = ObjectCast<Reference>(target))
        target = reference->GetObject();
    auto dictionary = ObjectCast<Dictionary>(target);
    if (!dictionary)
        return std::shared_ptr<Object>();
    std::shared_ptr<Object> type = DocumentObject::Resolve(dictionary->Get("Type", true, false));
    if (auto typeName = ObjectCast<Name>(type))
        if (typeName->GetValue() != "XObject")
            return std::shared_ptr<Object>();
    auto subtype = ObjectCast<Name>(DocumentObject::Resolve(dictionary->Get("Subtype", true, false)));
    if (!subtype)
        return std::shared_ptr<Object>();
    if (subtype->GetValue() != "Form")
        return target;
    std::shared_ptr<Stream> stream = ObjectCast<Stream>(target);
    if (!stream)
        VYT_THROW("Null form stream");
    // Each form is built once per document and provider and shared by all
    // its invocations; a form with resources of its own does not depend on
    // the provider at all.
    IResourceProvider* provider = context.GetResourceProvider();
    const bool ownResources =
        static_cast<bool>(ObjectCast<Dictionary>(DocumentObject::Resolve(stream->Get("Resources", true, false))));
    const IResourceProvider* key = ownResources ? nullptr : provider;
    Document* document = context.GetDocument().get();
    BuiltForms* built = document ? &document->GetBuiltForms() : nullptr;
    if (built)
        if (std::shared_ptr<Group> group = built->Find(stream.get(), key))
            return group;
    std::shared_ptr<Group> group = Group::CreateFromStream(document, stream);
    FormDepth depth;
    group->Build(provider);
    if (built)
        built->Keep(stream.get(), key, group);
    return group;
}

bool OperationParser::isRefused(const Object* resource) const {
    return m_refusedForms && std::find(m_refusedForms->begin(), m_refusedForms->end(), resource) != m_refusedForms->end();
}

std::shared_ptr<Operation> OperationParser::MakeOperation(ParsingContext& context, const std::string& name,
                                                          std::shared_ptr<Operation> recycled) {
    std::vector<std::shared_ptr<Object>>& operands = m_operands;
    // Names are resolved once the operator tells their category.
    std::vector<std::shared_ptr<Object>> resolved;
    if (const OperatorCategory* category = categoryOf(name)) {
        for (size_t i = 0; i < operands.size(); ++i) {
            if (category->operand >= 0 && static_cast<size_t>(category->operand) != i)
                continue;
            auto operandName = ObjectCast<Name>(operands[i]);
            if (!operandName)
                continue;
            std::shared_ptr<Object> resource = context.GetResource(operandName->GetValue(), category->category);
            if (!resource)
                continue;
            if (name == "Do") {
                // Read again, a content drops what its first reading
                // refused, which warned then.
                if (m_rereading && isRefused(resource.get()))
                    VYT_THROW("Form XObject %s was refused before", operandName->GetValue().c_str());
                try {
                    if (std::shared_ptr<Object> xobject = resolveXObject(context, resource))
                        resource = xobject;
                } catch (const std::exception& e) {
                    if (!m_rereading)
                        LOG_WARNING("Form XObject %s is not drawn: %s", operandName->GetValue().c_str(),
                                    messageOf(e).c_str());
                    if (m_refusedForms && !isRefused(resource.get()))
                        m_refusedForms->push_back(resource.get());
                    throw;
                }
            }
            operands[i] = resource;
            if (!ObjectCast<Group>(resource))
                resolved.push_back(resource);
        }
    }

    std::shared_ptr<Operation> operation = std::move(recycled);
    if (operation) {
        // Both lists keep their room: the operands move, the emptied list
        // comes back for the next operation.
        operation->Recycle(name);
        operation->GetOperands().swap(operands);
    } else {
        operation = Operation::Create(context.GetDocument().get(), name);
        operation->AddOperands(operands);
    }
    operands.clear();
    if (!resolved.empty())
        operation->AddResolvedResources(resolved);
    return operation;
}

std::shared_ptr<Object> OperationParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        std::string next;
        if (!context.PeekToken(next))
            VYT_THROW("Can't read token");
        if (next == "BI") {
            std::shared_ptr<Object> image = InlineImageParser().ParseObject(context);
            if (!image) {
                skipInlineImage(context);
                VYT_THROW("Can't parse inline image");
            }
            std::shared_ptr<Operation> operation = Operation::Create(context.GetDocument().get(), "BI", image);
            context.CommitRecord();
            return operation;
        }

        std::vector<std::shared_ptr<Object>>& operands = m_operands;
        operands.clear();
        ObjectsParser values;
        const unsigned overflows = NestingGuard::GetOverflowCount();
        while (std::shared_ptr<Object> operand = values.ParseObject(context))
            operands.push_back(operand);
        if (!context.NextToken(true))
            VYT_THROW("Can't read operation");
        if (NestingGuard::GetOverflowCount() != overflows) {
            skipNestedItem(context);
            VYT_THROW("Operand nested too deeply");
        }
        const std::string name = context.GetCurrentToken();
        std::shared_ptr<Operation> operation = MakeOperation(context, name);
        context.CommitRecord();
        return operation;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        // The failed operation's tokens stay consumed.
        context.CommitRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
