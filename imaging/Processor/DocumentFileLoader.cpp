/*
 * Turns a file on disk into a Design, choosing the reader by the file's extension and treating
 * whatever it does not recognise as a picture. Load is the way in: it checks the path, calls one
 * reader and stamps the file name on the result. Readers report known failures by throwing a code,
 * with the system's reason left in m_reason where there is one; Load records the code and turns it
 * into an exception with a readable message. A password has to be set before Load and matters only
 * to the PDF reader.
 */
#include "imaging/Processor/DocumentFileLoader.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Eps/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Tsvg/From/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"
#include "imaging/Processor/ToTSVGCoordSpaceConverter.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Security/SecurityHandler.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"


#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>

// A reader's frame is added to whatever leaves it, except a load-error code,
// which Load must see as it was raised.
#define LOADER_CATCH                        \
    catch (DocumentFileLoader::LoadError) { \
        throw;                              \
    }                                       \
    VYT_CATCH

namespace ZRN {

namespace {

// A password was given and the security handler accepted it neither as the
// owner's nor as the user's.
bool passwordRefused(const PDF::ParsingContext& context) {
    // A password handed over as the user's may turn out to be the owner's, and then it is not
    // refused. With no password given the result is false, so the caller reports an encrypted file
    // rather than a wrong password.
    return (context.HasOwnerPassword() && !context.IsOwnerPasswordValid()) ||
           (context.HasUserPassword() && !context.IsUserPasswordValid() && !context.IsOwnerPasswordValid());
}

// The reader knows how to decrypt the document's encryption; when it does
// not, no password was ever tried, so none was refused.
bool encryptionSupported(const PDF::Document& document) {
    // Without a trailer, or without an Encrypt entry in it, nothing speaks against support, and
    // the answer is left to passwordRefused.
    const std::shared_ptr<PDF::Dictionary>& trailer = document.GetTrailer();
    if (!trailer)
        return true;
    // The entry may be a reference to another object, so it is resolved before the cast.
    auto encrypt = PDF::ObjectCast<PDF::Dictionary>(PDF::DocumentObject::Resolve(trailer->Get("Encrypt", true, false)));
    return !encrypt || PDF::SecurityHandler::IsSupported(*encrypt);
}

// The failure's name, then the file and the system's reason when there is
// one: "BadContent: in.pdf", "in.pdf: Permission denied".
std::string describe(const std::string& name, const std::string& path, const std::string& reason) {
    // An empty name leaves the path in front. With all three parts, a folder given as input reads
    // "BadContent: in: Is a directory".
    std::string text = name.empty() ? path : name + ": " + path;
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

} // namespace

DocumentFileLoader::DocumentFileLoader() = default;

// The separate flag makes an empty password count as given. Both stay set for later loads.
void DocumentFileLoader::SetPassword(const std::string& password) {
    m_password = password;
    m_hasPassword = true;
}

// Two codes share one name, so a missing header and a missing document look alike to the caller.
// Codes without a name, such as FileNotFound, give an empty string, and the message then starts
// with the path.
std::string DocumentFileLoader::GetErrorName(int code) {
    switch (code) {
    case NoPdfHeader:
    case NoPdfDocument:
        return "BadContent";
    case EmptyFile:
        return "EmptyFile";
    case EncryptedFile:
        return "EncryptedFile";
    case InvalidPassword:
        return "InvalidPassword";
    default:
        return std::string();
    }
}

// Speaks of the latest Load, and is empty after a success as well as after a failure without a
// name.
std::string DocumentFileLoader::getErrorName() const {
    return GetErrorName(m_lastError);
}

// Clears the code and the reason first, so that nothing from an earlier failure shows up in this
// one. Codes thrown in the checks below are caught by the handlers of this same method, just like
// those from the readers.
std::shared_ptr<Design> DocumentFileLoader::Load(const std::string& path, bool rejectEmpty) {
    m_lastError = 0;
    m_reason.clear();
    try {
        struct stat status;
        if (::stat(path.c_str(), &status) != 0) {
            // Taken before logging, which may itself change errno. Whatever made the check fail is
            // reported as FileNotFound, so this text is what tells a missing file from a forbidden
            // folder.
            m_reason = std::strerror(errno);
            LOG_ERROR("Input file [%s] doesn't exist.", path.c_str());
            throw FileNotFound;
        }
        // A folder, a device or a pipe is no document: reading one would
        // fail late, block or never end.
        if (!S_ISREG(status.st_mode)) {
            // No call has failed here, so the text is made from the matching error number by hand.
            m_reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
            LOG_ERROR("Input file [%s] is not a file.", path.c_str());
            throw NoPdfDocument;
        }
        // Compared in ASCII: a locale must not decide which reader a file
        // reaches.
        const std::string extension = CommonUtils::String::FoldAsciiCase(CommonUtils::File::GetExtension(path));
        // "in.PDF" reaches the PDF reader thanks to the folding. A file with no extension, or an
        // unknown one, falls through to the raster reader.
        std::shared_ptr<Design> design;
        if (extension == "pdf")
            design = loadPDF(path, rejectEmpty);
        else if (extension == "ps" || extension == "eps")
            design = loadPS(path, rejectEmpty);
        else if (extension == "tsvg")
            design = loadTSVG(path, rejectEmpty);
        else
            design = loadRaster(path, rejectEmpty);
        design->SetFileName(path);
        return design;
    } catch (LoadError code) {
        // The code is kept for getErrorName, while the caller receives a ServerError.
        m_lastError = code;
        throw CommonUtils::ServerError(describe(GetErrorName(code), path, m_reason));
    } catch (const std::exception& error) {
        // Other exceptions pass on as they are, with their own type; the code only marks that the
        // load failed, as 0 stands for no error.
        m_lastError = OtherFailure;
        LOG_ERROR("Exception: %s", error.what());
        throw;
    } catch (...) {
        m_lastError = OtherFailure;
        LOG_ERROR("Unknown exception");
        throw;
    }
}

// Used by the raster reader, which has no converter to make its design. The managers are set
// before any picture is read, because reading takes the design's colour manager.
std::shared_ptr<Design> DocumentFileLoader::newDesign() const {
    std::shared_ptr<Design> design = Design::Create();
    design->SetColorManager(ColorManager::Create(m_colorManager));
    design->SetFontManager(FontManager::Create(m_fontManager));
    return design;
}

// Parses the file first and converts it only after the encryption checks. The stream is declared
// before the parsing context and so outlives it.
std::shared_ptr<Design> DocumentFileLoader::loadPDF(const std::string& path, bool rejectEmpty) {
    VYT_TRY {
        std::ifstream input(path, std::ios::in | std::ios::binary);
        if (!input.is_open() || input.fail()) {
            // Saved at once, since the log call below could overwrite errno.
            m_reason = std::strerror(errno);
            LOG_ERROR("Can't open input file: %s: %s", path.c_str(), m_reason.c_str());
            throw CantOpenFile;
        }
        PDF::ParsingContext context(input);
        context.SetFileName(path);
        if (m_hasPassword)
            context.SetUserPassword(m_password);
        auto document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
        if (!document) {
            // A refused password stops the reader before any document is
            // made: it is told apart from a damaged file first.
            if (context.IsEncrypted() && passwordRefused(context)) {
                LOG_ERROR("Invalid password for PDF file: %s", path.c_str());
                throw InvalidPassword;
            }
            LOG_ERROR("Can't parse PDF file: %s", path.c_str());
            // Both choices are values of the error enum, so the thrown object keeps that type and
            // the handlers for codes catch it.
            throw context.IsHeaderValid() ? NoPdfDocument : NoPdfHeader;
        }
        if (context.IsEncrypted() || document->IsEncrypted()) {
            // Support is asked first because a password never tried would otherwise look refused.
            // An encryption the reader does not know is reported as EncryptedFile.
            if (encryptionSupported(*document) && passwordRefused(context)) {
                LOG_ERROR("Invalid password for PDF file: %s", path.c_str());
                throw InvalidPassword;
            }
            // Both branches throw, so the conversion below is reached only by a file that is not
            // encrypted.
            LOG_ERROR("Encrypted PDF file: %s", path.c_str());
            throw EncryptedFile;
        }
        ConverterFromPDF::DesignConverter converter;
        converter.SetColorManager(ColorManager::Create(m_colorManager));
        converter.SetFontManager(FontManager::Create(m_fontManager));
        converter.SetConvertTextToDivs(false);
        std::shared_ptr<Design> design = converter.Convert(document);
        if (!design)
            VYT_THROW("Can't convert PDF file");
        if (rejectEmpty && design->IsEmpty())
            throw EmptyFile;
        return design;
    }
    LOADER_CATCH
}

// Makes one page for each picture in the file, sized to that picture. A file without pictures
// fails only when empty input is to be rejected; otherwise it gives a design without pages.
std::shared_ptr<Design> DocumentFileLoader::loadRaster(const std::string& path, bool rejectEmpty) {
    VYT_TRY {
        std::shared_ptr<Design> design = newDesign();
        const int32_t count = RasterImageReader::GetPagesCount(path);
        if (count < 1 && rejectEmpty)
            throw EmptyFile;
        LOG_TRACE("load %i pages", count);
        for (int32_t i = 0; i < count; ++i) {
            std::shared_ptr<RasterImage> image = RasterImageReader::ReadFile(path, design->GetColorManager(), i, false);
            if (!image) {
                // One unreadable picture fails the whole file; the pages already added go with the
                // design.
                LOG_ERROR("Can't load page %i of input file: %s.", i, path.c_str());
                throw CantOpenFile;
            }
            // Sizes are in points, 72 to the inch: 600 pixels at 300 per inch give a page 144
            // wide.
            const float width = image->GetDescriptor().GetWidthInPoints();
            const float height = image->GetDescriptor().GetHeightInPoints();

            std::shared_ptr<DesignPage> page = DesignPage::Create(design.get());
            std::shared_ptr<DefaultDesignPageLayout> layout = DefaultDesignPageLayout::Create(page.get());
            layout->SetMediaBox(Rect(0.0f, 0.0f, width, height));
            page->SetLayout(layout);
            std::shared_ptr<DesignObject> object = DesignObject::Create(image);
            // A picture fills the unit square, so the matrix stretches that square over the media
            // box: the corner (1, 1) lands on (width, height).
            object->GetMatrix() = Matrix(width, 0.0f, 0.0f, height, 0.0f, 0.0f);
            page->GetGroup()->AddObject(object);
            design->AddPage(page);
        }
        return design;
    }
    LOADER_CATCH
}

// The test for emptiness comes before the flip, so a rejected design is not converted. The flip
// runs over the whole design once all pages are in it.
std::shared_ptr<Design> DocumentFileLoader::loadTSVG(const std::string& path, bool rejectEmpty) {
    VYT_TRY {
        // Entities expand within a limit; external DTDs and entities are
        // never read. Pages are read one at a time.
        ConverterFromTSVG::DesignConverter converter;
        converter.SetColorManager(ColorManager::Create(m_colorManager));
        converter.SetFontManager(FontManager::Create(m_fontManager));
        converter.SetLoadImageFiles(true);
        converter.SetImportFlag(true);
        converter.SetResolveVariables(false);
        converter.SetPrintable(true);
        // Pictures the template names by relative path stand beside it.
        std::shared_ptr<Design> design =
            converter.ConvertFile(path, CommonUtils::String::UTF8ToUTF16(CommonUtils::File::GetDirectory(path)));
        if (rejectEmpty && design->IsEmpty())
            throw EmptyFile;
        ToTSVGCoordSpaceConverter flip;
        design->Apply(flip);
        return design;
    }
    LOADER_CATCH
}

// The path goes straight to the converter without a check here, so a failure inside it reaches
// Load as an ordinary exception and is recorded as OtherFailure, unlike EmptyFile, which is thrown
// as a code.
std::shared_ptr<Design> DocumentFileLoader::loadPS(const std::string& path, bool rejectEmpty) {
    VYT_TRY {
        ConverterFromEPS::DesignConverter converter;
        converter.SetColorManager(ColorManager::Create(m_colorManager));
        converter.SetFontManager(FontManager::Create(m_fontManager));
        converter.SetConvertText(false);
        std::shared_ptr<Design> design = converter.Convert(path);
        if (rejectEmpty && design->IsEmpty())
            throw EmptyFile;
        return design;
    }
    LOADER_CATCH
}

} // namespace ZRN
