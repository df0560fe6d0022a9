/*
 * Shows one of two pages in a stacked layout, a start page with source buttons or a page with a
 * progress bar, as the workspace's busy flag says. The button row is built from the table in
 * dicomEmptySources(), and the constructor then connects the buttons by position, so the order of
 * the table and those connections must change together. A click goes straight to the workspace,
 * which reports back through busyChanged, and refresh() then picks the page.
 */
#include "dicom_screen/dicom_empty_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "theme/corvasse_mark.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

constexpr int kGlyphSide = 38;
constexpr int kButtonInset = 9;

}  // namespace

// The table is built on the first call and kept until the program ends, so callers may hold the
// returned reference.
const std::vector<DICOMEmptySource>& dicomEmptySources() {
    static const std::vector<DICOMEmptySource> sources{
        {QStringLiteral("folder"), QStringLiteral("Файлы и папки"), QStringLiteral("folder")},
        {QStringLiteral("disc"), QStringLiteral("USB · CD/DVD"), QStringLiteral("externaldrive")},
        {QStringLiteral("download"), QStringLiteral("По ссылке"), QStringLiteral("arrow.down.circle")},
        {QStringLiteral("archive"), QStringLiteral("Учебная МРТ"), QStringLiteral("archivebox")},
    };
    return sources;
}

DICOMEmptyState::DICOMEmptyState(DICOMWorkspace* workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    pages_ = new QStackedLayout(this);

    startPage_ = new QWidget(this);
    auto* column = new QVBoxLayout(startPage_);
    column->setSpacing(18);
    column->addStretch(1);
    column->addWidget(new CorvasseMark(72, startPage_), 0, Qt::AlignHCenter);
    column->addWidget(makeLabel(QStringLiteral("Ombrisk · DICOM"), themeFontOfSize(25, QFont::Medium),
                                QColor::fromRgbF(0.78f, 0.78f, 0.78f), startPage_),
                      0, Qt::AlignHCenter);
    column->addWidget(makeLabel(QStringLiteral("Перетащите исследование сюда или выберите источник"),
                                themeFont(TextStyle::body), CorvasseTheme::muted(), startPage_),
                      0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    row->addStretch(1);
    // One button per table entry, appended in table order: buttons_[0] is the folder entry and
    // buttons_[3] the archive entry, which the connections below count on.
    for (const DICOMEmptySource& source : dicomEmptySources()) {
        buttons_.push_back(emptyButton(source));
        row->addWidget(buttons_.back(), 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(makeLabel(QStringLiteral("DICOMDIR   •   DICOM   •   ZIP / ZIP64   •   WADO-RS"),
                                themeMonospacedFont(TextStyle::caption), CorvasseTheme::muted(), startPage_),
                      0, Qt::AlignHCenter);
    column->addStretch(1);

    busyPage_ = new QWidget(this);
    auto* centred = new QVBoxLayout(busyPage_);
    busy_ = new QProgressBar(busyPage_);
    // With minimum and maximum both 0 the bar shows endless movement instead of a percentage, so
    // no progress value has to be passed to it.
    busy_->setRange(0, 0);  // indeterminate
    busy_->setTextVisible(false);
    busy_->setFixedSize(180, 10);
    centred->addWidget(busy_, 0, Qt::AlignCenter);

    pages_->addWidget(startPage_);
    pages_->addWidget(busyPage_);

    // The lambdas capture this page although the workspace is their context object. That holds
    // because the buttons are children of the start page, so no click can arrive once the page is
    // gone.
    connect(buttons_[0], &QToolButton::clicked, workspace_, [this] { workspace_->chooseFiles(false, false); });
    connect(buttons_[1], &QToolButton::clicked, workspace_, [this] { workspace_->chooseFiles(true, true); });
    connect(buttons_[2], &QToolButton::clicked, workspace_, [this] { workspace_->setShowImportURL(true); });
    connect(buttons_[3], &QToolButton::clicked, workspace_, [this] { workspace_->openLesson(); });
    connect(workspace_, &DICOMWorkspace::busyChanged, this, &DICOMEmptyState::refresh);
    // The signal reports only later changes, so the page for the present busy state is chosen
    // here.
    refresh();
}

QToolButton* DICOMEmptyState::emptyButton(const DICOMEmptySource& source) {
    auto* button = new QToolButton(startPage_);
    // The glyph name becomes the object name, by which a single button can be found, for example
    // with findChild.
    button->setObjectName(source.glyph);
    button->setText(source.caption);
    button->setIcon(symbolIcon(source.symbol));
    button->setIconSize({kGlyphSide, kGlyphSide});
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFont(themeFont(TextStyle::callout));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: %1px; }").arg(kButtonInset));
    return button;
}

void DICOMEmptyState::refresh() { pages_->setCurrentWidget(workspace_->busy() ? busyPage_ : startPage_); }

}  // namespace varnholt
