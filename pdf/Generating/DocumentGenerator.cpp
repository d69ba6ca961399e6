#include "pdf/Generating/DocumentGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Generating/CrossReferenceTableGenerator.h"
#include "pdf/Generating/DictionaryGenerator.h"
#include "pdf/Generating/IndirectObjectGenerator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <vector>

namespace PDF {

namespace {

// A comment of bytes above 127 after the header marks the file as binary.
const char binaryMarker[] = "\r%\xE2\xE3\xCF\xD3\r";

// Writes the whole document into the file at the path, created or
// truncated, and closes it.
void writeFile(const std::shared_ptr<Document>& document, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!file.is_open())
        VYT_THROW("Can't open file '%s' for writing: %s", path.c_str(), std::strerror(errno));
    DocumentGenerator(file).Generate(document);
    file.close();
    if (file.fail())
        VYT_THROW("Can't write file '%s'", path.c_str());
}

// Makes the file's data, or a folder's entries, durable before they count.
// A folder that cannot be synced is no failure: the file is complete.
void syncPath(const std::string& path, bool folder) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (descriptor < 0) {
        if (folder)
            return;
        VYT_THROW("Can't open file '%s': %s", path.c_str(), std::strerror(errno));
    }
    const bool synced = ::fsync(descriptor) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!synced && !folder)
        VYT_THROW("Can't write file '%s': %s", path.c_str(), std::strerror(error));
}

} // namespace

void DocumentGenerator::Generate(const std::shared_ptr<Document>& document) {
    VYT_TRY {
        if (!document)
            VYT_THROW("Null document");
        const std::streamoff start = m_output.tellp();
        if (start < 0)
            VYT_THROW("Can't get output position");
        auto position = [&]() {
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
            const std::shared_ptr<IndirectObject>& object = entry->GetIndirectObject();
            if (!object)
                continue;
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

void DocumentGenerator::GenerateFile(const std::shared_ptr<Document>& document, const std::string& path) {
    VYT_TRY {
        struct stat status;
        const bool exists = ::stat(path.c_str(), &status) == 0;
        if (exists && !S_ISREG(status.st_mode)) {
            // A device or pipe is written in place: renaming a file over it
            // would replace the device itself.
            writeFile(document, path);
            return;
        }
        // A link is followed, so that the file it names is replaced and the
        // link stays.
        std::string target = path;
        if (exists) {
            char* resolved = ::realpath(path.c_str(), nullptr);
            if (resolved) {
                target = resolved;
                std::free(resolved);
            }
        }
        const std::string::size_type slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        std::string temporary = folder + (slash == std::string::npos ? "/" : "") + "." + base + ".tmp-XXXXXX";
        const int descriptor = ::mkstemp(&temporary[0]);
        if (descriptor < 0)
            VYT_THROW("Can't open file '%s' for writing: %s", path.c_str(), std::strerror(errno));
        ::close(descriptor);
        try {
            writeFile(document, temporary);
            // The old file's permissions, or those a new file gets.
            mode_t mode;
            if (exists) {
                mode = status.st_mode & 07777;
            } else {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            if (::chmod(temporary.c_str(), mode) != 0)
                VYT_THROW("Can't set the permissions of '%s': %s", temporary.c_str(), std::strerror(errno));
            syncPath(temporary, false);
            // Only a complete file replaces the target.
            if (::rename(temporary.c_str(), target.c_str()) != 0)
                VYT_THROW("Can't replace file '%s': %s", path.c_str(), std::strerror(errno));
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
        syncPath(folder, true);
    }
    VYT_CATCH
}

} // namespace PDF
