#include "PopplerAdapter.h"

#include <GfxState.h>
#include <GlobalParams.h>

#include <lcms2.h>

#include <memory>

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

} // namespace PopplerAdapter
} // namespace ZRN
