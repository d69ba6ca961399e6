#include "PopplerAdapter.h"

#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <PSOutputDev.h>
#include <goo/GooString.h>

#include <lcms2.h>

#include <memory>

#include "common/Exception.h"
#include "common/Log/Log.h"

namespace ZRN {
namespace PopplerAdapter {

namespace {

bool overprintPreview = false;

GfxLCMSProfilePtr& displayProfile()
{
    static GfxLCMSProfilePtr profile;
    return profile;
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
    cmsHPROFILE handle = cmsOpenProfileFromMem(iccProfile.data(),
                                               static_cast<cmsUInt32Number>(iccProfile.size()));
    if (!handle)
        return false;
    displayProfile() = make_GfxLCMSProfilePtr(handle);
    return true;
}

bool HasDisplayProfile()
{
    return static_cast<bool>(displayProfile());
}

// ---- PostScript output ----

void WritePostScript(const std::string& pdfPath, const std::string& outputPath, const std::vector<int>& pages,
                     bool eps)
{
    VYT_TRY {
        EnsureGlobalParams();
        auto document = std::make_unique<PDFDoc>(std::make_unique<GooString>(pdfPath));
        if (!document->isOk()) {
            LOG_ERROR("Can't open PDF document [%s] [%p] with Poppler", pdfPath.c_str(),
                      static_cast<void*>(document.get()));
            VYT_THROW("Can't open PDF document with Poppler");
        }
        SwitchOverprintPreviewOn();
        // The device finishes the file when it is destroyed, before the
        // document goes.
        auto device = std::make_unique<PSOutputDev>(outputPath.c_str(), document.get(), nullptr, pages,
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
        for (int page : pages)
            document->displayPage(device.get(), page, 72.0, 72.0, 0, true, false, true);
        device.reset();
    }
    VYT_CATCH
}

} // namespace PopplerAdapter
} // namespace ZRN
