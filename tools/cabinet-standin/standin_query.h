#pragma once
// The items of a request's raw query or form body, as the stand-in's routes read them.
#include <map>
#include <string>
#include <string_view>

namespace varnholt::standin {

/// The items of "name=value&…" (a URL's query or an application/x-www-form-urlencoded
/// body) by name, their values decoded: "+" is a space, "%2F" is "/", and a "%" not
/// followed by two hex digits stays as it is. An item without "=" has an empty value;
/// of two items with one name the first counts.
std::map<std::string, std::string> queryItems(std::string_view query);

}  // namespace varnholt::standin
