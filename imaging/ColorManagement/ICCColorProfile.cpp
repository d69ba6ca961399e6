/*
 * Keeps an ICC profile as source bytes, a Little CMS handle, or both, and gets the handle from the
 * bytes on demand. A profile made from a data source stays unopened until its handle, name, colour
 * space or identifier is asked for; opening first reduces the source to decoded bytes in memory. A
 * profile made from a handle has no bytes, so cloning and identification take a separate path for
 * it. The destructor closes the handle, so a handle must belong to one profile only.
 */
#include "imaging/ColorManagement/ICCColorProfile.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <limits>
#include <vector>

namespace ZRN {

ICCColorProfile::ICCColorProfile(std::shared_ptr<PDF::DataSource> data) : m_data(std::move(data)) {}

ICCColorProfile::ICCColorProfile(cmsHPROFILE handle) : m_handle(handle) {}

ICCColorProfile::~ICCColorProfile() {
    // A profile that was never used, or whose bytes were refused, has no handle to close.
    if (m_handle)
        cmsCloseProfile(m_handle);
}

std::shared_ptr<ICCColorProfile> ICCColorProfile::Create(const std::shared_ptr<PDF::DataSource>& data) {
    VYT_TRY {
        return std::make_shared<ICCColorProfile>(data);
    }
    VYT_CATCH
}

std::shared_ptr<ICCColorProfile> ICCColorProfile::Create(cmsHPROFILE handle) {
    VYT_TRY {
        return std::make_shared<ICCColorProfile>(handle);
    }
    VYT_CATCH
}

std::shared_ptr<ICCColorProfile> ICCColorProfile::CreateLab() {
    VYT_TRY {
        cmsHPROFILE handle = cmsCreateLab4Profile(nullptr);
        if (!handle)
            VYT_THROW("Can't open ICC profile");
        return Create(handle);
    }
    VYT_CATCH
}

cmsHPROFILE ICCColorProfile::GetHandle() {
    VYT_TRY {
        return m_handle ? m_handle : open();
    }
    VYT_CATCH
}

cmsHPROFILE ICCColorProfile::open() {
    VYT_TRY {
        if (!m_data)
            VYT_THROW("Can't open ICC profile");
        // Bytes still carrying their filters (a PDF stream, a file) are
        // decoded once and kept in memory; a memory source whose filters are
        // still to be applied already holds the plain bytes.
        std::shared_ptr<PDF::MemoryDataSource> memory = PDF::ObjectCast<PDF::MemoryDataSource>(m_data);
        if (!memory || m_data->IsFullyEncoded()) {
            std::shared_ptr<PDF::MemoryDataSource> decoded = PDF::MemoryDataSource::Create();
            PDF::DataSourceDecoder().Decode(m_data, decoded);
            // Replacing the source also lets CalcGlobalResourceID cast it to a memory source and
            // hash the plain bytes. A clone that already shares the old source keeps its own
            // pointer and decodes for itself.
            m_data = decoded;
            memory = decoded;
        }
        const std::vector<uint8_t>& bytes = memory->GetData();
        if (bytes.empty() || bytes.size() > std::numeric_limits<cmsUInt32Number>::max())
            VYT_THROW("Can't open ICC profile");
        m_handle = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
        if (!m_handle)
            VYT_THROW("Can't open ICC profile");
        return m_handle;
    }
    VYT_CATCH
}

std::string ICCColorProfile::GetName() {
    VYT_TRY {
        if (m_name.empty()) {
            // Longer text is cut to the buffer. An empty result is not remembered as an answer:
            // the next call finds m_name empty and asks Little CMS again.
            char buffer[1024] = {};
            cmsGetProfileInfoASCII(GetHandle(), cmsInfoModel, cmsNoLanguage, cmsNoCountry, buffer, sizeof buffer);
            buffer[sizeof buffer - 1] = '\0';
            m_name = buffer;
        }
        return m_name;
    }
    VYT_CATCH
}

cmsColorSpaceSignature ICCColorProfile::GetColorSpaceSignature() {
    VYT_TRY {
        return cmsGetColorSpace(GetHandle());
    }
    VYT_CATCH
}

int ICCColorProfile::GetColorSpaceComponentsNumber() {
    VYT_TRY {
        switch (GetColorSpaceSignature()) {
        case cmsSigCmykData: return 4;
        case cmsSigGrayData: return 1;
        case cmsSigLabData: return 3;
        case cmsSigRgbData: return 3;
        default: return 0;
        }
    }
    VYT_CATCH
}

void ICCColorProfile::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(static_cast<Object&>(*this));
    }
    VYT_CATCH
}

// A profile with only a handle is saved to memory and opened again. The first save, with a null
// buffer, yields the size and the second fills the vector. The vector may go away when the call
// ends, because Little CMS keeps its own copy of memory it opens for reading.
std::shared_ptr<BaseObject> ICCColorProfile::Clone(bool share) const {
    VYT_TRY {
        if (m_data) {
            // After the first use m_data holds decoded bytes, so a later clone starts from those;
            // an earlier one gets the source as it was given and decodes it when opened.
            std::shared_ptr<PDF::DataSource> data =
                share ? m_data : PDF::ObjectCast<PDF::DataSource>(m_data->Copy());
            return Create(data);
        }
        // A profile without bytes gets a handle of its own, so that each
        // profile closes only what it opened.
        if (!m_handle)
            return CreateLab();
        cmsUInt32Number size = 0;
        if (!cmsSaveProfileToMem(m_handle, nullptr, &size) || size == 0)
            VYT_THROW("Can't open ICC profile");
        std::vector<uint8_t> bytes(size);
        if (!cmsSaveProfileToMem(m_handle, bytes.data(), &size))
            VYT_THROW("Can't open ICC profile");
        cmsHPROFILE handle = cmsOpenProfileFromMem(bytes.data(), size);
        if (!handle)
            VYT_THROW("Can't open ICC profile");
        return Create(handle);
    }
    VYT_CATCH
}

void ICCColorProfile::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        if (m_data) {
            // Opening leaves the decoded bytes in memory.
            GetHandle();
            // The cast holds because GetHandle either threw or left a memory source in m_data, the
            // given one or its decoded replacement.
            const std::vector<uint8_t>& bytes = PDF::ObjectCast<PDF::MemoryDataSource>(m_data)->GetData();
            md5.updateAll(bytes.data(), bytes.size());
        } else {
            md5.update("Lab", 3);
        }
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
