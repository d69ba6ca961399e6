#include "imaging/Processor/DocumentFileWriter.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/File/ReplacingFile.h"
#include "common/File/TemporaryFile.h"
#include "common/String/String.h"
#include "common/System/SystemService.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Processor/PopplerAdapter.h"
#include "pdf/Document/Document.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <boost/filesystem.hpp>


#include <cerrno>
#include <cstring>

#include <memory>
#include <vector>

namespace ZRN {

namespace {

const char cantOpenOutput[] = "Can't open output file for writing";

// The temporary file of the output, or "Can't open output file for
// writing" with the path and the system's reason when the target's folder
// cannot take one.
std::unique_ptr<CommonUtils::ReplacingFile> openOutput(const std::string& path) {
    try {
        return std::make_unique<CommonUtils::ReplacingFile>(path);
    } catch (const std::exception&) {
        const int error = errno;
        std::string text = std::string(cantOpenOutput) + ": " + path;
        if (error != 0)
            text += std::string(": ") + std::strerror(error);
        throw CommonUtils::Exception(text);
    }
}

// The failure of a save whose output was opened: the refusal's text with
// the format's name, then the path and why, keeping the cause's frames.
CommonUtils::Exception saveFailure(const char* refusal, const char* format, const std::string& path) {
    std::string cause;
    std::vector<CommonUtils::Exception::Frame> frames;
    try {
        throw;
    } catch (const CommonUtils::Exception& e) {
        cause = e.getMessageUtf8();
        frames = e.getFrames();
    } catch (const std::exception& e) {
        cause = e.what();
    } catch (...) {
        cause = "Unknown exception";
    }
    CommonUtils::Exception failure(CommonUtils::String::Format(refusal, format) + ": " + path + ": " + cause);
    for (const CommonUtils::Exception::Frame& frame : frames)
        failure.addFrame(frame.file, frame.line, frame.function);
    return failure;
}

} // namespace

DocumentFileWriter::DocumentFileWriter() = default;

const char* DocumentFileWriter::nameOf(Format format) {
    switch (format) {
    case Format::Pdf: return "PDF";
    case Format::Eps: return "EPS";
    default: return "PS";
    }
}

DocumentFileWriter::Format DocumentFileWriter::formatOf(const std::string& path, const char* refusal) {
    const std::string extension = CommonUtils::File::GetExtension(path);
    if (extension == "pdf")
        return Format::Pdf;
    if (extension == "eps")
        return Format::Eps;
    if (extension == "ps")
        return Format::PostScript;
    throw CommonUtils::Exception(CommonUtils::String::Format(refusal, extension.c_str()));
}

void DocumentFileWriter::Write(const std::shared_ptr<Design>& design, const std::string& path) {
    VYT_TRY {
        if (!design)
            VYT_THROW("Null design");
        const char* refusal = "Can't save design as: %s";
        save(*design, nullptr, path, formatOf(path, refusal), refusal);
        design->SetFileName(path);
    }
    VYT_CATCH
}

void DocumentFileWriter::Write(const std::shared_ptr<DesignPage>& page, const std::string& path) {
    VYT_TRY {
        if (!page)
            VYT_THROW("Null page");
        if (!page->GetDesign())
            VYT_THROW("Null design");
        const char* refusal = "Can't save design page as: %s";
        save(*page->GetDesign(), page.get(), path, formatOf(path, refusal), refusal);
    }
    VYT_CATCH
}

void DocumentFileWriter::save(Design& design, DesignPage* page, const std::string& path, Format format,
                              const char* refusal) const {
    VYT_TRY {
        // Every format is written the same way: into a temporary file beside
        // the target, each write and the close checked, renamed over the
        // target only when whole.
        std::unique_ptr<CommonUtils::ReplacingFile> output = openOutput(path);
        try {
            if (format == Format::Pdf)
                writePdf(design, page, output->GetPath());
            else
                writePostScript(design, page, output->GetPath(), format == Format::Eps);
            output->Commit();
        } catch (...) {
            throw saveFailure(refusal, nameOf(format), path);
        }
    }
    VYT_CATCH
}

void DocumentFileWriter::writePdf(Design& design, DesignPage* page, const std::string& path) const {
    VYT_TRY {
        ConverterToPDFNew::DesignConverter converter(m_outputType);
        ConverterToPDFNew::Context& context = converter.GetContext();
        context.outlineFonts = m_outlineFonts;
        context.writeOutputIntents = m_outputIntents;
        // Image alternates have no switch in the export yet: it writes none.
        std::shared_ptr<PDF::Document> document =
            page ? converter.ConvertSinglePage(design, *page) : converter.Convert(design);
        if (!document)
            VYT_THROW("The page draws nothing: no document to write");
        document->SetCreator(CommonUtils::String::UTF8ToUnicodeString(m_creator));
        document->SetTitle(CommonUtils::String::UTF8ToUnicodeString(m_title));
        PDF::DocumentGenerator::WriteFile(document, path);
    }
    VYT_CATCH
}

void DocumentFileWriter::writePostScript(Design& design, DesignPage* page, const std::string& path, bool eps) const {
    VYT_TRY {
        std::vector<int> pages;
        if (page) {
            pages.push_back(1);
        } else {
            const size_t count = design.GetPagesByOrder(m_outputType).size();
            for (size_t i = 1; i <= count; ++i)
                pages.push_back(static_cast<int>(i));
        }

        // The PDF that poppler turns into PostScript goes once it is read,
        // also after a failure: saves of a long run would otherwise pile up
        // in the per-run folder.
        std::string folder = CommonUtils::SystemService::GetTempDirectory();
        if (folder.empty())
            folder = boost::filesystem::temp_directory_path().string();
        CommonUtils::TemporaryFile pdf(folder, "pdf");
        const std::string& pdfPath = pdf.GetPath();
        writePdf(design, page, pdfPath);
        PopplerAdapter::WritePostScript(pdfPath, path, pages, eps);
    }
    VYT_CATCH
}

} // namespace ZRN
