#pragma once
// The only service paths and query items the cabinet session may read, and the only file
// paths it may ever download. Pure; any thread.
#include <map>
#include <string>
#include <string_view>

namespace varnholt {

/// Query items by name; a request sends them in this (ascending) order.
using CabinetQuery = std::map<std::string, std::string, std::less<>>;

bool allowedRead(std::string_view path, const CabinetQuery& query);
bool allowedFile(std::string_view path);

struct CabinetRead {
    std::string path;
    CabinetQuery query;

    friend bool operator==(const CabinetRead&, const CabinetRead&) = default;
};

/// A pain-history path may carry its query inline ("…/atlas/history/?kind=all&page=2" or
/// "?frame=draft%3A…"): the path and query it stands for. A path without "?" is returned
/// as it is. Throws SessionError(invalidRoute) for an inline query with a non-empty
/// `query`, a path over 200 bytes or outside "/care/grants/", or another form.
CabinetRead resolveInlineQuery(std::string_view path, const CabinetQuery& query);

}  // namespace varnholt
