#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// ---- Rendering pages with Splash ----

// How the Splash device is made and the page drawn.
struct SplashRenderOptions {
    // RGB8 when set, CMYK8 otherwise.
    bool rgb = true;
    int rowPad = 3;
    bool reverseVideo = false;
    // Paper: none (poppler clears the bitmap, alpha 0 where nothing paints),
    // or every byte of a pixel set to paperByte.
    bool hasPaper = true;
    std::uint8_t paperByte = 0xFF;
    bool antialias = true;
    double resolution = 72.0;
    // Page 1 is drawn from its media box or from its crop box.
    bool useMediaBox = true;
    bool crop = false;
    // The slice's top-left corner in pixels from the drawn box's top-left.
    int sliceX = 0;
    int sliceY = 0;
    int sliceWidth = 0;
    int sliceHeight = 0;
    // ICC profile bytes through which DeviceRGB content (of pages without a
    // /DefaultRGB of their own) goes to the display profile; empty: poppler
    // converts DeviceRGB by its plain formulas. Used only with a display
    // profile.
    std::vector<std::uint8_t> deviceRGBProfile;
};

// A rendered bitmap: rows top first, `rowSize` bytes apart (padding
// included); `alpha` is width x height bytes or null. The pointers belong to
// the renderer that drew it.
struct SplashPageBitmap {
    int width = 0;
    int height = 0;
    std::size_t rowSize = 0;
    const std::uint8_t* colour = nullptr;
    const std::uint8_t* alpha = nullptr;
};

// Draws page 1 of PDF documents (our own, held in memory) with Splash, one
// after another into the same device while the options, overprint preview
// and display profile stay the same: poppler then paints a page of the size
// of the last one into the same bitmap, cleared to paper first, so a run of
// plates costs no fresh bitmap memory per plate. A change of any of them
// makes a new device.
class SplashRenderer {
public:
    SplashRenderer();
    ~SplashRenderer();
    SplashRenderer(const SplashRenderer&) = delete;
    SplashRenderer& operator=(const SplashRenderer&) = delete;

    // Draws page 1 of the PDF document in `pdf` (whole file bytes, kept by
    // the renderer while poppler may read them) with the current overprint
    // preview and display profile. The bitmap lives until the next Render,
    // Release or the renderer's end. Throws "Can't open PDF document with
    // Poppler" (after logging it), "Can't create Poppler SplashOut", "Can't
    // build Splash bitmap" and "Can't open the DeviceRGB profile" (lcms
    // cannot read `deviceRGBProfile`).
    SplashPageBitmap Render(std::vector<std::uint8_t> pdf, const SplashRenderOptions& options);
    // Frees the device and its bitmap.
    void Release();

private:
    struct State;
    std::unique_ptr<State> state;
};

// ---- PostScript output ----

// Renders the listed pages (numbered from 1) of the PDF file at pdfPath into
// a PostScript file at outputPath, EPS when `eps` is set: language level 3,
// fonts embedded and passed through, ASCII data with Flate compression, each
// page at 72 dpi over its media box, overprint preview on (and the
// process-wide flag with it). "Can't open PDF document with Poppler" when
// poppler cannot read the PDF; "Can't open output file for writing" when the
// output cannot be created or its device is not ready; "Can't write file
// '%s': %s" with the system's reason when a write or the close fails (the
// file is then incomplete: callers write to a temporary file).
void WritePostScript(const std::string& pdfPath, const std::string& outputPath, const std::vector<int>& pages,
                     bool eps);

} // namespace PopplerAdapter
} // namespace ZRN
