#pragma once

#include <functional>
#include <memory>
#include <string>

namespace PDF {
class Document;
}

namespace ZRN {

class ColorManager;
class Design;
class DesignGroup;
class FontManager;

namespace ConverterFromPDF {
class DesignConverter;
}

namespace ConverterFromEPS {

// EPS and PostScript input: Ghostscript ("gs" in the bin folder) turns the
// file into a PDF in the per-run folder, which PDF import reads; the PDF is
// removed once imported. Ghostscript runs with -dSAFER (PostScript may write
// only into the per-run folder, its temporary folder), keeps images lossless
// and pages unturned, and is stopped when its time runs out. What it prints
// goes to the log. Success is exit code 0 and a non-empty PDF that the
// reader can read; anything else fails with "Can't convert PS file to PDF".
class DesignConverter {
public:
    // Wall time Ghostscript may take for one file.
    static constexpr unsigned DefaultTimeLimitSeconds = 600;

    // Handed to PDF import; an empty one is not handed on (import then uses
    // its own).
    void SetColorManager(const std::shared_ptr<ColorManager>& manager) { m_colorManager = manager; }
    void SetFontManager(const std::shared_ptr<FontManager>& manager) { m_fontManager = manager; }
    // PDF import turns text into structured text frames; off by default.
    void SetConvertText(bool convert) { m_convertText = convert; }
    void SetTimeLimit(unsigned seconds) { m_timeLimitSeconds = seconds; }

    // A new design of every page of the file (UTF-8 path). "Empty file
    // name", "Can't create process" when Ghostscript cannot be started.
    std::shared_ptr<Design> Convert(const std::string& path);
    // The content of the page (0-based) imported into the design, as a
    // group of form content bounded by the page's MediaBox.
    std::shared_ptr<DesignGroup> ImportPage(const std::shared_ptr<Design>& design, const std::string& path,
                                            int pageIndex);

private:
    // Runs Ghostscript on the file into `output`; throws unless it succeeded.
    void convertToPdf(const std::string& path, const std::string& output) const;
    // Converts the file and hands its PDF, read, to `use` with an importer
    // set up with this converter's managers; the temporary PDF is removed
    // afterwards, also after a failure.
    void importConverted(const std::string& path,
                         const std::function<void(ConverterFromPDF::DesignConverter& importer,
                                                  const std::shared_ptr<PDF::Document>& document)>& use) const;

    std::shared_ptr<ColorManager> m_colorManager;
    std::shared_ptr<FontManager> m_fontManager;
    bool m_convertText = false;
    unsigned m_timeLimitSeconds = DefaultTimeLimitSeconds;
};

} // namespace ConverterFromEPS
} // namespace ZRN
