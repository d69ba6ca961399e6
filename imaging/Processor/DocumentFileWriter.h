#pragma once

#include <memory>
#include <string>

namespace ZRN {

class Design;
class DesignPage;

// Writes a whole design, or one page of it, to a file whose format follows
// the output path's extension, compared exactly: "pdf" through PDF export,
// "eps" and "ps" by rendering that PDF with poppler's PostScript device.
// An EPS file has one bounding box: a design whose pages differ in their
// crop box or turn is refused as EPS rather than cut to the first page's.
// Every format is written beside the target first, each write and the close
// checked, and renamed over it when complete: a failed write leaves no file
// behind and an existing one unchanged. The data the design reads from its
// own input file stays that of the file it was loaded from, so a design may
// be saved over that file.
class DocumentFileWriter {
public:
    DocumentFileWriter();

    // The export's page order kind; 2 (separations) also keeps output
    // intents out. 1 (composite) by default.
    void SetOutputType(int outputType) { m_outputType = outputType; }
    int GetOutputType() const { return m_outputType; }
    // Document information entries Creator and Title; empty by default.
    void SetCreator(const std::string& creator) { m_creator = creator; }
    void SetTitle(const std::string& title) { m_title = title; }
    // Texts as outlines instead of with embedded fonts; off by default.
    void SetOutlineFonts(bool outlineFonts) { m_outlineFonts = outlineFonts; }
    // The design's output intents are written (unless the output type is
    // 2); on by default.
    void SetOutputIntents(bool outputIntents) { m_outputIntents = outputIntents; }
    // Images with alternates are written with them; whole designs only. On
    // by default.
    void SetImageAlternates(bool imageAlternates) { m_imageAlternates = imageAlternates; }

    // Writes the design to the UTF-8 path; the design's file name then is
    // the path. "Can't save design as: %s" for another extension.
    // "Can't open output file for writing: PATH: REASON" when the target's
    // folder cannot take a new file; any later failure (export, a write, the
    // close, the rename) is "Can't save design as: FORMAT: PATH: " and the
    // cause's message, FORMAT being PDF, EPS or PS.
    void Write(const std::shared_ptr<Design>& design, const std::string& path);
    // Writes the page, alone, to the UTF-8 path; the design's file name
    // stays. The messages are those of the design's Write with "Can't save
    // design page as: %s".
    void Write(const std::shared_ptr<DesignPage>& page, const std::string& path);

private:
    enum class Format { Pdf, Eps, PostScript };
    // "PDF", "EPS" or "PS".
    static const char* nameOf(Format format);
    // The format of the path's extension; the message with the extension
    // otherwise.
    static Format formatOf(const std::string& path, const char* refusal);
    // Writes the design, or the one page, in the format through a temporary
    // file that replaces the target when whole.
    void save(Design& design, DesignPage* page, const std::string& path, Format format, const char* refusal) const;
    // The PDF document of the design, or of the one page when given, written
    // into the file at the path.
    void writePdf(Design& design, DesignPage* page, const std::string& path) const;
    // Writes a temporary PDF of the design or page in the per-run temporary
    // folder, then PostScript of its pages 1..pageCount into the file at the
    // path.
    void writePostScript(Design& design, DesignPage* page, const std::string& path, bool eps) const;

    int m_outputType = 1;
    std::string m_creator;
    std::string m_title;
    bool m_outlineFonts = false;
    bool m_outputIntents = true;
    bool m_imageAlternates = true;
};

} // namespace ZRN
