#pragma once
// The one place where the program meets the browser engine (Qt WebEngine).
namespace varnholt::platform {

/// The scheme of the links by which a module page asks its host for an action
/// ("lantrel-action:back"). Known to the engine, so that such a link reaches the page's
/// navigation decision although unknown schemes are refused; nothing ever loads from it.
inline constexpr char kModuleActionScheme[] = "lantrel-action";

/// Before the application object exists: the engine's own texts in Russian (Chromium's
/// "--lang=ru"), and the module action scheme made known. The sandbox is never switched off here: where the program runs as root,
/// scripts/run exports QTWEBENGINE_DISABLE_SANDBOX=1 itself.
void prepareWebEngine();

}  // namespace varnholt::platform
