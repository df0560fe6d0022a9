/*
 * Stacks a text field, a check box and two tiles, and keeps the tiles' enabled state tied to the
 * text. Each edit runs from textChanged to refreshTiles(). Pressing a tile only emits a signal; a
 * listener can then read comment() and systemError(), and empty the field with clearComment().
 */
#include "case_screen/debrief_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTextDocument>
#include <QVBoxLayout>

#include "theme/action_icon.h"
#include "theme/plain_text_editor.h"
#include "theme/rounded_panel.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 12;
constexpr int kEditorHeight = 90;
constexpr int kEditorPadding = 8;
constexpr qreal kEditorRadius = 10;
constexpr qreal kEditorOpacity = 0.04;

}  // namespace

DebriefEditor::DebriefEditor(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto* ground = new RoundedPanel(QColor::fromRgbF(1, 1, 1, kEditorOpacity), kEditorRadius, this);
    auto* padding = new QVBoxLayout(ground);
    padding->setContentsMargins(kEditorPadding, kEditorPadding, kEditorPadding, kEditorPadding);
    editor_ = new PlainTextEditor(ground);
    editor_->setObjectName(QStringLiteral("debriefEditor"));
    editor_->setAccessibleName(QStringLiteral("Разбор врача"));
    editor_->setFont(themeFont(TextStyle::body));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFixedHeight(kEditorHeight);
    // The viewport is a widget of its own inside the scroll area, so the fill is turned off on
    // both; otherwise it could cover the tint of the rounded panel beneath.
    editor_->setAutoFillBackground(false);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the toggle and the tiles.
    editor_->setTabChangesFocus(true);
    padding->addWidget(editor_);
    column->addWidget(ground);

    toggle_ = new QCheckBox(QStringLiteral("В разборе отмечена ошибка системы"), this);
    toggle_->setFont(themeFont(TextStyle::caption));
    column->addWidget(toggle_, 0, Qt::AlignLeft);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(kSpacing);
    save_ = new ActionIcon(
        QStringLiteral("Сохранить разбор"), QStringLiteral("checkmark.bubble"), false, [this] { emit saveRequested(); },
        this);
    draft_ = new ActionIcon(
        QStringLiteral("Черновик обучения"), QStringLiteral("square.stack.3d.up.badge.automatic"), false,
        [this] { emit draftRequested(); }, this);
    tiles->addWidget(save_, 0, Qt::AlignVCenter);
    tiles->addWidget(draft_, 0, Qt::AlignVCenter);
    tiles->addStretch(1);
    column->addLayout(tiles);

    // Connected only once both tiles exist, because refreshTiles() dereferences them. The direct
    // call below sets the starting state, since no edit has happened yet to trigger it.
    connect(editor_, &QPlainTextEdit::textChanged, this, &DebriefEditor::refreshTiles);
    refreshTiles();
}

QString DebriefEditor::comment() const { return editor_->toPlainText(); }

void DebriefEditor::clearComment() {
    // The emptied editor takes the focus before the tiles are disabled, so that the focus
    // does not wander off (scrolling the screen with it) from the tile just pressed.
    editor_->setFocus(Qt::OtherFocusReason);
    // Clearing emits textChanged, which leads to refreshTiles() and disables both tiles without a
    // further call here.
    editor_->clear();
}

bool DebriefEditor::systemError() const { return toggle_->isChecked(); }

void DebriefEditor::refreshTiles() {
    // Tests the document itself, not trimmed text: a single space or a lone line break counts as
    // written and enables both tiles.
    const bool written = !editor_->document()->isEmpty();
    save_->setEnabled(written);
    draft_->setEnabled(written);
}

}  // namespace varnholt
