#pragma once

#include <memory>
#include <string>

namespace ZRN {

class ColorManager;
class Design;
class FontManager;

// Turns one input file into a design, choosing the reader by the file's
// extension (compared without regard to ASCII case): "pdf" is read as PDF,
// "ps" and "eps" as PostScript, "tsvg" as a TSVG template, anything else
// (no extension included) as a raster image. Every loaded design gets its
// own colour and font managers, children of the loader's. A failed load
// leaves as a CommonUtils::ServerError whose message names the failure (see
// LoadError); what else fails keeps its own exception. One loader serves one
// load; nothing of a failed load is kept.
class DocumentFileLoader {
public:
    // The codes of a failed load. The readers raise them bare; they pass the
    // readers' frames unchanged so that Load can name them.
    enum LoadError : int {
        CantOpenFile = 1,      // the input cannot be opened, a raster frame cannot be read
        FileNotFound = 2,      // the input file does not exist
        NoPdfHeader = 3,       // no PDF header: "BadContent"
        NoPdfDocument = 4,     // a header but no document: "BadContent"
        EmptyFile = 5,         // nothing drawn on any page (or no frame): "EmptyFile"
        EncryptedFile = 6,     // still encrypted, no given password refused: "EncryptedFile"
        InvalidPassword = 7,   // a given password was refused: "InvalidPassword"
        OtherFailure = 8       // any other exception that left Load
    };

    DocumentFileLoader();

    // Parents of each loaded design's managers; both empty after construction.
    void SetColorManager(const std::shared_ptr<ColorManager>& manager) { m_colorManager = manager; }
    void SetFontManager(const std::shared_ptr<FontManager>& manager) { m_fontManager = manager; }
    // Given to the PDF reader as the password of encrypted input (it is
    // tried as the user password, then as the owner password).
    void SetPassword(const std::string& password);

    // The design of the file at the UTF-8 path, never empty; its file name is
    // the path. With rejectEmpty a design that draws nothing fails with
    // "EmptyFile". A missing file is logged "Input file [%s] doesn't exist."
    // and fails with an empty name; a folder or other file that is no
    // regular file is logged "Input file [%s] is not a file." and fails with
    // "BadContent". The server error's message is the name, then ": " and
    // the path, then ": " and the system's reason when there is one
    // ("BadContent: in.pdf", "in.pdf: No such file or directory").
    std::shared_ptr<Design> Load(const std::string& path, bool rejectEmpty);

    // The code of the last Load: 0 after success.
    int GetLastError() const { return m_lastError; }
    // The name of the last Load's code, empty for codes without one.
    std::string getErrorName() const;
    static std::string GetErrorName(int code);

private:
    std::shared_ptr<Design> loadPDF(const std::string& path, bool rejectEmpty);
    std::shared_ptr<Design> loadRaster(const std::string& path, bool rejectEmpty);
    std::shared_ptr<Design> loadTSVG(const std::string& path, bool rejectEmpty);
    std::shared_ptr<Design> loadPS(const std::string& path, bool rejectEmpty);
    // A new design with managers that are children of the loader's.
    std::shared_ptr<Design> newDesign() const;

    std::shared_ptr<ColorManager> m_colorManager;
    std::shared_ptr<FontManager> m_fontManager;
    std::string m_password;
    bool m_hasPassword = false;
    int m_lastError = 0;
    // The system's words for why the last Load failed, when it was the
    // system's doing.
    std::string m_reason;
};

} // namespace ZRN
