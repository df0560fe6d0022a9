#pragma once
// Finding the stream of the reference recording "V03" through the publisher's two pages:
// the stream page names the player page, whose first <source> element names the stream.
#include <QUrl>

#include <functional>
#include <optional>

#include "video/publisher_page_fetcher.h"

namespace varnholt {

/// Looks the stream up from `streamPage` and calls `done` once on the UI thread with the
/// stream's https address, or nothing when any step failed. Never blocks the caller.
using ReferenceLookup = std::function<void(const QUrl& streamPage, std::function<void(std::optional<QUrl>)> done)>;

/// The program's lookup: both pages fetched by our libcurl transport on a pool thread.
ReferenceLookup publisherReferenceLookup();
/// The same with a page fetcher of the caller's (the tests' trusted certificate and
/// connection map).
ReferenceLookup publisherReferenceLookup(PublisherPageFetcher fetcher);

/// The address of the reference recording's stream page on the publisher's stream host.
QUrl referenceStreamPage();

}  // namespace varnholt
