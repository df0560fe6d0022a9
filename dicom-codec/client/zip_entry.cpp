// dcb_extract_zip_entry: inflates one ZIP entry into a file and verifies it. Runs in
// the caller's process (zlib only), takes no lock and keeps no state.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "dicom_codec.h"
#include "protocol/unique_fd.h"

namespace {

using dicom_codec::protocol::UniqueFd;

constexpr size_t kChunkSize = 65536;

enum Status {
    verified = 0,
    unknownMethod = 1,
    filesUnusable = 2,
    inflateInitFailed = 3,
    archiveEndedEarly = 4,
    dataTooLarge = 5,
    streamEndedEarly = 6,
    corruptData = 7,
    writeFailed = 8,
    checkFailed = 9,
};

// Reads size bytes unless the file ends or fails first; returns the count read.
size_t readChunk(int fd, unsigned char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// The output file, its byte count and CRC-32. Once a write fails it stays failed and
// writes nothing more, like a stream in a failed state.
struct Output {
    UniqueFd fd;
    uint64_t written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool failed = false;

    void write(const unsigned char* data, size_t size) {
        written += size;
        crc = crc32(crc, data, static_cast<uInt>(size));
        while (size > 0 && !failed) {
            ssize_t put = ::write(fd.get(), data, size);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                failed = true;
                break;
            }
            data += put;
            size -= static_cast<size_t>(put);
        }
    }
};

int copyStored(int archive, uint64_t compressedSize, uint64_t uncompressedSize, Output& output, unsigned char* input) {
    for (uint64_t remaining = compressedSize; remaining > 0;) {
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining, kChunkSize));
        if (readChunk(archive, input, wanted) != wanted) return archiveEndedEarly;
        remaining -= wanted;
        if (output.written + wanted > uncompressedSize) return dataTooLarge;
        output.write(input, wanted);
    }
    return verified;
}

// Returns the status the stream settled (or verified when it ran out of compressed
// data); ended tells whether the deflate stream reached its end.
int inflateStream(z_stream& stream, int archive, uint64_t compressedSize, uint64_t uncompressedSize, Output& output,
                  unsigned char* input, unsigned char* produced, bool& ended) {
    for (uint64_t remaining = compressedSize; remaining > 0;) {
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining, kChunkSize));
        if (readChunk(archive, input, wanted) != wanted) return archiveEndedEarly;
        remaining -= wanted;
        stream.next_in = input;
        stream.avail_in = static_cast<uInt>(wanted);
        for (;;) {
            stream.next_out = produced;
            stream.avail_out = kChunkSize;
            int result = inflate(&stream, Z_NO_FLUSH);
            size_t count = kChunkSize - stream.avail_out;
            if (output.written + count > uncompressedSize) return dataTooLarge;
            output.write(produced, count);
            if (result == Z_STREAM_END) {
                ended = true;
                return stream.avail_in > 0 || remaining > 0 ? streamEndedEarly : verified;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) return corruptData;
            if (stream.avail_out != 0) break;  // this chunk is used up
        }
    }
    return verified;
}

}  // namespace

extern "C" int dcb_extract_zip_entry(const char* archive_path, uint64_t data_offset, uint64_t compressed_size,
                                     uint64_t uncompressed_size, int method, uint32_t expected_crc32,
                                     const char* output_path) {
    if (method != 0 && method != 8) return unknownMethod;

    UniqueFd archive(open(archive_path, O_RDONLY | O_CLOEXEC));
    if (!archive.valid() || data_offset > static_cast<uint64_t>(INT64_MAX) ||
        lseek(archive.get(), static_cast<off_t>(data_offset), SEEK_SET) < 0)
        return filesUnusable;
    // Never follow a symbolic link planted at the output path.
    Output output{UniqueFd(open(output_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600))};
    if (!output.fd.valid()) return filesUnusable;

    unsigned char input[kChunkSize];
    int status = verified;
    bool ended = false;
    if (method == 0) {
        status = copyStored(archive.get(), compressed_size, uncompressed_size, output, input);
    } else {
        z_stream stream{};
        if (inflateInit2(&stream, -15) != Z_OK) return inflateInitFailed;
        unsigned char produced[kChunkSize];
        status =
            inflateStream(stream, archive.get(), compressed_size, uncompressed_size, output, input, produced, ended);
        inflateEnd(&stream);
    }

    if (close(output.fd.release()) != 0) output.failed = true;
    if (output.failed) return writeFailed;
    if (status != verified) return status;
    bool complete = output.written == uncompressed_size && output.crc == static_cast<uLong>(expected_crc32) &&
                    (method == 0 || ended);
    return complete ? verified : checkFailed;
}
