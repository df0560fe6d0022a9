#include "intake/file_digest.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <fmt/format.h>

#include "support/file_descriptor.h"

namespace varnholt {

namespace {

struct DigestContext {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~DigestContext() { EVP_MD_CTX_free(context); }
};

// For files that cannot be mapped: reads to the end and checks the size stayed as it was.
bool hashRead(int fd, std::size_t size, EVP_MD_CTX* context) {
    std::array<unsigned char, 1 << 16> buffer;
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
        if (total > size || EVP_DigestUpdate(context, buffer.data(), static_cast<std::size_t>(got)) != 1) return false;
    }
    return total == size;
}

}  // namespace

std::optional<std::string> fileSHA256(const std::filesystem::path& file, std::uintmax_t maximumSize) {
    const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uintmax_t>(status.st_size) > maximumSize)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(status.st_size);

    DigestContext digest;
    if (digest.context == nullptr || EVP_DigestInit_ex(digest.context, EVP_sha256(), nullptr) != 1) return std::nullopt;
    bool hashed = true;
    if (size > 0) {
        void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, input.get(), 0);
        if (bytes != MAP_FAILED) {
            hashed = EVP_DigestUpdate(digest.context, bytes, size) == 1;
            ::munmap(bytes, size);
        } else {
            hashed = hashRead(input.get(), size, digest.context);
        }
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!hashed || EVP_DigestFinal_ex(digest.context, value, &length) != 1) return std::nullopt;

    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) text += fmt::format("{:02x}", value[i]);
    return text;
}

}  // namespace varnholt
