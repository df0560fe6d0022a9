/*
 * Shows the workspace's current image list as a stack of lines and buttons and turns clicks into
 * receive() calls. The workspace's images and personal() and the column's search text together
 * decide the content; when one of them changes, rebuild() throws the stack away and makes it anew.
 * The files pass first through the visibility filter and then through the DICOM filter, so the
 * count, the rows and the DICOM button agree on one selection. Busy state is the exception: it
 * causes no rebuild and is followed by the controls themselves.
 */
#include "cabinet_screen/cabinet_file_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_busy_controls.h"
#include "cabinet_screen/cabinet_entry_column.h"
#include "cabinet_screen/cabinet_gallery_files.h"
#include "cabinet_screen/cabinet_plain_button.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "platform/timestamp_time.h"
#include "theme/colour_opacity.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/line_limited_label.h"
#include "theme/remove_later.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kRowMargin = 9;
constexpr int kRowRadius = 8;
constexpr qreal kRowOpacity = 0.06;
constexpr int kNameLines = 2;

}  // namespace

// The column is kept by reference and asked for its text on every rebuild, so it has to outlive
// this block.
CabinetFileBlock::CabinetFileBlock(CabinetScreenModel& model, const CabinetEntryColumn& column, int spacing,
                                   QWidget* parent)
    : QWidget(parent), model_(model), column_(column) {
    setObjectName(QStringLiteral("cabinetFileBlock"));
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(spacing);
    CabinetWorkspace& cabinet = model_.cabinet();
    connect(&cabinet, &CabinetWorkspace::imagesChanged, this, &CabinetFileBlock::rebuild);
    connect(&cabinet, &CabinetWorkspace::personalChanged, this, &CabinetFileBlock::rebuild);
    // The search field belongs to the column, so its signal is the only notice of a new text. For
    // a chart patient's images the rebuild gives the same rows, as the filter ignores the text
    // there.
    connect(&column_, &CabinetEntryColumn::queryChanged, this, &CabinetFileBlock::rebuild);
    rebuild();
}

// The members are reset before the early return, so without an image list every accessor gives
// null or an empty vector, not a discarded widget.
void CabinetFileBlock::rebuild() {
    emptyLayoutLater(stack_);
    limit_ = nullptr;
    count_ = nullptr;
    dicom_ = nullptr;
    rows_.clear();

    CabinetWorkspace& cabinet = model_.cabinet();
    const auto& images = cabinet.images();
    // No list and an empty list differ: without one the block hides, while a list with no files
    // still shows a count of 0 and the divider.
    setVisible(images.has_value());
    if (!images) return;
    const QLocale locale = platform::russianLocale();
    const std::vector<CabinetFile> shown = visibleGalleryFiles(*images, cabinet.personal(), column_.query(), locale);
    // Candidates are taken from the shown files, not from the whole list. If a search leaves
    // "a.dcm", "b" and "c.pdf", the count reads 3 and the DICOM button 2, and only those two are
    // received.
    const std::vector<CabinetFile> candidates = dicomCandidates(shown);

    if (images->limited) {
        limit_ = makeWrappedLabel(
            QStringLiteral("Сервер ограничил выдачу. В списке могут отсутствовать более ранние исследования."),
            themeFont(TextStyle::body), CorvasseTheme::orange(), this);
        stack_->addWidget(limit_);
    }
    count_ = makeLabel(QStringLiteral("Доступных файлов · ") + QString::number(shown.size()),
                       themeFont(TextStyle::callout), CorvasseTheme::text(), this);
    stack_->addWidget(count_);
    if (!candidates.empty()) {
        dicom_ = new CorvasseButton(QStringLiteral("Открыть в DICOM · ") + QString::number(candidates.size()),
                                    QStringLiteral("square.stack.3d.up"), this);
        dicom_->setProminent(true);
        // The block does not rebuild on busyChanged, so the button needs this to follow the
        // workspace's busy state on its own.
        disableWhileBusy(dicom_, cabinet);
        // The candidates are copied into the handler, since the local vector ends with this call.
        // The click therefore opens exactly the files counted in the button's text.
        connect(dicom_, &QAbstractButton::clicked, this,
                [this, candidates] { model_.cabinet().receive(candidates, model_.viewer()); });
        stack_->addWidget(dicom_, 0, Qt::AlignLeft);
    }
    for (const CabinetFile& file : shown) {
        CabinetPlainButton* row = makeRow(file);
        stack_->addWidget(row);
        rows_.push_back(row);
    }
    stack_->addWidget(makeDivider(CorvasseTheme::line(), this));
}

// Makes one clickable row, which the caller places in the stack and records. The symbols and
// labels inside pass their clicks on, so the whole row acts as one button.
CabinetPlainButton* CabinetFileBlock::makeRow(const CabinetFile& file) {
    auto* row = new CabinetPlainButton(kRowRadius, this);
    row->setObjectName(QStringLiteral("cabinetFileRow"));
    row->setAccessibleName(QString::fromStdString(file.name));
    row->setGround(withOpacity(Qt::white, kRowOpacity));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);

    const QFont body = themeFont(TextStyle::body);
    auto* symbol = new SymbolLabel(QStringLiteral("doc.viewfinder"), QString(), body, CorvasseTheme::text(), row);
    passClicks(symbol);
    line->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* name = new LineLimitedLabel(kNameLines, body, CorvasseTheme::text(), row);
    name->setObjectName(QStringLiteral("cabinetFileName"));
    name->setText(QString::fromStdString(file.name));
    passClicks(name);
    // The name alone stretches, which pushes the size and the download symbol to the right edge.
    line->addWidget(name, 1, Qt::AlignVCenter);
    // The size is optional in the record; a file without one gets no label, not a size of zero.
    if (file.bytes) {
        auto* size = makeLabel(cabinetFileSize(*file.bytes, platform::russianLocale()), themeFont(TextStyle::caption),
                               CorvasseTheme::muted(), row);
        size->setObjectName(QStringLiteral("cabinetFileSize"));
        passClicks(size);
        line->addWidget(size, 0, Qt::AlignVCenter);
    }
    auto* download = new SymbolLabel(QStringLiteral("arrow.down.circle"), QString(), body, CorvasseTheme::text(), row);
    passClicks(download);
    line->addWidget(download, 0, Qt::AlignVCenter);

    disableWhileBusy(row, model_.cabinet());
    // The single file goes as a list of one, through the same call as the DICOM button. The
    // handler holds its own copy, because the reference points into a vector local to rebuild().
    connect(row, &QAbstractButton::clicked, this, [this, file] { model_.cabinet().receive({file}, model_.viewer()); });
    return row;
}

}  // namespace varnholt
