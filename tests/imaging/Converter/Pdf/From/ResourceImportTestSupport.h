#pragma once

// Helpers for the tests of the resource converters of PDF import: an import
// context over a design with its own colour manager (a child of a manager
// holding the device spaces), and PDF documents read by the project's reader
// from small files assembled in memory or from the corpus.

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Design/Design.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"
#include "pdf/Parsing/ReaderTestSupport.h"

#include "TestSupport.h"
#include "common/FakeSystemService.h"

#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ResourceImportTest {

// The message of what the call throws, or "no exception".
template <class Call>
std::string thrown(Call call) {
    try {
        call();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    } catch (const std::exception& e) {
        std::string text = e.what();
        return text.substr(0, text.find('\n'));
    }
    return "no exception";
}

// The bytes of a file of the corpus, by its path under ../shared/corpus/.
inline std::string CorpusBytes(const std::string& path) {
    std::ifstream input("../shared/corpus/" + path, std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    return bytes.str();
}

// A one-page PDF file: the page's resources hold `resources` (dictionary
// entries without "<<" and ">>"), and objects 5, 6, ... are `objects` in
// order. An object given as "stream:" dictionary entries, "|", data is a
// stream.
inline std::string OnePageFile(const std::string& resources, const std::vector<std::string>& objects) {
    ReaderTest::FileBuilder file("%PDF-1.4\n");
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    file.Object(2, "<</Type /Pages /Count 1 /Kids [3 0 R]>>");
    file.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources <<" + resources +
                       ">> /Contents 4 0 R>>");
    file.StreamObject(4, "", "");
    std::vector<int> numbers = {0, 1, 2, 3, 4};
    for (size_t i = 0; i < objects.size(); ++i) {
        const int number = static_cast<int>(5 + i);
        const std::string& body = objects[i];
        if (body.compare(0, 7, "stream:") == 0) {
            const size_t bar = body.find('|');
            file.StreamObject(number, body.substr(7, bar - 7), body.substr(bar + 1));
        } else {
            file.Object(number, body);
        }
        numbers.push_back(number);
    }
    int64_t table = file.Table(numbers, "/Size " + std::to_string(numbers.size()) + " /Root 1 0 R");
    file.StartXRef(table);
    return file.Bytes();
}

// One import's context over a fresh design.
class ImportFixture : public ::testing::Test {
protected:
    ImportFixture() {
        VytTest::EnsureLog();
        // Stream data left in corpus files is read through the service.
        VytTest::FakeSystemService::Install();
        m_global = ZRN::ColorManager::Create();
        m_global->Initialize("", "", "");
        m_manager = ZRN::ColorManager::Create(m_global);
        std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
        design->SetColorManager(m_manager);
        m_context.SetDesign(design);
    }

    // Reads the file from memory; the document becomes the context's.
    void Read(const std::string& bytes) {
        ReaderTest::Reading reading(bytes);
        ASSERT_TRUE(reading.document);
        m_document = reading.document;
        m_context.SetDocument(m_document);
    }
    void ReadPage(const std::string& resources, const std::vector<std::string>& objects) {
        Read(OnePageFile(resources, objects));
    }
    // Reads a corpus file by its path under ../shared/corpus/; its streams
    // stay in the file.
    void ReadCorpus(const std::string& path) {
        const std::string full = "../shared/corpus/" + path;
        m_file.open(full, std::ios::binary);
        ASSERT_TRUE(m_file) << full;
        m_parsing = std::make_unique<PDF::ParsingContext>(m_file);
        m_parsing->SetFileName(full);
        m_document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(*m_parsing));
        ASSERT_TRUE(m_document) << full;
        m_context.SetDocument(m_document);
    }

    std::shared_ptr<PDF::Object> Object(int number) const { return m_document->GetObject(0, number); }
    std::shared_ptr<PDF::Dictionary> DictionaryOf(int number) const {
        return PDF::ObjectCast<PDF::Dictionary>(Object(number));
    }

    std::shared_ptr<ZRN::ColorManager> m_global;
    std::shared_ptr<ZRN::ColorManager> m_manager;
    ZRN::ConverterFromPDF::Context m_context;
    std::shared_ptr<PDF::Document> m_document;
    std::ifstream m_file;
    std::unique_ptr<PDF::ParsingContext> m_parsing;
};

} // namespace ResourceImportTest
