#include "imaging/Converter/Eps/From/DesignConverter.h"

#include "common/Exception.h"
#include "common/File/TemporaryFile.h"
#include "common/Log/Log.h"
#include "common/System/SystemService.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/PdfFileReader.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "pdf/Document/Document.h"

#include <boost/filesystem.hpp>

#include <sys/stat.h>

#include <vector>

namespace ZRN {
namespace ConverterFromEPS {

namespace {

const char* const ConversionFailure = "Can't convert PS file to PDF";

// The per-run folder as an absolute path without a trailing separator:
// Ghostscript gets no relative path.
std::string temporaryFolder() {
    std::string folder = CommonUtils::SystemService::GetTempDirectory();
    if (folder.empty())
        folder = boost::filesystem::temp_directory_path().string();
    std::string absolute = boost::filesystem::absolute(folder).string();
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

// Ghostscript reads "%d" in an output file name as the page number.
std::string escapePercent(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == '%')
            escaped += '%';
        escaped += c;
    }
    return escaped;
}

// A new folder in the per-run folder, removed with what it holds.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& parent)
        : path(parent + "/gs" + CommonUtils::SystemService::GetUniqueName()) {
        boost::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

void DesignConverter::convertToPdf(const std::string& path, const std::string& output) const {
    VYT_TRY {
        // Ghostscript's own temporary files go into a folder of this call,
        // removed afterwards: a Ghostscript that is stopped leaves them.
        ScratchFolder scratch(temporaryFolder());
        const std::string& folder = scratch.path;
        // An input path that begins with "-" would be an option: absolute
        // paths never do.
        const std::string input = boost::filesystem::absolute(path).string();
        const std::vector<std::string> arguments = {
            "gs",
            "-q",
            "-dSAFER",
            "-dBATCH",
            "-dNOPAUSE",
            "-sDEVICE=pdfwrite",
            "-dEPSCrop",
            "-dAutoRotatePages=/None",
            "-dAutoFilterColorImages=false",
            "-dAutoFilterGrayImages=false",
            "-dColorImageFilter=/FlateEncode",
            "-dGrayImageFilter=/FlateEncode",
            "-sOutputFile=" + escapePercent(output),
            input,
        };
        // PostScript may write temporary files, into that folder only.
        const CommonUtils::SystemService::ProcessEnvironment environment = {
            {"TMPDIR", folder}, {"TEMP", folder}, {"TMP", folder}};
        const int exitCode = CommonUtils::SystemService::ExecProcess(
            CommonUtils::SystemService::GetBinDirectory() + "gs", arguments, m_timeLimitSeconds, environment);
        struct stat status;
        const bool written = ::stat(output.c_str(), &status) == 0 && status.st_size > 0;
        if (exitCode != 0 || !written) {
            LOG_ERROR("Ghostscript failed on [%s]: exit code %i, %s", path.c_str(), exitCode,
                      written ? "PDF written" : "no PDF written");
            VYT_THROW("%s", ConversionFailure);
        }
        LOG_TRACE("EPS converted");
    }
    VYT_CATCH
}

void DesignConverter::importConverted(
    const std::string& path,
    const std::function<void(ConverterFromPDF::DesignConverter&, const std::shared_ptr<PDF::Document>&)>& use) const {
    if (path.empty())
        VYT_THROW("Empty file name");
    // Removed once imported, also after a failure; the design reads its
    // stream data through the reader's pin on it.
    CommonUtils::TemporaryFile pdf(temporaryFolder(), "pdf");
    convertToPdf(path, pdf.GetPath());
    std::shared_ptr<PDF::Document> document = ConverterFromPDF::PdfFileReader::Read(pdf.GetPath(), ConversionFailure);
    LOG_TRACE("PDF parsed");
    ConverterFromPDF::DesignConverter importer;
    if (m_colorManager)
        importer.SetColorManager(m_colorManager);
    if (m_fontManager)
        importer.SetFontManager(m_fontManager);
    use(importer, document);
}

std::shared_ptr<Design> DesignConverter::Convert(const std::string& path) {
    VYT_TRY {
        std::shared_ptr<Design> design;
        importConverted(path, [&](ConverterFromPDF::DesignConverter& importer,
                                  const std::shared_ptr<PDF::Document>& document) {
            importer.SetConvertTextToDivs(m_convertText);
            design = importer.Convert(document);
        });
        if (!design)
            VYT_THROW("%s", ConversionFailure);
        return design;
    }
    VYT_CATCH
}

std::shared_ptr<DesignGroup> DesignConverter::ImportPage(const std::shared_ptr<Design>& design,
                                                          const std::string& path, int pageIndex) {
    VYT_TRY {
        std::shared_ptr<DesignGroup> group;
        importConverted(path, [&](ConverterFromPDF::DesignConverter& importer,
                                  const std::shared_ptr<PDF::Document>& document) {
            group = importer.ImportPage(design, document, pageIndex);
        });
        return group;
    }
    VYT_CATCH
}

} // namespace ConverterFromEPS
} // namespace ZRN
