#pragma once

#include "imaging/Objects/Object.h"

#include <lcms2.h>

#include <memory>
#include <string>

namespace PDF {
class DataSource;
}

namespace ZRN {

// An ICC profile: its bytes as a PDF data source, and the Little CMS handle
// opened from them on first use. Profiles without bytes (the built-in Lab
// profile, or one made from a handle) exist only inside the colour convertor.
//
// The identifier is the MD5 of the decoded profile bytes, so the same profile
// read from a file, from memory or from a compressed PDF stream is one
// resource; every profile without bytes has the identifier of the text "Lab".
class ICCColorProfile : public Object {
public:
    // Use the creators below; the constructors are public for make_shared.
    explicit ICCColorProfile(std::shared_ptr<PDF::DataSource> data);
    // Takes ownership of the handle.
    explicit ICCColorProfile(cmsHPROFILE handle);
    ~ICCColorProfile() override;

    static std::shared_ptr<ICCColorProfile> Create(const std::shared_ptr<PDF::DataSource>& data);
    // Takes ownership of the handle (closed with the profile).
    static std::shared_ptr<ICCColorProfile> Create(cmsHPROFILE handle);
    // Little CMS's D50 Lab v4 profile.
    static std::shared_ptr<ICCColorProfile> CreateLab();

    // Opens the profile on first use: "Can't open ICC profile" when Little
    // CMS refuses the bytes (the handle stays null and the next call tries
    // again).
    cmsHPROFILE GetHandle();
    // The profile's model text, empty when it has none.
    std::string GetName();
    // 1 for GRAY, 3 for RGB and Lab, 4 for CMYK, 0 for any other data space.
    int GetColorSpaceComponentsNumber();
    // The data colour space's signature (cmsSigLabData, cmsSigRgbData...).
    cmsColorSpaceSignature GetColorSpaceSignature();
    // The profile bytes; once opened, decoded and held in memory. Null for a
    // profile without bytes.
    const std::shared_ptr<PDF::DataSource>& GetData() const { return m_data; }

    // Visited as a plain Object: the visitor has no operation for profiles.
    void Apply(BaseObjectsProcessor& processor) override;
    // share: the copy reads the same data source; otherwise a copy of it.
    // The copy opens its own handle when it is first used.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

protected:
    void CalcGlobalResourceID() override;

private:
    cmsHPROFILE open();

    cmsHPROFILE m_handle = nullptr;
    std::string m_name;
    std::shared_ptr<PDF::DataSource> m_data;
};

} // namespace ZRN
