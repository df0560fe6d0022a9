#pragma once
// The one place where the program meets the browser engine (Qt WebEngine).
namespace varnholt::platform {

/// Before the application object exists: the engine's own texts in Russian (Chromium's
/// "--lang=ru"). The sandbox is never switched off here: where the program runs as root,
/// scripts/run exports QTWEBENGINE_DISABLE_SANDBOX=1 itself.
void prepareWebEngine();

}  // namespace varnholt::platform
