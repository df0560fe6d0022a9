/*
 * Serves stream reads of a file from one reusable piece, refilled by pread at an offset tracked
 * here, so the descriptor's own file position plays no part. Seeks only move pointers or empty the
 * piece; the next underflow does the reading. HeaderFile owns the descriptor and ties it to the
 * buffer and the stream, while the piece belongs to the caller and must outlive them.
 */
#include "worker/header_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace dicom_codec {

PieceReadBuffer::PieceReadBuffer(int descriptor, std::vector<char>& piece) : descriptor_(descriptor), piece_(piece) {
    // An empty get area sends the first read to underflow.
    setg(piece_.data(), piece_.data(), piece_.data());
}

std::span<const char> PieceReadBuffer::held() {
    if (gptr() == egptr()) underflow();
    return {gptr(), egptr()};
}

PieceReadBuffer::int_type PieceReadBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (descriptor_ < 0) return traits_type::eof();
    const off_t start = position();
    ssize_t got;
    do {
        got = ::pread(descriptor_, piece_.data(), piece_.size(), start);
    } while (got < 0 && errno == EINTR);
    // After end of file or an error the area is empty at start, so position() still gives the same
    // offset.
    pieceStart_ = start;
    setg(piece_.data(), piece_.data(), piece_.data() + (got > 0 ? got : 0));
    return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

PieceReadBuffer::int_type PieceReadBuffer::pbackfail(int_type c) {
    const off_t before = position() - 1;
    // When the step back leaves the piece, underflow reads a new one that starts one byte earlier.
    if (before < 0 || !moveTo(before) || underflow() == traits_type::eof()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()) && traits_type::to_char_type(c) != *gptr()) {
        moveTo(before + 1);  // a refused put-back leaves the place where it was
        return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

PieceReadBuffer::pos_type PieceReadBuffer::seekoff(off_type offset, std::ios_base::seekdir way,
                                                   std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_t base = 0;
    if (way == std::ios_base::cur) {
        base = position();
    } else if (way == std::ios_base::end) {
        struct stat status;
        if (::fstat(descriptor_, &status) != 0) return pos_type(off_type(-1));
        base = status.st_size;
    }
    return moveTo(base + offset) ? pos_type(base + offset) : pos_type(off_type(-1));
}

PieceReadBuffer::pos_type PieceReadBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

bool PieceReadBuffer::moveTo(off_t target) {
    if (target < 0) return false;
    const off_t held = egptr() - eback();
    // The end counts as inside: with pieceStart_ 100 and 50 bytes held, target 150 leaves the area
    // used up and the next underflow reads from 150.
    if (target >= pieceStart_ && target <= pieceStart_ + held) {
        setg(eback(), eback() + (target - pieceStart_), egptr());
    } else {
        pieceStart_ = target;
        setg(piece_.data(), piece_.data(), piece_.data());
    }
    return true;
}

int HeaderFile::openRegular(const char* path, Opening opening) {
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | (opening == Opening::nonBlocking ? O_NONBLOCK : 0));
    if (descriptor < 0) return -1;
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) return descriptor;
    ::close(descriptor);
    return -1;
}

// Members initialise in declaration order, so descriptor_ is set before buffer_ copies it and
// stream_ takes buffer_.
HeaderFile::HeaderFile(const char* path, std::vector<char>& piece, Opening opening)
    : descriptor_(openRegular(path, opening)), buffer_(descriptor_, piece), stream_(&buffer_) {
    if (descriptor_ < 0) stream_.setstate(std::ios_base::failbit);
}

std::span<const unsigned char> HeaderFile::head(size_t count) {
    // held() does not advance the read position, so stream() still delivers these bytes.
    const std::span<const char> held = buffer_.held();
    return {reinterpret_cast<const unsigned char*>(held.data()), std::min(count, held.size())};
}

HeaderFile::~HeaderFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace dicom_codec
