#include "imaging/Processor/PageRasterizer.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"
#include "imaging/Objects/RasterImage/RasterImageDescriptor.h"
#include "imaging/Processor/PopplerAdapter.h"
#include "imaging/Processor/ResolveContext.h"
#include "imaging/Processor/Resolver.h"
#include "pdf/BaseTypes/MemoryStreamBuffer.h"
#include "pdf/Document/Document.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <lcms2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

namespace ZRN {

namespace {

std::vector<std::uint8_t> profileBytes(ICCColorProfile& profile) {
    std::vector<std::uint8_t> bytes;
    cmsUInt32Number size = 0;
    cmsHPROFILE handle = profile.GetHandle();
    if (!cmsSaveProfileToMem(handle, nullptr, &size) || size == 0)
        return bytes;
    bytes.resize(size);
    if (!cmsSaveProfileToMem(handle, bytes.data(), &size))
        bytes.clear();
    return bytes;
}

// The bytes of the named default space's profile; empty when that space is
// not ICC-based. Every rendering asks for them, mostly of the same profiles:
// the last few are kept while their profiles live.
std::vector<std::uint8_t> defaultProfileBytes(ColorManager& manager, const char* name) {
    auto icc = std::dynamic_pointer_cast<ICCBasedColorSpace>(manager.GetColorSpace(name, true));
    if (!icc || !icc->GetProfile())
        return {};
    struct Known {
        std::weak_ptr<ICCColorProfile> profile;
        std::vector<std::uint8_t> bytes;
    };
    static std::vector<Known> known;
    const std::shared_ptr<ICCColorProfile>& profile = icc->GetProfile();
    known.erase(std::remove_if(known.begin(), known.end(), [](const Known& k) { return k.profile.expired(); }),
                known.end());
    for (const Known& k : known)
        if (k.profile.lock() == profile)
            return k.bytes;
    if (known.size() >= 4)
        known.erase(known.begin());
    known.push_back({profile, profileBytes(*profile)});
    return known.back().bytes;
}

// The manager of a new design falls back to the rasterizer's, which it holds
// weakly: the rasterizer's manager must be held by a shared pointer.
std::shared_ptr<ColorManager> sharedManager(ColorManager* manager) {
    std::shared_ptr<BaseObject> owner = manager ? manager->weak_from_this().lock() : nullptr;
    if (!owner)
        VYT_THROW("Null color manager");
    return std::static_pointer_cast<ColorManager>(owner);
}

} // namespace

PageRasterizer::PageRasterizer(ColorManager* colorManager) : colorManager(colorManager) {}

PageRasterizer::~PageRasterizer() = default;

void PageRasterizer::SetTransparent(bool value) {
    transparent = generateRGB && value;
}

void PageRasterizer::SetGenerateRGB(bool value) {
    generateRGB = value;
    if (!value)
        transparent = false;
}

bool PageRasterizer::setUpDisplayProfile() {
    VYT_TRY {
        const std::vector<std::uint8_t> bytes =
            defaultProfileBytes(*colorManager, generateRGB ? "DefaultRGB" : "DefaultCMYK");
        if (bytes.empty())
            return false;
        LOG_TRACE("SETUP POPPLER DISPLAY PROFILE");
        // Poppler closes the handle it is given: it gets its own copy.
        if (PopplerAdapter::SetDisplayProfile(bytes))
            return true;
        LOG_WARNING("Poppler keeps its display profile: the default profile cannot be reopened");
        return false;
    }
    VYT_CATCH
}

PageRasterizer::Rendering PageRasterizer::Render(Design& design, DesignPage& page, bool resolveFirst) {
    return render(design, page, resolveFirst, nullptr);
}

PageRasterizer::Rendering PageRasterizer::render(Design& design, DesignPage& page, bool resolveFirst,
                                                 std::vector<std::uint8_t>* samples) {
    VYT_TRY {
        if (!colorManager)
            VYT_THROW("Null color manager");
        LOG_TRACE("Begin page rasterization");
        if (resolveFirst) {
            ResolveContext context;
            Resolver resolver(&context);
            design.Apply(resolver);
        }
        // Checked before export, which would fail on it with its own words.
        const std::shared_ptr<DesignPageLayout> layout = page.GetLayout();
        if (!layout)
            VYT_THROW("Null page shape");

        // The page's PDF stays in memory: poppler reads it from there, so no
        // file is written, read back and removed for each rendering.
        std::vector<std::uint8_t> pdf;
        {
            ConverterToPDFNew::DesignConverter converter(outputType);
            // An empty page still renders as blank paper.
            converter.GetContext().keepEmptyPages = true;
            std::shared_ptr<PDF::Document> document = converter.ConvertSinglePage(design, page);
            if (!document)
                VYT_THROW("Can't write temp file for rasterization");
            LOG_TRACE("Temp PDF document built");
            document->SetCreator(icu::UnicodeString::fromUTF8("Tovarn Brivel (alpha)"));
            document->SetTitle(icu::UnicodeString::fromUTF8("Rasterized page"));
            PDF::MemoryStreamBuffer buffer;
            std::ostream stream(&buffer);
            PDF::DocumentGenerator(stream).Generate(document);
            buffer.Swap(pdf);
            LOG_TRACE("Temp PDF written");
        }
        if (pdf.empty())
            VYT_THROW("Can't write temp file for rasterization");

        PopplerAdapter::EnsureGlobalParams();
        const bool managed = setUpDisplayProfile();
        LOG_TRACE("Do rasterize page (%zu bytes of PDF) LCMS ver %i", pdf.size(), 2070);

        Rect rect = layout->GetCropBox();
        const bool cropUsed = !ignoreCrop && !rect.IsEmpty();
        if (!cropUsed)
            rect = layout->GetBox(box);

        float resolution = dpi;
        const float side = std::max(rect.Width(), rect.Height());
        if (side > maxSide)
            resolution *= maxSide / side;

        PopplerAdapter::SplashRenderOptions options;
        options.rgb = generateRGB;
        if (!generateRGB) {
            PopplerAdapter::SwitchOverprintPreviewOn();
            options.rowPad = 4;
            options.reverseVideo = true;
            options.paperByte = 0;
            // DeviceRGB goes to CMYK as the colour manager and Ghostscript
            // take it, through the default RGB profile; poppler's plain
            // formulas land saturated colours on other hues.
            if (managed)
                options.deviceRGBProfile = defaultProfileBytes(*colorManager, "DefaultRGB");
        } else if (transparent) {
            options.rowPad = 4;
            options.hasPaper = false;
        }
        options.antialias = antialias;
        options.resolution = resolution;
        options.useMediaBox = !cropUsed;
        options.crop = cropUsed;
        if (!cropUsed) {
            // The media box is drawn: the slice starts at the chosen box's
            // top-left corner inside it, so that box's own area is rendered.
            const Rect media = layout->GetMediaBox();
            options.sliceX = static_cast<int>((std::min(rect.x0, rect.x1) - std::min(media.x0, media.x1)) *
                                                  resolution / 72.0f + 0.5f);
            options.sliceY = static_cast<int>((std::max(media.y0, media.y1) - std::max(rect.y0, rect.y1)) *
                                                  resolution / 72.0f + 0.5f);
        }
        options.sliceWidth = static_cast<int>(rect.Width() * resolution / 72.0f + 0.5f);
        options.sliceHeight = static_cast<int>(rect.Height() * resolution / 72.0f + 0.5f);

        const int components = generateRGB ? 3 : 4;
        RasterImageDescriptor descriptor;
        descriptor.width = options.sliceWidth;
        descriptor.height = options.sliceHeight;
        descriptor.bitsPerComponent = 8;
        descriptor.colorSpace = colorManager->GetColorSpace(generateRGB ? "DeviceRGB" : "DeviceCMYK", true);
        if (!descriptor.colorSpace)
            VYT_THROW("Can't find color space %s", generateRGB ? "DeviceRGB" : "DeviceCMYK");
        if (options.sliceWidth <= 0 || options.sliceHeight <= 0)
            VYT_THROW("Can't build Splash bitmap");
        // Refused before poppler allocates a bitmap that large.
        descriptor.GetCheckedDataSize(true);
        if (samples)
            samples->reserve(static_cast<std::size_t>(options.sliceWidth) * options.sliceHeight * components);

        const PopplerAdapter::SplashPageBitmap bitmap = renderer.Render(std::move(pdf), options);
        if (bitmap.width <= 0 || bitmap.height <= 0)
            VYT_THROW("Can't build Splash bitmap");
        LOG_TRACE("Page rasterized");

        Rendering rendering;
        rendering.width = bitmap.width;
        rendering.height = bitmap.height;
        rendering.rowSize = bitmap.rowSize;
        rendering.components = components;
        rendering.resolution = resolution;
        rendering.samples = bitmap.colour;
        rendering.alpha = bitmap.alpha;
        return rendering;
    }
    VYT_CATCH
}

std::shared_ptr<RasterImage> PageRasterizer::Rasterize(Design& design, DesignPage& page, bool resolveFirst) {
    VYT_TRY {
        // The image's samples take their room before poppler's bitmap: the
        // bitmap, freed once copied, then leaves room the save reuses instead
        // of a hole below the image (one bitmap less at the peak).
        std::vector<std::uint8_t> samples;
        const Rendering bitmap = render(design, page, resolveFirst, &samples);
        RasterImageDescriptor descriptor;
        descriptor.width = bitmap.width;
        descriptor.height = bitmap.height;
        descriptor.bitsPerComponent = 8;
        descriptor.colorSpace = colorManager->GetColorSpace(generateRGB ? "DeviceRGB" : "DeviceCMYK", true);
        descriptor.xResolution = descriptor.yResolution = static_cast<int32_t>(bitmap.resolution);
        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        RasterImageAccessor accessor(*image, *colorManager);

        // Rows packed one after another, copied once, never cleared first.
        const size_t packedRow = static_cast<size_t>(bitmap.components) * bitmap.width;
        const size_t pixels = static_cast<size_t>(bitmap.width) * bitmap.height;
        samples.clear();
        for (int y = 0; y < bitmap.height; ++y) {
            const std::uint8_t* row = bitmap.samples + bitmap.rowSize * y;
            samples.insert(samples.end(), row, row + packedRow);
        }
        image->SetData(RasterImage::CreateSampleData(samples));

        if (transparent) {
            LOG_TRACE("Result image transparency allowed");
            if (bitmap.alpha) {
                LOG_TRACE("Result image transparency channel presents");
                const std::uint8_t* end = bitmap.alpha + pixels;
                if (std::find_if(bitmap.alpha, end, [](std::uint8_t a) { return a != 0xFF; }) != end) {
                    LOG_TRACE("Result image transparency channel really exists");
                    accessor.ReadRaster("A", bitmap.alpha, pixels);
                }
            }
        }
        // The image holds its own copy: poppler's bitmap goes now, as it
        // did when each rendering had a device of its own.
        renderer.Release();
        LOG_TRACE("Result image created");
        return image;
    }
    VYT_CATCH
}

std::shared_ptr<RasterImage> PageRasterizer::RasterizeGroup(DesignGroup& group) {
    VYT_TRY {
        std::shared_ptr<Design> design = Design::Create();
        design->SetColorManager(ColorManager::Create(sharedManager(colorManager)));
        design->SetFontManager(FontManager::Create());
        std::shared_ptr<DesignPage> page = DesignPage::Create(design.get());
        std::shared_ptr<DefaultDesignPageLayout> layout = DefaultDesignPageLayout::Create(page.get());
        layout->SetMediaBox(group.GetBoundingBox());
        page->SetLayout(layout);
        page->GetGroup()->AddObject(std::static_pointer_cast<DesignGroup>(group.shared_from_this()));
        design->AddPage(page);
        return Rasterize(*design, *page, true);
    }
    VYT_CATCH
}

} // namespace ZRN
