/*
 * Shows a pane's window level and width as editable text and writes the typed pair back as a
 * linear window. The constructor copies the active pane's values into center_ and width_, an edit
 * reparses both fields into them, and applyAndClose hands these members, not the texts, to
 * applyTypedWindow. NaN in a member stands for text that is no number; windowEditorCanApply turns
 * it away both for the button and for the write.
 */
#include "panels/dicom_window_editor.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

std::optional<double> parseWindowNumber(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

QString windowNumberText(double value, const QLocale& locale) {
    QLocale shown = locale;
    // Grouping is dropped so that 1500 shows as plain digits; the shortest form below keeps just
    // the digits needed to read back the same double.
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(value, 'g', QLocale::FloatingPointShortest);
}

bool windowEditorCanApply(double center, double width) {
    // isfinite turns away the NaN of an unreadable field. A width of 0.5 fails, 1 passes.
    return std::isfinite(center) && std::isfinite(width) && width >= 1;
}

DICOMWindow typedWindow(double center, double width) { return {center, std::max(width, 1.0), false, false}; }

void applyTypedWindow(DICOMWorkspace& workspace, double center, double width) {
    const DICOMPaneRef pane = workspace.pane(workspace.activePanel());
    if (!pane) return;
    pane->setWindow(typedWindow(center, width));
    // The 3D image is rendered under the first pane's window; the canvases follow by themselves.
    if (workspace.mode() == DICOMViewMode::volume) workspace.render();
}

DICOMWindowEditor::DICOMWindowEditor(DICOMWorkspace* workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("Параметры окна"));
    setFixedWidth(390);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(25, 25, 25, 25);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(
        symbolPixmap(QStringLiteral("circle.lefthalf.filled"), {16, 16}, CorvasseTheme::mint(), devicePixelRatioF()));
    heading->addWidget(symbol);
    heading->addWidget(
        makeLabel(QStringLiteral("Параметры окна"), themeFont(TextStyle::headline), CorvasseTheme::mint(), this), 1);
    column->addLayout(heading);

    auto* form = new QFormLayout;
    centerField_ = new QLineEdit(this);
    widthField_ = new QLineEdit(this);
    form->addRow(QStringLiteral("Уровень (WL)"), centerField_);
    form->addRow(QStringLiteral("Ширина (WW)"), widthField_);
    column->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new CorvasseButton(QStringLiteral("Отмена"), QStringLiteral("xmark"), this);
    // A push button in a dialog is auto-default, so with the focus on it Return would press this
    // one instead of the default button.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel_);
    apply_ = new CorvasseButton(QStringLiteral("Применить"), QStringLiteral("checkmark"), this);
    apply_->setProminent(true);
    apply_->setDefault(true);  // Return
    connect(apply_, &QPushButton::clicked, this, &DICOMWindowEditor::applyAndClose);
    buttons->addWidget(apply_);
    column->addLayout(buttons);

    // With no pane the initial level 0 and width 1 stay and are shown.
    if (const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel())) {
        width_ = pane->window().width;
        center_ = pane->window().center;
    }
    showValues();
    // textEdited reports the user's typing but not setText, so showValues can set one field
    // without readFields parsing the other while it still holds old text.
    for (QLineEdit* field : {centerField_, widthField_})
        connect(field, &QLineEdit::textEdited, this, &DICOMWindowEditor::readFields);
}

void DICOMWindowEditor::readFields() {
    constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
    center_ = parseWindowNumber(centerField_->text(), locale()).value_or(kNoNumber);
    width_ = parseWindowNumber(widthField_->text(), locale()).value_or(kNoNumber);
    apply_->setEnabled(windowEditorCanApply(center_, width_));
}

void DICOMWindowEditor::showValues() {
    centerField_->setText(windowNumberText(center_, locale()));
    widthField_->setText(windowNumberText(width_, locale()));
    apply_->setEnabled(windowEditorCanApply(center_, width_));
}

void DICOMWindowEditor::applyAndClose() {
    // The method is public, so a call can arrive while the button is disabled.
    if (!windowEditorCanApply(center_, width_)) return;
    applyTypedWindow(*workspace_, center_, width_);
    accept();
}

// The numbers are rewritten just when both are usable: 1.5 turns into 1,5 on a switch to a Russian
// locale. While a member is NaN or the width is below 1, the texts stay as typed.
void DICOMWindowEditor::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The fields follow the locale: the numbers are shown anew in the new one.
    if (event->type() == QEvent::LocaleChange && windowEditorCanApply(center_, width_)) showValues();
}

}  // namespace varnholt
