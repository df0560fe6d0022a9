#pragma once
// A file opened for a header read: an input stream that reads the file in large pieces
// with pread and seeks within the piece it holds without a system call. A header read
// takes one or two reads this way, where a file stream takes a read and several lseeks
// per element group.
#include <sys/types.h>

#include <istream>
#include <span>
#include <streambuf>
#include <vector>

namespace dicom_codec {

class PieceReadBuffer : public std::streambuf {
public:
    /// Reads descriptor into piece (at least one byte long); both stay the caller's.
    PieceReadBuffer(int descriptor, std::vector<char>& piece);

    /// The bytes the piece holds from the read position on, read in first when it holds
    /// none; empty at the end of the file or when the read fails.
    std::span<const char> held();

protected:
    int_type underflow() override;
    int_type pbackfail(int_type c) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    /// Makes position the next byte to read; false when it is negative or the file's
    /// size cannot be had for a seek from the end.
    bool moveTo(off_t position);
    off_t position() const { return pieceStart_ + (gptr() - eback()); }

    int descriptor_;
    std::vector<char>& piece_;
    off_t pieceStart_ = 0;  // file offset of piece_[0]
};

/// The file at path opened for reading, as a stream, when it is a regular file (pread
/// needs one; anything else is left to a file stream, which reads as it comes).
class HeaderFile {
public:
    /// How the file is opened: waiting for a writer, as a FIFO would, or not (a header scan
    /// must not stall on a FIFO put in a file's place, which it then leaves alone).
    enum class Opening { waiting, nonBlocking };

    /// Reads through piece, which a caller may keep from one file to the next.
    HeaderFile(const char* path, std::vector<char>& piece, Opening opening = Opening::waiting);
    ~HeaderFile();
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    /// False when path cannot be opened or is not a regular file.
    bool opened() const { return descriptor_ >= 0; }
    std::istream& stream() { return stream_; }
    /// The file's first bytes, at most count, before anything has been read from stream()
    /// (which then starts with them, without reading them again).
    std::span<const unsigned char> head(size_t count);

private:
    static int openRegular(const char* path, Opening opening);

    int descriptor_;
    PieceReadBuffer buffer_;
    std::istream stream_;
};

}  // namespace dicom_codec
