/*
 * Builds a plate once, a wrapping label above a centred row of three buttons, then refills and
 * resizes it on demand. Clicks go to callbacks handed over in setActions, so the widget holds no
 * contour state. A call to present sets text, button state and width together and shows the plate;
 * paintEvent fills the background behind the child widgets.
 */
#include "canvas/dicom_finding_controls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/corvasse_button.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kSideMargin = 8;  // points between the plate and the canvas's sides

}  // namespace

DICOMFindingControlsView::DICOMFindingControlsView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(5);
    text_ = new QLabel(this);
    text_->setFont(themeFont(TextStyle::caption));
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text_->setPalette(palette);
    layout->addWidget(text_);

    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch();
    undo_ = new CorvasseButton(QStringLiteral("Назад"), QStringLiteral("arrow.uturn.backward"), buttons_);
    reset_ = new CorvasseButton(QStringLiteral("Сбросить"), QStringLiteral("xmark.circle"), buttons_);
    close_ = new CorvasseButton(QStringLiteral("Замкнуть"), QStringLiteral("checkmark.circle"), buttons_);
    for (CorvasseButton* button : {undo_, reset_, close_}) {
        button->setControlSize(ControlSize::small);
        row->addWidget(button);
    }
    row->addStretch();
    layout->addWidget(buttons_);
    connect(undo_, &QPushButton::clicked, this, [this] {
        // The callback is read at click time, so setActions may come later or replace it; an empty
        // one ignores the click.
        if (onUndo_) onUndo_();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (onReset_) onReset_();
    });
    connect(close_, &QPushButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
}

void DICOMFindingControlsView::setActions(std::function<void()> undo, std::function<void()> reset,
                                          std::function<void()> close) {
    onUndo_ = std::move(undo);
    onReset_ = std::move(reset);
    onClose_ = std::move(close);
}

void DICOMFindingControlsView::present(const FindingControls& controls, int width) {
    text_->setText(controls.text);
    // Set before sizeHint is read, because the layout leaves hidden buttons out of the size it
    // asks for.
    buttons_->setVisible(controls.buttons);
    close_->setEnabled(controls.closable);
    const int available = std::max(width - 2 * kSideMargin, 0);
    // The 20 covers the left and right margins of 10, so a short text stays on one line. On a
    // canvas 400 wide, 384 is available: a text of 500 asks for 520 and wraps at 384.
    const int wanted =
        std::min(available, std::max(sizeHint().width(), text_->fontMetrics().horizontalAdvance(controls.text) + 20));
    setFixedWidth(wanted);
    // Runs after the width is fixed, so that the height follows the text as wrapped.
    adjustSize();
    setVisible(true);
}

void DICOMFindingControlsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 8, 8);
    QColor black(Qt::black);
    black.setAlphaF(0.82);
    painter.fillPath(plate, black);
}

}  // namespace varnholt
