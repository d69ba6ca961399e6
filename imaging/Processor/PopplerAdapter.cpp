#include "PopplerAdapter.h"

#include "common/Exception.h"
#include "common/File/OutputFile.h"
#include "common/Log/Log.h"

#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <PSOutputDev.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ZRN {
namespace PopplerAdapter {

namespace {

bool overprintPreview = false;

GfxLCMSProfilePtr& displayProfile()
{
    static GfxLCMSProfilePtr profile;
    return profile;
}

// Poppler is only ever given paths of our own temporary files.
std::unique_ptr<PDFDoc> openDocument(const std::string& path)
{
    EnsureGlobalParams();
    auto document = std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
    if (!document->isOk()) {
        LOG_ERROR("Can't open PDF document [%s] [%p] with Poppler", path.c_str(), static_cast<void*>(document.get()));
        VYT_THROW("Can't open PDF document with Poppler");
    }
    return document;
}

// The bytes must outlive the document: poppler reads them in place.
std::unique_ptr<PDFDoc> openDocument(const std::vector<std::uint8_t>& bytes)
{
    EnsureGlobalParams();
    auto* stream = new MemStream(reinterpret_cast<const char*>(bytes.data()), 0, static_cast<Goffset>(bytes.size()),
                                 Object(objNull));
    // The document owns the stream from here on, also when it fails.
    auto document = std::make_unique<PDFDoc>(stream);
    if (!document->isOk()) {
        LOG_ERROR("Can't open PDF document [%zu bytes in memory] [%p] with Poppler", bytes.size(),
                  static_cast<void*>(document.get()));
        VYT_THROW("Can't open PDF document with Poppler");
    }
    return document;
}

} // namespace

void EnsureGlobalParams()
{
    if (!globalParams)
        globalParams = std::make_unique<GlobalParams>();
    globalParams->setErrQuiet(true);
}

bool IsOverprintPreviewOn()
{
    return overprintPreview;
}

void SwitchOverprintPreviewOn()
{
    overprintPreview = true;
}

bool SetDisplayProfile(const std::vector<std::uint8_t>& iccProfile)
{
    if (iccProfile.empty())
        return true;
    // The same bytes again keep the profile: devices made with it are then
    // still current (see SplashRenderer).
    static std::vector<std::uint8_t> current;
    if (displayProfile() && iccProfile == current)
        return true;
    cmsHPROFILE handle = cmsOpenProfileFromMem(iccProfile.data(),
                                               static_cast<cmsUInt32Number>(iccProfile.size()));
    if (!handle)
        return false;
    displayProfile() = make_GfxLCMSProfilePtr(handle);
    current = iccProfile;
    return true;
}

bool HasDisplayProfile()
{
    return static_cast<bool>(displayProfile());
}

// ---- Rendering pages with Splash ----

namespace {

// Everything a Splash device is made with.
struct DeviceKey {
    bool rgb = true;
    int rowPad = 0;
    bool reverseVideo = false;
    bool hasPaper = true;
    std::uint8_t paperByte = 0;
    bool antialias = true;
    bool overprintPreview = false;
    GfxLCMSProfilePtr profile;
    std::vector<std::uint8_t> deviceRGBProfile;

    static DeviceKey of(const SplashRenderOptions& options)
    {
        DeviceKey key;
        key.rgb = options.rgb;
        key.rowPad = options.rowPad;
        key.reverseVideo = options.reverseVideo;
        key.hasPaper = options.hasPaper;
        key.paperByte = options.paperByte;
        key.antialias = options.antialias;
        key.overprintPreview = IsOverprintPreviewOn();
        key.profile = displayProfile();
        if (key.profile)
            key.deviceRGBProfile = options.deviceRGBProfile;
        return key;
    }

    bool operator==(const DeviceKey& other) const
    {
        return rgb == other.rgb && rowPad == other.rowPad && reverseVideo == other.reverseVideo &&
               hasPaper == other.hasPaper && paperByte == other.paperByte && antialias == other.antialias &&
               overprintPreview == other.overprintPreview && profile == other.profile &&
               deviceRGBProfile == other.deviceRGBProfile;
    }
};

std::unique_ptr<SplashOutputDev> makeDevice(const SplashRenderOptions& options)
{
    SplashColor paper{};
    for (unsigned char& byte : paper)
        byte = options.paperByte;
    auto device = std::make_unique<SplashOutputDev>(options.rgb ? splashModeRGB8 : splashModeCMYK8, options.rowPad,
                                                    options.reverseVideo, options.hasPaper ? paper : nullptr, true,
                                                    splashThinLineDefault, IsOverprintPreviewOn());
    if (!device)
        VYT_THROW("Can't create Poppler SplashOut");
    if (displayProfile()) {
        device->setDisplayProfile(displayProfile());
        if (!options.deviceRGBProfile.empty()) {
            // Poppler closes the handle: a fresh one for each device.
            cmsHPROFILE handle = cmsOpenProfileFromMem(options.deviceRGBProfile.data(),
                                                       static_cast<cmsUInt32Number>(options.deviceRGBProfile.size()));
            if (!handle)
                VYT_THROW("Can't open the DeviceRGB profile");
            device->setDefaultRGBProfile(make_GfxLCMSProfilePtr(handle));
        }
    }
    device->setVectorAntialias(options.antialias);
    // Before startDoc, which builds the font engine with this setting.
    device->setFontAntialias(options.antialias);
    return device;
}

void drawFirstPage(SplashOutputDev& device, PDFDoc& document, const SplashRenderOptions& options)
{
    device.startDoc(&document);
    document.displayPageSlice(&device, 1, options.resolution, options.resolution, 0, options.useMediaBox,
                              options.crop, false, options.sliceX, options.sliceY, options.sliceWidth,
                              options.sliceHeight);
}

SplashPageBitmap viewOf(SplashBitmap* bitmap)
{
    if (!bitmap || !bitmap->getDataPtr())
        VYT_THROW("Can't build Splash bitmap");
    SplashPageBitmap result;
    result.width = bitmap->getWidth();
    result.height = bitmap->getHeight();
    result.rowSize = static_cast<std::size_t>(bitmap->getRowSize());
    result.colour = bitmap->getDataPtr();
    result.alpha = bitmap->getAlphaPtr();
    return result;
}

} // namespace

struct SplashRenderer::State {
    DeviceKey key;
    // The device refers to the document it drew last: that document goes
    // only once the device has started another one, or with the device. The
    // document reads its bytes in place, so they go after it.
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<PDFDoc> document;
    std::unique_ptr<SplashOutputDev> device;

    ~State()
    {
        device.reset();
        document.reset();
    }
};

SplashRenderer::SplashRenderer() = default;

SplashRenderer::~SplashRenderer() = default;

void SplashRenderer::Release()
{
    state.reset();
}

SplashPageBitmap SplashRenderer::Render(std::vector<std::uint8_t> pdf, const SplashRenderOptions& options)
{
    VYT_TRY {
        std::unique_ptr<PDFDoc> document = openDocument(pdf);
        LOG_TRACE("Temp PDF loaded");
        DeviceKey key = DeviceKey::of(options);
        if (!state || !(state->key == key)) {
            state.reset();
            auto fresh = std::make_unique<State>();
            fresh->device = makeDevice(options);
            fresh->key = std::move(key);
            state = std::move(fresh);
        }
        try {
            drawFirstPage(*state->device, *document, options);
        } catch (...) {
            // The device may refer to either document now.
            state.reset();
            throw;
        }
        state->document = std::move(document);
        state->bytes.swap(pdf);
        return viewOf(state->device->getBitmap());
    }
    VYT_CATCH
}

// ---- PostScript output ----

namespace {

// Poppler's PostScript device writes a path of one subpath and five points
// as a rectangle when the points line up as one, without asking whether some
// of them are Bezier control points: a closed arc with upright ends (half a
// circle drawn as one curve) came out as the box of its control points. Such
// a path goes on with each curve cut in two halves that make the same curve,
// a path the device never takes for a rectangle.
class PostScriptDevice : public PSOutputDev {
public:
    using PSOutputDev::PSOutputDev;

    void stroke(GfxState* state) override {
        withCurvesCut(state, [&] { PSOutputDev::stroke(state); });
    }
    void fill(GfxState* state) override {
        withCurvesCut(state, [&] { PSOutputDev::fill(state); });
    }
    void eoFill(GfxState* state) override {
        withCurvesCut(state, [&] { PSOutputDev::eoFill(state); });
    }
    void clip(GfxState* state) override {
        withCurvesCut(state, [&] { PSOutputDev::clip(state); });
    }
    void eoClip(GfxState* state) override {
        withCurvesCut(state, [&] { PSOutputDev::eoClip(state); });
    }
    void clipToStrokePath(GfxState* state) override {
        withCurvesCut(state, [&] { PSOutputDev::clipToStrokePath(state); });
    }
    // A shading the device would paint flat in places goes back to the
    // interpreter (false), which paints it in narrow bands of its colours.
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override {
        double x0, y0, x1, y1;
        shading->getCoords(&x0, &y0, &x1, &y1);
        if (wouldPaintFlat(*shading, {axialRange(*state, *shading, x0, y0, x1, y1), {tMin, tMax}, {0, 1}}))
            return false;
        return PSOutputDev::axialShadedFill(state, shading, tMin, tMax);
    }
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin, double sMax) override {
        if (wouldPaintFlat(*shading, {{sMin, sMax}, {0, 1}}))
            return false;
        return PSOutputDev::radialShadedFill(state, shading, sMin, sMax);
    }

private:
    // The device writes an axial or radial shading as a procedure that
    // halves the range of the shading's parameter, always once and then
    // while the colours at the two ends of a piece differ by more than
    // 0.004 in a component, to eight halvings, and paints each piece in the
    // colour of its middle. A colour that leaves and comes back inside a
    // piece whose ends agree (a gradient that repeats, one colour on both
    // sides of another) is painted flat: the same halving is followed here,
    // with the colour inside each piece that ends early looked at.
    struct Range {
        double from;
        double to;
    };

    static double colourDifference(const GfxColor& a, const GfxColor& b, int components) {
        double largest = 0;
        for (int i = 0; i < components; ++i)
            largest = std::max(largest, std::abs(colToDbl(a.c[i]) - colToDbl(b.c[i])));
        return largest;
    }

    static bool paintsFlat(GfxUnivariateShading& shading, int components, double a, double b, int depth) {
        const double t0 = shading.getDomain0();
        const double t1 = shading.getDomain1();
        auto colourAt = [&](double s, GfxColor& colour) {
            const double clamped = std::min(1.0, std::max(0.0, s));
            shading.getColor(t0 + clamped * (t1 - t0), &colour);
        };
        if (depth == 8)
            return false;
        GfxColor first = {}, last = {};
        colourAt(a, first);
        colourAt(b, last);
        if (depth == 0 || colourDifference(first, last, components) > 0.004) {
            const double middle = (a + b) / 2;
            return paintsFlat(shading, components, a, middle, depth + 1) ||
                   paintsFlat(shading, components, middle, b, depth + 1);
        }
        GfxColor painted = {}, inside = {};
        colourAt((a + b) / 2, painted);
        const int samples = 16;
        for (int i = 1; i < samples; ++i) {
            colourAt(a + (b - a) * i / samples, inside);
            if (colourDifference(inside, painted, components) > 0.02)
                return true;
        }
        return false;
    }

    // Tried over each range the device may take: it works out its own from
    // the clip, which the interpreter's and the whole parameter range stand
    // in for where it is not known here.
    static bool wouldPaintFlat(GfxUnivariateShading& shading, const std::vector<Range>& ranges) {
        const int components = shading.getColorSpace()->getNComps();
        if (components < 1 || components > gfxColorMaxComps)
            return false;
        for (const Range& range : ranges)
            if (std::isfinite(range.from) && std::isfinite(range.to) && range.from < range.to &&
                paintsFlat(shading, components, range.from, range.to, 0))
                return true;
        return false;
    }

    // The parameter range over the clip's corners, as the device takes it:
    // beyond 0 and 1 only where the shading extends.
    static Range axialRange(const GfxState& state, const GfxAxialShading& shading, double x0, double y0, double x1,
                            double y1) {
        double xMin, yMin, xMax, yMax;
        state.getUserClipBBox(&xMin, &yMin, &xMax, &yMax);
        const double dx = x1 - x0, dy = y1 - y0;
        const double length = dx * dx + dy * dy;
        if (length <= 0)
            return {0, 1};
        Range range{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
        for (double x : {xMin, xMax})
            for (double y : {yMin, yMax}) {
                const double s = ((x - x0) * dx + (y - y0) * dy) / length;
                range.from = std::min(range.from, s);
                range.to = std::max(range.to, s);
            }
        if (range.from < 0 && !shading.getExtend0())
            range.from = 0;
        if (range.to > 1 && !shading.getExtend1())
            range.to = 1;
        return range;
    }

    static bool mayPassForRectangle(const GfxPath& path) {
        if (path.getNumSubpaths() != 1)
            return false;
        const GfxSubpath& subpath = *path.getSubpath(0);
        if (subpath.getNumPoints() > 5)
            return false;
        for (int i = 0; i < subpath.getNumPoints(); ++i)
            if (subpath.getCurve(i))
                return true;
        return false;
    }

    static GfxPath* withHalvedCurves(const GfxSubpath& subpath) {
        auto* path = new GfxPath();
        path->moveTo(subpath.getX(0), subpath.getY(0));
        const int count = subpath.getNumPoints();
        for (int i = 1; i < count;) {
            if (subpath.getCurve(i) && i + 2 < count) {
                const double x0 = subpath.getX(i - 1), y0 = subpath.getY(i - 1);
                const double x1 = subpath.getX(i), y1 = subpath.getY(i);
                const double x2 = subpath.getX(i + 1), y2 = subpath.getY(i + 1);
                const double x3 = subpath.getX(i + 2), y3 = subpath.getY(i + 2);
                const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2;
                const double bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
                const double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2;
                const double dx = (ax + bx) / 2, dy = (ay + by) / 2;
                const double ex = (bx + cx) / 2, ey = (by + cy) / 2;
                const double mx = (dx + ex) / 2, my = (dy + ey) / 2;
                path->curveTo(ax, ay, dx, dy, mx, my);
                path->curveTo(ex, ey, cx, cy, x3, y3);
                i += 3;
            } else {
                path->lineTo(subpath.getX(i), subpath.getY(i));
                ++i;
            }
        }
        if (subpath.isClosed())
            path->close();
        return path;
    }

    template <class Draw>
    static void withCurvesCut(GfxState* state, Draw draw) {
        if (!mayPassForRectangle(*state->getPath())) {
            draw();
            return;
        }
        GfxPath* original = state->getPath()->copy();
        state->setPath(withHalvedCurves(*state->getPath()->getSubpath(0)));
        draw();
        state->setPath(original);
    }
};

// An EPS file has the one bounding box of its first page, and readers crop
// the whole file to it: a later page of another crop box or turn would be
// cut or moved, so such pages are refused before anything is written.
void requireOneBox(PDFDoc& document, const std::vector<int>& pages) {
    if (pages.size() < 2)
        return;
    const auto differs = [&](int page) {
        Page* first = document.getPage(pages.front());
        Page* other = document.getPage(page);
        if (!first || !other)
            return true;
        const PDFRectangle* a = first->getCropBox();
        const PDFRectangle* b = other->getCropBox();
        return a->x1 != b->x1 || a->y1 != b->y1 || a->x2 != b->x2 || a->y2 != b->y2 ||
               first->getRotate() != other->getRotate();
    };
    for (int page : pages)
        if (differs(page))
            VYT_THROW("An EPS file has one bounding box: page %d differs from page %d in its box or turn; save "
                      "the pages one by one, or as PostScript",
                      page, pages.front());
}

} // namespace

void WritePostScript(const std::string& pdfPath, const std::string& outputPath, const std::vector<int>& pages,
                     bool eps)
{
    VYT_TRY {
        std::unique_ptr<PDFDoc> document = openDocument(pdfPath);
        if (eps)
            requireOneBox(*document, pages);
        SwitchOverprintPreviewOn();
        // The device writes through our file, which keeps the first write
        // error: poppler itself checks none of its writes nor the close.
        std::unique_ptr<CommonUtils::OutputFile> output;
        try {
            output = std::make_unique<CommonUtils::OutputFile>(outputPath);
        } catch (const std::exception&) {
            VYT_THROW("Can't open output file for writing");
        }
        const FoFiOutputFunc write = [](void* stream, const char* data, size_t size) {
            static_cast<CommonUtils::OutputFile*>(stream)->Write(data, size);
        };
        // The device finishes the file when it is destroyed, before the
        // document goes.
        auto device = std::make_unique<PostScriptDevice>(write, output.get(), nullptr, document.get(), pages,
                                                    eps ? psModeEPS : psModePS, -1, -1, false, true, 0, 0, 0, 0,
                                                    psRasterizeWhenNeeded, false, nullptr, nullptr, psLevel3);
        if (!device->isOk())
            VYT_THROW("Can't open output file for writing");
        device->setOverprintPreview(true);
        device->setEmbedType1(true);
        device->setEmbedTrueType(true);
        device->setEmbedCIDPostScript(true);
        device->setEmbedCIDTrueType(true);
        device->setFontPassthrough(true);
        device->setOptimizeColorSpace(false);
        device->setUseBinary(false);
        device->setEnableFlate(true);
        device->setRasterAntialias(false);
        for (int page : pages) {
            // After a failed write nothing more reaches the file.
            if (output->Failed())
                break;
            // The device sized the page by its crop box: the page is drawn
            // in that box, clipped to it, not its media box shrunk to fit.
            document->displayPage(device.get(), page, 72.0, 72.0, 0, false, true, true);
        }
        device.reset();
        output->Close();
    }
    VYT_CATCH
}

} // namespace PopplerAdapter
} // namespace ZRN
