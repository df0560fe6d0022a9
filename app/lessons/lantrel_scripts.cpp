/*
 * Builds JavaScript source as text and parses what one of those scripts sends back. The capture
 * script writes console lines of space-separated fields headed by the token, and
 * parseCaptureReport splits them again, so the two must change together. The start and relay
 * scripts report nothing.
 */
#include "lessons/lantrel_scripts.h"

#include <QStringList>

#include "lesson/lantrel_mask_file.h"

namespace varnholt {

QString lantrelStartScript(LantrelTopic topic) {
    // The name goes between single quotes unescaped, so it must hold no quote or backslash; micro
    // gives {topic:'micro',inlineFullscreen:false}.
    return QStringLiteral("window.lantrelStart = {topic:'") + rawValue(topic) + QStringLiteral("',inlineFullscreen:") +
           QStringLiteral("false") + QStringLiteral("}");
}

// The top frame is its own parent and leaves at once; elsewhere only messages sent by the parent
// count, and power [1, 0] becomes setCellSuspended(true, false).
QString lantrelRelayScript() {
    return QStringLiteral(R"JS((function () {
  if (window.parent === window || location.protocol !== 'file:') return;
  window.addEventListener('message', function (event) {
    if (event.source !== window.parent || !event.data) return;
    var data = event.data;
    if (data.type === 'lantrel-power' && Array.isArray(data.power)) {
      window.setCellSuspended?.(Boolean(data.power[0]), Boolean(data.power[1]));
    } else if (data.type === 'lantrel-dispose') {
      window.disposeCellAtlas?.();
    }
  });
})();)JS");
}

// Listening in the capture phase sees a click before handlers on its target can stop it, and the
// first matching anchor clears armed, so one save click yields at most one mask report.
QString lantrelCaptureScript(const QString& token) {
    // The token is written into the source: the pages cannot read this world's source nor
    // its console, so a report that carries it comes from here.
    QString script = QStringLiteral(R"JS((function () {
  if (window === window.top || location.protocol !== 'file:' || !location.pathname.endsWith('/@MASK_PAGE@')) return;
  var token = '@TOKEN@';
  var report = console.log.bind(console);
  var armed = false;
  document.addEventListener('click', function (event) {
    var target = event.target;
    if (event.isTrusted && target instanceof Element) {
      if (target.closest('button#save:not(:disabled)')) {
        armed = true;
        setTimeout(function () { armed = false; }, 0);
        return;
      }
      if (target instanceof HTMLInputElement && target.type === 'file') {
        report(token + ' files ' + location.href);
        return;
      }
    }
    if (armed && target instanceof HTMLAnchorElement && target.getAttribute('download') === '@MASK_NAME@' &&
        target.protocol === 'blob:') {
      armed = false;
      report(token + ' mask ' + target.href + ' ' + location.href);
    }
  }, true);
})();)JS");
    script.replace(QStringLiteral("@TOKEN@"), token);
    script.replace(QStringLiteral("@MASK_PAGE@"), QString::fromLatin1(kLantrelMaskPageName));
    script.replace(QStringLiteral("@MASK_NAME@"), QString::fromLatin1(kLantrelMaskName));
    return script;
}

std::optional<LantrelCaptureReport> parseCaptureReport(const QString& message, const QString& token) {
    const QStringList parts = message.split(QLatin1Char(' '));
    // An empty token is refused because a message starting with a space would match it; the size
    // check keeps parts[1] and parts[2] in range.
    if (token.isEmpty() || parts.size() < 3 || parts[0] != token) return std::nullopt;
    if (parts[1] == QLatin1String("mask") && parts.size() == 4)
        return LantrelCaptureReport{LantrelCaptureReport::Kind::mask, parts[2], parts[3]};
    if (parts[1] == QLatin1String("files") && parts.size() == 3)
        return LantrelCaptureReport{LantrelCaptureReport::Kind::files, QString(), parts[2]};
    return std::nullopt;
}

}  // namespace varnholt
