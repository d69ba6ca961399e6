#pragma once

// Small built designs for the export tests, the operations export writes as
// text, and written files read back by the project's own reader.

#include "../../../Processor/ColorProcessorTestSupport.h"
#include "../../../../pdf/Document/DocumentTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/GroupContentConverter.h"
#include "imaging/Converter/Pdf/ToNew/TargetScope.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "TestSupport.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace ExportTest {

using namespace ZRN;
using ProcessorTest::Floats;
using ProcessorTest::messageOf;
using DocumentTest::show;

// "op a b" per operation, one line each; operands as the writer shows them.
inline std::string textOf(const PDF::Content& content) {
    std::string text;
    for (const std::shared_ptr<PDF::Operation>& operation : content.GetOperations()) {
        text += operation->GetName();
        for (const std::shared_ptr<PDF::Object>& operand : operation->GetOperands())
            text += " " + (operand ? operand->ToString() : std::string("null"));
        text += "\n";
    }
    return text;
}

// The operations without those that select colours: what placement and path
// tests look at.
inline std::string structureOf(const PDF::Content& content) {
    std::string text;
    for (const std::shared_ptr<PDF::Operation>& operation : content.GetOperations()) {
        const std::string& name = operation->GetName();
        if (name == "cs" || name == "CS" || name == "scn" || name == "SCN")
            continue;
        text += name;
        for (const std::shared_ptr<PDF::Object>& operand : operation->GetOperands())
            text += " " + (operand ? operand->ToString() : std::string("null"));
        text += "\n";
    }
    return text;
}

// A design with one page, and an export context writing into a page of a
// new document.
struct Fixture : ProcessorTest::Fixture {
    ConverterToPDFNew::Context context{1};
    std::shared_ptr<PDF::Page> target;

    Fixture() {
        context.design = design;
        context.document = PDF::Document::Create();
        context.document->Initialize();
        newTarget();
    }

    void newTarget() {
        target = PDF::Page::Create(context.document.get());
        target->InitializeDictionary();
    }

    // The operations written for the group's children into a fresh target,
    // colour selection aside.
    std::string write(const std::shared_ptr<DesignGroup>& group) {
        newTarget();
        ConverterToPDFNew::TargetScope scope(context, target);
        ConverterToPDFNew::GroupContentConverter(&context).Convert(*group);
        return structureOf(*target->GetContent());
    }
    std::string writePage() { return write(page->GetGroup()); }

    ColorInstance black() const { return ProcessorTest::colorOf(gray(), {0}); }

    // A filled 10 x 10 square placed by the matrix in the group.
    std::shared_ptr<DesignObject> square(const Matrix& matrix, const std::shared_ptr<DesignGroup>& group = nullptr) {
        std::shared_ptr<Path> path = Path::Create();
        path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
        path->AddSegment(PathSegment(PathSegmentLineTo, 10, 0));
        path->GetPathStyle().fillColor = black();
        std::shared_ptr<DesignObject> object = add(path, group);
        object->SetMatrix(matrix);
        return object;
    }
};

inline constexpr auto& run = VytTest::RunCommand;

inline bool exists(const std::string& path) {
    return std::ifstream(path).good();
}

inline std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A written file as the project's reader sees it, with its pages in order.
struct ReadBack {
    std::shared_ptr<PDF::Document> document;
    std::vector<std::shared_ptr<PDF::Page>> pages;

    explicit ReadBack(const std::string& path) {
        std::ifstream input(path, std::ios::binary);
        PDF::ParsingContext parsing(input);
        parsing.SetFileName(path);
        document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(parsing));
        if (document && document->GetCatalog() && document->GetCatalog()->GetPages())
            collect(document->GetCatalog()->GetPages());
    }

private:
    void collect(const std::shared_ptr<PDF::PageTreeNode>& node) {
        for (const auto& kid : node->GetKids()) {
            std::shared_ptr<PDF::Object> object = kid;
            if (auto page = PDF::ObjectCast<PDF::Page>(object))
                pages.push_back(page);
            else if (auto inner = PDF::ObjectCast<PDF::PageTreeNode>(object))
                collect(inner);
        }
    }
};

} // namespace ExportTest
