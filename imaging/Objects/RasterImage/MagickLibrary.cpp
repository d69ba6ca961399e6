/*
 * Starts the image library and moves pixels into and out of its images. Initialize must come
 * first, as neither of the other methods calls it. ReadSamples builds a core image row by row and
 * hands it to the caller's image; Write encodes such an image into an open file, directly or by
 * way of memory. The core objects lie in owning pointers, so a throw on the way frees them.
 */
#include "imaging/Objects/RasterImage/MagickLibrary.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/System/ResourceFolder.h"

#include <Magick++.h>
#include <boost/filesystem.hpp>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace ZRN {

namespace {

using MagickCore::Quantum;

// The library's scaling of an 8-bit sample to its quantum (x 257 at 16 bits).
inline Quantum quantumOf(uint8_t value) {
    // The division is exact at 16 bits (65535 / 255 = 257), so 255 lands on QuantumRange itself
    // and 128 becomes 32896.
    return static_cast<Quantum>(value * (QuantumRange / 255));
}

struct ExceptionDeleter {
    void operator()(MagickCore::ExceptionInfo* exception) const { MagickCore::DestroyExceptionInfo(exception); }
};

struct ImageInfoDeleter {
    void operator()(MagickCore::ImageInfo* info) const { MagickCore::DestroyImageInfo(info); }
};

struct ImageDeleter {
    void operator()(MagickCore::Image* image) const { MagickCore::DestroyImage(image); }
};

} // namespace

std::string MagickLibrary::PolicyDirectory() {
    return CommonUtils::ResourceFolder::Get() + "/ImageMagick";
}

void MagickLibrary::Initialize() {
    // The language runs a local static's initialiser under a lock: threads arriving together wait
    // for the first, and if the lambda throws, the next call tries again.
    static const bool done = [] {
        boost::system::error_code error;
        boost::filesystem::path folder = boost::filesystem::absolute(PolicyDirectory());
        if (boost::filesystem::exists(folder / "policy.xml", error)) {
            // Set before the library starts, which is when it looks for its configuration; the
            // path is absolute, so a later change of working directory does not matter.
            setenv("MAGICK_CONFIGURE_PATH", folder.string().c_str(), 1);
        } else if (CommonUtils::Log::IsInitialized()) {
            LOG_WARNING("No image library policy in '%s': the system limits apply", folder.string().c_str());
        }
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    (void)done;
}

// For the three direct maps the new image replaces the caller's only after the last row, so a
// failure leaves `image` as it was. `samples` must hold width x height x map.size() packed bytes:
// 2 x 2 pixels of "RGBA" take 16.
void MagickLibrary::ReadSamples(Magick::Image& image, size_t width, size_t height, const std::string& map,
                                const uint8_t* samples) {
    VYT_TRY {
        const bool rgb = map == "RGB";
        const bool rgba = map == "RGBA";
        const bool cmyk = map == "CMYK";
        if (!rgb && !rgba && !cmyk) {
            image.read(width, height, map, Magick::CharPixel, samples);
            return;
        }
        std::unique_ptr<MagickCore::ExceptionInfo, ExceptionDeleter> exception(MagickCore::AcquireExceptionInfo());
        std::unique_ptr<MagickCore::Image, ImageDeleter> core(MagickCore::AcquireImage(nullptr));
        if (!exception || !core)
            throw std::bad_alloc();
        core->depth = 8;
        core->matte = rgba ? MagickCore::MagickTrue : MagickCore::MagickFalse;
        if (cmyk)
            core->colorspace = MagickCore::CMYKColorspace;
        if (MagickCore::SetImageExtent(core.get(), width, height) == MagickCore::MagickFalse) {
            // Throws when the image's own record holds the reason; the next line covers a failure
            // that left none.
            Magick::throwException(&core->exception);
            VYT_THROW("No room for an image of %zu x %zu pixels", width, height);
        }
        // Row by row, so that a cache not in memory needs a row of room only;
        // one in memory hands out its own rows.
        const uint8_t* p = samples;
        for (size_t y = 0; y < height; ++y) {
            // A queued row comes with undefined pixels, unlike one that is fetched, so each field
            // has to be written below.
            MagickCore::PixelPacket* q =
                MagickCore::QueueAuthenticPixels(core.get(), 0, static_cast<ssize_t>(y), width, 1, exception.get());
            // A pixel packet has no field for K. It goes into the index queue, which belongs to
            // the row just queued and is therefore asked for after it.
            MagickCore::IndexPacket* black = cmyk ? MagickCore::GetAuthenticIndexQueue(core.get()) : nullptr;
            // Leaving early keeps `p` short of the end, which the test after the loop turns into
            // an exception if the library recorded none.
            if (!q || (cmyk && !black))
                break;
            if (rgb) {
                for (size_t x = 0; x < width; ++x, ++q, p += 3) {
                    q->red = quantumOf(p[0]);
                    q->green = quantumOf(p[1]);
                    q->blue = quantumOf(p[2]);
                    q->opacity = OpaqueOpacity;
                }
            } else if (rgba) {
                for (size_t x = 0; x < width; ++x, ++q, p += 4) {
                    q->red = quantumOf(p[0]);
                    q->green = quantumOf(p[1]);
                    q->blue = quantumOf(p[2]);
                    // The library stores opacity, the reverse of alpha: alpha 255 gives 0
                    // (opaque), alpha 0 gives QuantumRange.
                    q->opacity = static_cast<Quantum>(QuantumRange - quantumOf(p[3]));
                }
            } else {
                for (size_t x = 0; x < width; ++x, ++q, p += 4) {
                    q->red = quantumOf(p[0]);
                    q->green = quantumOf(p[1]);
                    q->blue = quantumOf(p[2]);
                    q->opacity = OpaqueOpacity;
                    black[x] = quantumOf(p[3]);
                }
            }
            if (MagickCore::SyncAuthenticPixels(core.get(), exception.get()) == MagickCore::MagickFalse)
                break;
        }
        Magick::throwException(exception.get());
        if (p != samples + width * height * map.size())
            VYT_THROW("Can't store the pixels of an image of %zu x %zu pixels", width, height);
        image.replaceImage(core.release());
    }
    VYT_CATCH
}

// On the direct path the name is only a format prefix, such as "PNG:", because the open file takes
// the place of a named one. What WriteImage has to report is read from the image's exception
// record and thrown last.
void MagickLibrary::Write(Magick::Image& image, const std::string& format, std::FILE* file) {
    VYT_TRY {
        if (!file)
            VYT_THROW("No file to write the image to");
        image.magick(format);
        std::unique_ptr<MagickCore::ExceptionInfo, ExceptionDeleter> exception(MagickCore::AcquireExceptionInfo());
        if (!exception)
            throw std::bad_alloc();
        const MagickCore::MagickInfo* coder = MagickCore::GetMagickInfo(format.c_str(), exception.get());
        // The library takes a stream that cannot seek (a pipe) through a
        // temporary file of its own, which needs the target's name.
        const bool seekable = std::fseek(file, 0, SEEK_CUR) == 0;
        if (!seekable || !coder || MagickCore::GetMagickBlobSupport(coder) == MagickCore::MagickFalse) {
            Magick::Blob blob;
            // Holds a warning back until the bytes are out. An error is not caught here, so it
            // leaves before anything is written.
            std::exception_ptr warning;
            try {
                image.write(&blob, format);
            } catch (const Magick::Warning&) {
                warning = std::current_exception();
            }
            if (blob.length() > 0)
                std::fwrite(blob.data(), 1, blob.length(), file);
            if (warning)
                std::rethrow_exception(warning);
            return;
        }
        // As the library's own encoding into memory sets it up, with the
        // file in place of the memory: no copy of the whole encoded image
        // that grows as it is written.
        image.modifyImage();
        std::unique_ptr<MagickCore::ImageInfo, ImageInfoDeleter> info(MagickCore::CloneImageInfo(image.constImageInfo()));
        if (!info)
            throw std::bad_alloc();
        info->adjoin = MagickCore::MagickFalse;
        MagickCore::SetImageInfoFile(info.get(), file);
        MagickCore::Image* core = image.image();
        MagickCore::FormatLocaleString(core->filename, MaxTextExtent, "%s:", format.c_str());
        std::strncpy(info->filename, core->filename, MaxTextExtent - 1);
        info->filename[MaxTextExtent - 1] = '\0';
        MagickCore::WriteImage(info.get(), core);
        Magick::throwException(&core->exception, image.quiet());
    }
    VYT_CATCH
}

} // namespace ZRN
