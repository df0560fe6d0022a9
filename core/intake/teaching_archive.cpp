/*
 * Recognises the teaching archive by testing count and name before content, so that a file is
 * hashed only when it is the sole source and rightly named.
 */
#include "intake/teaching_archive.h"

#include <exception>

#include "intake/file_digest.h"

namespace varnholt {

bool isTeachingArchive(const std::vector<std::filesystem::path>& sources, std::string_view digest) {
    if (sources.size() != 1 || sources.front().filename() != kTeachingArchiveName) return false;
    try {
        const auto computed = fileSHA256(sources.front(), kTeachingArchiveMaximumSize);
        return computed && *computed == digest;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace varnholt
