/*
 * Lays out a complete PDF in one forward pass over the output stream. Object offsets are recorded
 * in the cross-reference table as the objects go out, so the table can only follow them, and the
 * trailer follows the table. The two file functions wrap that pass, one writing straight to a path
 * and the other through a replacing file that is committed last.
 */
#include "pdf/Generating/DocumentGenerator.h"

#include "common/Exception.h"
#include "common/File/OutputFile.h"
#include "common/File/ReplacingFile.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Generating/CrossReferenceTableGenerator.h"
#include "pdf/Generating/DictionaryGenerator.h"
#include "pdf/Generating/IndirectObjectGenerator.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <vector>

namespace PDF {

namespace {

// A comment of bytes above 127 after the header marks the file as binary.
const char binaryMarker[] = "\r%\xE2\xE3\xCF\xD3\r";

} // namespace

// The ID is generated after the objects but before the trailer is written, because the trailer has
// to be complete by then.
void DocumentGenerator::Generate(const std::shared_ptr<Document>& document) {
    VYT_TRY {
        if (!document)
            VYT_THROW("Null document");
        const std::streamoff start = m_output.tellp();
        if (start < 0)
            VYT_THROW("Can't get output position");
        auto position = [&]() {
            // Once the stream has failed tellp gives -1, so each offset taken also checks the
            // writes before it. With a start of 100, an object at 115 is recorded as 15.
            std::streamoff at = m_output.tellp();
            if (at < 0)
                VYT_THROW("Can't write PDF data");
            return static_cast<int64_t>(at - start);
        };

        m_output << "%PDF-1." << document->GetMinorVersion();
        m_output.write(binaryMarker, sizeof binaryMarker - 1);

        const std::shared_ptr<CrossReferenceTable>& table = document->GetCrossReferenceTable();
        const std::vector<std::shared_ptr<CrossReference>> entries = table->GetEntries();
        IndirectObjectGenerator objects(m_output);
        for (const auto& entry : entries) {
            // An entry without an object has no body to write and its offset is left alone; its
            // line still goes out with the table.
            const std::shared_ptr<IndirectObject>& object = entry->GetIndirectObject();
            if (!object)
                continue;
            // The offset is taken before the object is written, so it points at the first digit of
            // the object number.
            table->SetOffset(object, position());
            objects.Generate(object);
        }

        document->GenerateID();
        const int64_t crossReferenceOffset = position();
        CrossReferenceTableGenerator(m_output).Generate(table);
        m_output << "trailer\r";
        DictionaryGenerator(m_output).Generate(document->GetTrailer());
        m_output << "\rstartxref\r" << crossReferenceOffset << "\r%%EOF\r";
        m_output.flush();
        if (m_output.fail())
            VYT_THROW("Can't write PDF data");
    }
    VYT_CATCH
}

void DocumentGenerator::WriteFile(const std::shared_ptr<Document>& document, const std::string& path) {
    VYT_TRY {
        CommonUtils::OutputFile file(path);
        std::ostream stream(&file);
        try {
            DocumentGenerator(stream).Generate(document);
        } catch (...) {
            // A failed write says why in the system's words; else the
            // generator's own failure stands.
            if (file.Failed())
                file.Close();
            // Rethrows the generator's exception unless Close above has already thrown one of its
            // own.
            throw;
        }
        file.Close();
    }
    VYT_CATCH
}

// Commit runs only after WriteFile has returned, so a failed write leaves through the exception
// and never reaches it.
void DocumentGenerator::GenerateFile(const std::shared_ptr<Document>& document, const std::string& path) {
    VYT_TRY {
        CommonUtils::ReplacingFile file(path);
        WriteFile(document, file.GetPath());
        file.Commit();
    }
    VYT_CATCH
}

} // namespace PDF
