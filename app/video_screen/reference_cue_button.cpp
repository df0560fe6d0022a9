/*
 * Builds a two-line button for a cue and recolours it later. The builder gives each line an object
 * name and the recolouring function finds the lines by those names, so a caller needs to keep
 * nothing but the button. Both functions take the ink from the same surface lookup: a new button
 * starts in the plain ink, and setCueButtonProminent() changes the surface and both lines
 * together.
 */
#include "video_screen/reference_cue_button.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme/button_surface.h"
#include "theme/corvasse_button.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

// These names tie the two functions together. A lookup that finds no child is skipped silently, so
// a name that differs between them would leave that line in its old ink.
const char* const kTitleName = "cueTitle";
const char* const kTimeName = "cueTime";

QColor inkOf(bool prominent) { return buttonSurface({.prominent = prominent}).ink; }

}  // namespace

CorvasseButton* makeReferenceCueButton(const ReferenceCue& cue, QWidget* parent) {
    auto* button = new CorvasseButton(QString(), parent);
    const QString timestamp = cue.timestamp();
    button->setToolTip(QStringLiteral("К реплике «") + cue.title + QStringLiteral("» · ") + timestamp);
    // The button's own text is empty, since child labels draw it, so assistive tools need the name
    // set here.
    button->setAccessibleName(cue.title + QStringLiteral(", ") + timestamp);
    const ButtonMetrics metrics = buttonMetrics(button->controlSize());
    // The two lines are the button's label, and their size its size.
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(metrics.horizontalInset, metrics.verticalInset, metrics.horizontalInset,
                               metrics.verticalInset);
    column->setSpacing(2);
    auto* title = new SymbolLabel(cue.icon, cue.title, button->font(), inkOf(false), button);
    title->setObjectName(QLatin1String(kTitleName));
    auto* time = makeLabel(timestamp, themeMonospacedFont(TextStyle::caption), inkOf(false), button);
    time->setObjectName(QLatin1String(kTimeName));
    for (QWidget* line : {static_cast<QWidget*>(title), static_cast<QWidget*>(time)}) {
        // Mouse events over the text go to the button beneath, as if the labels were not there.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(line, 0, Qt::AlignHCenter);
    }
    // At once, not only when the layout first runs: the row the button goes into asks for
    // its size before it is shown.
    button->setMinimumSize(column->minimumSize());
    return button;
}

void setCueButtonProminent(CorvasseButton* button, bool prominent) {
    button->setProminent(prominent);
    const QColor ink = inkOf(prominent);
    if (auto* title = button->findChild<SymbolLabel*>(QLatin1String(kTitleName))) title->setColour(ink);
    if (auto* time = button->findChild<QLabel*>(QLatin1String(kTimeName))) setForeground(time, ink);
}

}  // namespace varnholt
