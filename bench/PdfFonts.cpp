// pdf-fonts IN.pdf [--tables DIR] [--text]
//
// Makes a font of every dictionary of the document's font list, once each,
// and prints one line per dictionary:
//   "N G<tab>SUBTYPE<tab>NAME<tab>face yes|no<tab>tounicode yes|no"
// (N G: object number and generation), or "N G<tab>-" when no font is made.
// With --text it prints instead, for each page, "page N", a tab and the
// decoded text of every string the page shows, also inside the forms it
// draws, in content order (tabs and line ends as blanks, other characters
// below U+0020 as they decode, U+0000 too). CMaps and the glyph
// list come from the build's tables folder unless --tables names one. Exits
// 1 with one line when the file can't be read. The harness of bench/run and
// of the PdfFonts checks.

#include "bench/RunLog.h"
#include "common/Log/Log.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/PDFCompositeFont.h"
#include "imaging/FontManagement/PDFFont.h"
#include "imaging/FontManagement/PDFSimpleFont.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Document/ParsedContents.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"


#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A TJ offset at least this wide (thousandths of an em, leftwards) stands
// for a word space.
const float kSpaceOffset = -200;
// Forms drawing forms: deeper nesting is not followed.
const int kMaxFormDepth = 32;

void collectPages(const std::shared_ptr<PDF::PageTreeNode>& node, std::vector<std::shared_ptr<PDF::Page>>& pages) {
    for (const auto& kid : node->GetKids()) {
        std::shared_ptr<PDF::Object> object = kid;
        if (auto page = PDF::ObjectCast<PDF::Page>(object))
            pages.push_back(page);
        else if (auto inner = PDF::ObjectCast<PDF::PageTreeNode>(object))
            collectPages(inner, pages);
    }
}

bool stringBytes(const std::shared_ptr<PDF::Object>& object, std::vector<uint8_t>& bytes) {
    if (auto text = PDF::ObjectCast<PDF::CharString>(object)) {
        bytes.assign(text->GetBytes().begin(), text->GetBytes().end());
        return true;
    }
    if (auto hex = PDF::ObjectCast<PDF::HexString>(object)) {
        bytes.assign(hex->GetBytes().begin(), hex->GetBytes().end());
        return true;
    }
    return false;
}

// One font per font dictionary, made on first use.
class Fonts {
public:
    std::shared_ptr<ZRN::PDFFont> Get(const std::shared_ptr<PDF::Dictionary>& dictionary) {
        if (!dictionary)
            return nullptr;
        auto known = m_fonts.find(dictionary.get());
        if (known != m_fonts.end())
            return known->second;
        std::shared_ptr<ZRN::PDFFont> font;
        try {
            font = ZRN::PDFFont::Create(dictionary);
        } catch (const std::exception& error) {
            LOG_ERROR("Font not made: %s", error.what());
        }
        m_keep.push_back(dictionary);
        m_fonts.emplace(dictionary.get(), font);
        return font;
    }

private:
    std::map<const PDF::Dictionary*, std::shared_ptr<ZRN::PDFFont>> m_fonts;
    std::vector<std::shared_ptr<PDF::Dictionary>> m_keep;
};

class TextWalk {
public:
    explicit TextWalk(Fonts& fonts) : m_fonts(fonts) {}

    std::string Walk(const std::shared_ptr<PDF::Content>& content) {
        m_text.remove();
        m_font.reset();
        walk(content, 0);
        std::string text;
        m_text.toUTF8String(text);
        for (char& c : text)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return text;
    }

private:
    void show(const std::shared_ptr<PDF::Object>& operand) {
        if (stringBytes(operand, m_bytes) && m_font)
            m_text.append(m_font->Decode(m_bytes));
    }

    void separate() {
        if (m_text.length() > 0 && m_text.charAt(m_text.length() - 1) != u' ')
            m_text.append(u' ');
    }

    void walk(const std::shared_ptr<PDF::Content>& content, int depth) {
        if (!content)
            return;
        for (const auto& operation : content->GetOperations()) {
            const std::string name = operation->GetName();
            const auto& operands = operation->GetOperands();
            if (name == "Tf" && !operands.empty()) {
                m_font = m_fonts.Get(PDF::ObjectCast<PDF::Dictionary>(PDF::DocumentObject::Resolve(operands[0])));
            } else if ((name == "Tj" || name == "'" || name == "\"") && !operands.empty()) {
                separate();
                show(operands.back());
            } else if (name == "TJ" && !operands.empty()) {
                separate();
                auto array = PDF::ObjectCast<PDF::Array>(operands[0]);
                for (int i = 0; array && i < array->GetSize(); ++i) {
                    std::shared_ptr<PDF::Object> element = array->Get(i, true);
                    float offset = 0;
                    if (auto integer = PDF::ObjectCast<PDF::Integer>(element))
                        offset = static_cast<float>(integer->GetValue());
                    else if (auto real = PDF::ObjectCast<PDF::Real>(element))
                        offset = real->GetValue();
                    else
                        show(element);
                    if (offset <= kSpaceOffset)
                        separate();
                }
            } else if (name == "Do" && !operands.empty() && depth < kMaxFormDepth) {
                if (auto form = PDF::ObjectCast<PDF::Group>(operands[0])) {
                    std::shared_ptr<ZRN::PDFFont> font = m_font;
                    walk(form->GetContent(), depth + 1);
                    m_font = font;
                }
            }
        }
    }

    Fonts& m_fonts;
    std::shared_ptr<ZRN::PDFFont> m_font;
    icu::UnicodeString m_text;
    std::vector<uint8_t> m_bytes;
};

bool hasToUnicode(const std::shared_ptr<ZRN::PDFFont>& font) {
    if (auto simple = std::dynamic_pointer_cast<ZRN::PDFSimpleFont>(font))
        return simple->GetToUnicodeMap() != nullptr;
    if (auto composite = std::dynamic_pointer_cast<ZRN::PDFCompositeFont>(font))
        return composite->GetToUnicodeMap() != nullptr;
    return false;
}

int run(const std::string& path, bool text) {
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        std::printf("cannot open: %s\n", path.c_str());
        return 1;
    }
    PDF::ParsingContext context(input);
    context.SetFileName(path);
    auto document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
    if (!document || document->IsEncrypted()) {
        std::printf("not read: %s\n", path.c_str());
        return 1;
    }
    Fonts fonts;
    if (!text) {
        for (const auto& entry : document->GetFonts()) {
            std::shared_ptr<PDF::Object> object = entry->GetObject(false);
            auto reference = PDF::ObjectCast<PDF::Reference>(object);
            auto dictionary = PDF::ObjectCast<PDF::Dictionary>(PDF::DocumentObject::Resolve(object));
            std::shared_ptr<ZRN::PDFFont> font = fonts.Get(dictionary);
            std::printf("%d %d\t", reference ? reference->GetNumber() : 0, reference ? reference->GetGeneration() : 0);
            if (!font) {
                std::printf("-\n");
                continue;
            }
            std::printf("%s\t%s\tface %s\ttounicode %s\n", font->GetSubtypeName().c_str(), font->GetName().c_str(),
                        font->HasFace() ? "yes" : "no", hasToUnicode(font) ? "yes" : "no");
        }
        return 0;
    }
    std::vector<std::shared_ptr<PDF::Page>> pages;
    if (document->GetCatalog() && document->GetCatalog()->GetPages())
        collectPages(document->GetCatalog()->GetPages(), pages);
    TextWalk walk(fonts);
    for (size_t i = 0; i < pages.size(); ++i) {
        // Written by length: a character below U+0020 (U+0000 too) goes out
        // as it decodes, and the line goes on after it.
        const std::string line = walk.Walk(pages[i]->GetContent());
        // One page's content (and its forms') at a time, as import reads.
        PDF::ParsedContents::Release(document.get());
        std::printf("page %zu\t", i + 1);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string path;
    std::string tables = VYT_TABLES_DIR;
    bool text = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tables") == 0 && i + 1 < argc) {
            tables = argv[++i];
        } else if (std::strcmp(argv[i], "--text") == 0) {
            text = true;
        } else if (path.empty()) {
            path = argv[i];
        } else {
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: pdf-fonts IN.pdf [--tables DIR] [--text]\n");
        return 2;
    }
    int status = 1;
    try {
        VytBench::RunLog log("pdf-fonts");
        try {
            log.Init();
            ZRN::FontManager::Create()->InitTables(tables);
            status = run(path, text);
        } catch (const std::exception& error) {
            std::string message = error.what();
            std::printf("failed: %s\n", message.substr(0, message.find('\n')).c_str());
        }
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
    }
    return status;
}
