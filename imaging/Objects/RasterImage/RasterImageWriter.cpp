#include "imaging/Objects/RasterImage/RasterImageWriter.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/File/ReplacingFile.h"
#include "common/Log/Log.h"
#include "imaging/Objects/RasterImage/MagickLibrary.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"

#include <Magick++.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace ZRN {

namespace {

// Writes reach the kernel in pieces of at most this size. With writes of a
// megabyte (a TIFF strip, which the C library hands past its buffer) the
// kernel looks for large runs of free pages for the page cache, which on a
// busy machine took three times the system time of 64 KiB writes.
constexpr size_t kWritePiece = size_t(64) << 10;

// A C stream over a file descriptor that cuts every write into pieces of
// kWritePiece bytes at most; it seeks and closes as a stream of fopen does.
class PieceFile {
public:
    // The stream (null when the file cannot be created, errno set); the
    // object must outlive it.
    std::FILE* Open(const std::string& path) {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return nullptr;
        cookie_io_functions_t functions{};
        functions.write = &PieceFile::write;
        functions.seek = &PieceFile::seek;
        functions.close = &PieceFile::close;
        std::FILE* file = fopencookie(this, "wb", functions);
        if (!file) {
            ::close(m_fd);
            m_fd = -1;
        }
        return file;
    }

private:
    static ssize_t write(void* cookie, const char* data, size_t size) {
        const int fd = static_cast<PieceFile*>(cookie)->m_fd;
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, std::min(size - done, kWritePiece));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // Fewer bytes than asked marks the stream failed.
        return static_cast<ssize_t>(done);
    }
    static int seek(void* cookie, off64_t* offset, int whence) {
        const off64_t position = ::lseek64(static_cast<PieceFile*>(cookie)->m_fd, *offset, whence);
        if (position < 0)
            return -1;
        *offset = position;
        return 0;
    }
    static int close(void* cookie) {
        PieceFile* self = static_cast<PieceFile*>(cookie);
        const int result = ::close(self->m_fd);
        self->m_fd = -1;
        return result;
    }

    int m_fd = -1;
};

} // namespace

RasterImageWriter::RasterImageWriter(RasterImage* image, const ColorManager& colorManager)
    : m_image(image), m_colorManager(colorManager) {}

void RasterImageWriter::checkSettings() const {
    if (m_type != -1 && (m_type < 0 || m_type > Magick::PaletteBilevelMatteType))
        VYT_THROW("Invalid image type %i", m_type);
    if (m_compression != -1 && (m_compression < 0 || m_compression > MagickCore::WebPCompression))
        VYT_THROW("Invalid compression type %i", m_compression);
    if (m_depth != -1 && (m_depth < 1 || m_depth > MAGICKCORE_QUANTUM_DEPTH))
        VYT_THROW("Invalid depth %i", m_depth);
    if (m_quality != -1 && (m_quality < 0 || m_quality > 100))
        VYT_THROW("Invalid quality %i", m_quality);
    if (m_colorSpace != -1 && (m_colorSpace < 0 || m_colorSpace > MagickCore::LinearGRAYColorspace))
        VYT_THROW("Invalid color space %i", m_colorSpace);
}

void RasterImageWriter::Write(const std::string& path) {
    VYT_TRY {
        if (!m_image)
            VYT_THROW("Null image");
        checkSettings();
        MagickLibrary::Initialize();
        std::string format = boost::algorithm::to_upper_copy(CommonUtils::File::GetExtension(path));
        if (format.empty())
            VYT_THROW("No image format in the file name '%s'", path.c_str());
        {
            Magick::CoderInfo coder(format);
            if (!coder.isWritable())
                VYT_THROW("The image format '%s' cannot be written", format.c_str());
        }

        RasterImageProcessor processor(m_colorManager);
        std::shared_ptr<Magick::Image> magick = processor.CreateMagick(*m_image, 0, false);
        if (!magick)
            VYT_THROW("Null image");
        if (m_quality != -1)
            magick->quality(static_cast<size_t>(m_quality));
        if (m_colorSpace != -1)
            magick->colorSpace(static_cast<Magick::ColorspaceType>(m_colorSpace));
        if (m_type != -1)
            magick->type(static_cast<Magick::ImageType>(m_type));
        if (m_compression != -1)
            magick->compressType(static_cast<Magick::CompressionType>(m_compression));
        if (m_depth != -1)
            magick->depth(static_cast<size_t>(m_depth));

        LOG_TRACE("Write image '%s'", path.c_str());
        // Only a whole file ever stands at the path; an old one stays when
        // writing fails. The library encodes into the file; no file name
        // ever reaches it.
        CommonUtils::ReplacingFile target(path);
        // Coders write a row or a strip at a time: through the C library's
        // own buffer of a few kilobytes a rendered page took a thousand
        // writes or more. It is declared first, so that it outlives the file.
        std::vector<char> buffer(kWritePiece);
        PieceFile sink;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(sink.Open(target.GetPath()), &std::fclose);
        if (!file)
            VYT_THROW("Can't write the file '%s'", path.c_str());
        std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size());
        try {
            MagickLibrary::Write(*magick, format, file.get());
        } catch (const Magick::Warning& warning) {
            // The encoded bytes are there; the warning only tells about them.
            LOG_TRACE("IMAGEMAGICK WARNING: %s", warning.what());
        }
        magick.reset();
        const bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
        // Coders may end elsewhere than at the end; a pipe written in place
        // has no size to tell.
        const long size = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
        if (std::fclose(file.release()) != 0 || !written)
            VYT_THROW("Can't write the file '%s'", path.c_str());
        if (size == 0)
            VYT_THROW("No image data for '%s'", path.c_str());
        target.Commit();
    }
    VYT_CATCH
}

} // namespace ZRN
