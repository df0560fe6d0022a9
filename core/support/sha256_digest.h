#pragma once
// SHA-256 through libcrypto, fed piece by piece, as 64 lower-case hex digits.
#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace varnholt {

class SHA256Digest {
public:
    /// Throws std::runtime_error when libcrypto cannot start a digest.
    SHA256Digest();
    ~SHA256Digest();
    SHA256Digest(const SHA256Digest&) = delete;
    SHA256Digest& operator=(const SHA256Digest&) = delete;

    /// Throws std::runtime_error when libcrypto refuses the bytes.
    void update(const void* data, std::size_t size);
    /// The digest of everything given so far; the object is spent afterwards.
    std::string hex();

private:
    evp_md_ctx_st* context_;
};

/// The digest of one byte range.
std::string sha256Digest(const void* data, std::size_t size);

}  // namespace varnholt
