#pragma once

// Helpers for the PDF import tests: content parsed from text, whole files
// assembled in memory and read by the reader, exception texts, and a text
// dump of the design that import builds.

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Design/Annotation.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/Design/PDFAnnotation.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/Text.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Parsing/ContentParser.h"
#include "pdf/Parsing/ParsingContext.h"
#include "tests/common/FakeSystemService.h"
#include "tests/pdf/Parsing/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ImportTest {

template <class Call>
std::string thrown(Call call) {
    try {
        call();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

// The frames an exception passed, innermost first, as one text.
template <class Call>
std::string framesOf(Call call) {
    try {
        call();
    } catch (const CommonUtils::Exception& e) {
        std::string text;
        for (const auto& frame : e.getFrames())
            text += CommonUtils::String::UTF16ToUTF8(frame.function) + "\n";
        return text;
    } catch (...) {
    }
    return std::string();
}

inline bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Content text parsed as the reader parses a page's content, names resolved
// through the provider.
inline std::shared_ptr<PDF::Content> ParseContent(const std::string& text,
                                                  const std::shared_ptr<PDF::Document>& document,
                                                  PDF::IResourceProvider* provider) {
    VytTest::EnsureLog();
    std::istringstream input(text);
    PDF::ParsingContext context(input);
    context.SetQuiet(true);
    context.SetDocument(document);
    context.SetResourceProvider(provider);
    return PDF::ObjectCast<PDF::Content>(PDF::ContentParser().ParseObject(context));
}

// One page of a file made by SmallPdf: entries of its dictionary (without
// "<<", ">>", Type, Parent and Contents) and its content, if any.
struct PageEntry {
    std::string entries;
    std::string content;
    bool hasContent = true;
};

// A file with a page tree of the pages given, below the root node, and the
// objects given (numbered from 100 up, to be named by the entries as
// "100 0 R" and so on). Catalog entries may be added.
inline std::string SmallPdf(const std::vector<PageEntry>& pages, const std::vector<std::string>& objects = {},
                            const std::string& catalogEntries = "", const std::string& rootEntries = "",
                            const std::string& header = "%PDF-1.4\n", const std::string& trailerEntries = "") {
    ReaderTest::FileBuilder file(header);
    std::vector<int> numbers = {1, 2};
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(10 + 2 * i) + " 0 R ";
    file.Object(1, "<</Type /Catalog /Pages 2 0 R " + catalogEntries + ">>");
    file.Object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " " + rootEntries +
                       ">>");
    for (size_t i = 0; i < pages.size(); ++i) {
        const int number = static_cast<int>(10 + 2 * i);
        std::string contents = pages[i].hasContent ? " /Contents " + std::to_string(number + 1) + " 0 R" : "";
        file.Object(number, "<</Type /Page /Parent 2 0 R" + contents + " " + pages[i].entries + ">>");
        numbers.push_back(number);
        if (pages[i].hasContent) {
            file.StreamObject(number + 1, "", pages[i].content);
            numbers.push_back(number + 1);
        }
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const int number = static_cast<int>(100 + i);
        file.Object(number, objects[i]);
        numbers.push_back(number);
    }
    const int64_t table =
        file.Table(numbers, "/Size " + std::to_string(100 + objects.size()) + " /Root 1 0 R " + trailerEntries);
    file.StartXRef(table);
    return file.Bytes();
}

inline std::shared_ptr<PDF::Document> ReadPdf(const std::string& bytes) {
    return ReaderTest::Reading(bytes).document;
}

// File-backed stream data is read through the system services.
inline std::shared_ptr<PDF::Document> ReadPdfFile(const std::string& path) {
    VytTest::EnsureLog();
    VytTest::FakeSystemService::Install();
    std::ifstream input(path, std::ios::binary);
    PDF::ParsingContext context(input);
    context.SetFileName(path);
    return PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
}

inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value) + 0.0);
    std::string result = text;
    return result == "-0.00" ? "0.00" : result;
}

inline std::string RectText(const ZRN::Rect& rect) {
    return Number(rect.x0) + " " + Number(rect.y0) + " " + Number(rect.x1) + " " + Number(rect.y1);
}

inline std::string MatrixText(const ZRN::Matrix& matrix) {
    std::string text = "[";
    for (int i = 0; i < 6; ++i)
        text += (i ? " " : "") + Number(matrix.GetValue(i));
    return text + "]";
}

// One line per item, indented by depth: groups with kind, matrix and tag;
// objects with what they hold, matrix and tag.
inline void DumpItems(const ZRN::DesignGroup& group, int depth, std::string& text) {
    for (const auto& child : group.GetChildren()) {
        text += std::string(static_cast<size_t>(2 * depth), ' ');
        if (auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child)) {
            text += "group " + std::to_string(inner->GetKind()) + " " + MatrixText(inner->GetMatrix());
            if (!inner->GetTag().empty())
                text += " tag " + inner->GetTag();
            text += "\n";
            DumpItems(*inner, depth + 1, text);
            continue;
        }
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(child);
        std::string kind = "object";
        if (object && std::dynamic_pointer_cast<ZRN::Path>(object->GetObject()))
            kind = "path";
        else if (object && std::dynamic_pointer_cast<ZRN::Text>(object->GetObject()))
            kind = "text";
        text += kind + " " + MatrixText(child->GetMatrix());
        if (!child->GetTag().empty())
            text += " tag " + child->GetTag();
        text += "\n";
    }
}

// The design as import built it: per page its order, boxes, content groups
// and annotations.
inline std::string DumpDesign(const ZRN::Design& design) {
    std::string text;
    for (const auto& page : design.GetPages()) {
        text += "page " + std::to_string(page->GetOrder(1)) + "\n";
        if (const auto& layout = page->GetLayout()) {
            text += "  media " + RectText(layout->GetMediaBox()) + "\n";
            text += "  trim " + RectText(layout->GetTrimBox()) + "\n";
            text += "  bleed " + RectText(layout->GetBleedBox()) + "\n";
            text += "  crop " + RectText(layout->GetCropBox()) + "\n";
            text += "  art " + RectText(layout->GetArtBox()) + "\n";
        }
        DumpItems(*page->GetGroup(), 1, text);
        for (const auto& annotation : page->GetAnnotations()) {
            auto pdf = std::dynamic_pointer_cast<ZRN::PDFAnnotation>(annotation);
            text += "  annotation " + (pdf ? pdf->GetSubtype() : std::string("?")) + " " +
                    RectText(annotation->GetRect()) + " \"" + annotation->GetContents() + "\"\n";
        }
    }
    return text;
}

// Only the content items of the first page, without indentation of the
// page's own group.
inline std::string DumpContent(const ZRN::DesignGroup& group) {
    std::string text;
    DumpItems(group, 0, text);
    return text;
}

} // namespace ImportTest
