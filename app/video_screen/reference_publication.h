#pragma once
// The publication that goes with the reference recording "V03": its abstract, its full
// text with the transcript of the narration, and its citation. The compact player and the
// evidence sheet both link to it.
#include <QString>
#include <QUrl>

namespace varnholt {

struct ReferencePublication {
    /// Its abstract page.
    static QUrl abstractPage();
    /// Its full-text article page with the transcript of the narration.
    static QUrl articlePage();
    /// "<first author> и соавт. · Neurosurg Focus Video, 2024".
    static QString citation();
};

}  // namespace varnholt
