/*
 * Brings both paths to one resolved form, then checks that the folder's names begin the
 * location's.
 */
#include "support/path_within.h"

#include <system_error>

namespace fs = std::filesystem;

namespace varnholt {

namespace {

fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) result = fs::absolute(path, error).lexically_normal();
    // A trailing slash leaves an empty last name; kept, "/a/b/" would not match "/a/b/c".
    if (result.filename().empty()) result = result.parent_path();
    return result;
}

}  // namespace

bool liesWithin(const fs::path& location, const fs::path& folder) {
    const fs::path inner = resolved(location);
    const fs::path outer = resolved(folder);
    auto a = outer.begin();
    auto b = inner.begin();
    for (; a != outer.end(); ++a, ++b) {
        // The location may run out first: "/a" is not within "/a/b".
        if (b == inner.end() || *a != *b) return false;
    }
    return true;
}

}  // namespace varnholt
