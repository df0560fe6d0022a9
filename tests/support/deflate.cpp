/*
 * Compresses strings to raw deflate or gzip and unpacks gzip again, all in memory through zlib.
 * Both compressors share one routine and differ only in the window bits they pass, while unpacking
 * accepts gzip framing alone.
 */
#include "support/deflate.h"

#include <stdexcept>

#include <zlib.h>

namespace varnholt {

namespace {

std::string compressed(const std::string& data, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives a worst-case size, so a single deflate call with Z_FINISH can reach
    // Z_STREAM_END; total_out then trims the spare bytes.
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    out.resize(stream.total_out);
    return out;
}

}  // namespace

// For zlib, negative window bits mean no header or trailer, and adding 16 to 15 selects the gzip
// wrapper.
std::string rawDeflate(const std::string& data) { return compressed(data, -15); }
std::string gzipped(const std::string& data) { return compressed(data, 15 + 16); }

std::string gunzipped(const std::string& data) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    int status = Z_OK;
    // Input cut short ends in Z_BUF_ERROR, which leaves the loop and throws below.
    while (status == Z_OK) {
        char chunk[65536];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("not a whole gzip stream");
    return out;
}

}  // namespace varnholt
