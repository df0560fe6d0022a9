#pragma once
// The browser-engine profile of the publishers' web pages: one named, persistent profile,
// so that a publisher site's cookies and storage survive between launches, with its
// storage and its cache in a folder of the program's own support folder (0700). Media in
// its pages wait for the user: nothing plays before the page's first user activation.
#include <QString>

#include <memory>

class QWebEngineProfile;

namespace varnholt::platform {

/// The profile kept in "<supportFolder>/publisher-pages" ("storage" and "cache" beneath,
/// each 0700). One instance per folder lives while any caller holds it; the pages on it
/// must be deleted before the last holder lets go (the engine requires it). When the folder
/// cannot be made private the profile keeps nothing on disk.
std::shared_ptr<QWebEngineProfile> publisherWebProfile(const QString& supportFolder);

/// The script, run in an isolated world of every frame before the page's own scripts, that
/// pauses every audio and video element that starts before the frame's first user activation.
QString mediaWaitScript();

}  // namespace varnholt::platform
