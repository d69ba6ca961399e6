#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZRN {

// Every call into poppler goes through this file pair: poppler's private API
// changes with nearly every release, so the rest of the system never includes
// its headers. Poppler's settings are process-wide; renderings and PostScript
// writes must not overlap.
namespace PopplerAdapter {

// Makes poppler's global parameters on first use (no data directory: poppler
// then reads poppler-data's folder) and keeps its error messages quiet.
void EnsureGlobalParams();

// Overprint preview: off until the first CMYK rendering or PostScript write
// switches it on for the rest of the run; every later device is made with it.
bool IsOverprintPreviewOn();
void SwitchOverprintPreviewOn();

// The display profile later Splash devices get. Poppler takes ownership of
// the handle it is given, so it gets a profile of its own opened from these
// bytes, never a handle of the colour manager's. Empty bytes keep the
// current profile. Returns false when lcms cannot open the bytes.
bool SetDisplayProfile(const std::vector<std::uint8_t>& iccProfile);
bool HasDisplayProfile();

// ---- PostScript output ----

// Renders the listed pages (numbered from 1) of the PDF file at pdfPath into
// a PostScript file at outputPath, EPS when `eps` is set: language level 3,
// fonts embedded and passed through, ASCII data with Flate compression, each
// page at 72 dpi over its media box, overprint preview on (and the
// process-wide flag with it). "Can't open PDF document with Poppler" when
// poppler cannot read the PDF; "Can't open output file for writing" when its
// device cannot open the output.
void WritePostScript(const std::string& pdfPath, const std::string& outputPath, const std::vector<int>& pages,
                     bool eps);

} // namespace PopplerAdapter
} // namespace ZRN
