#include "platform/russian_file_listing.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <initializer_list>

#include "platform/file_kind_names.h"
#include "platform/russian_file_details.h"

namespace varnholt::platform {

namespace {

// The widest of `samples` in `view`'s font, with room for a header's margins and its
// sort mark.
int columnWidthFor(const QTreeView& view, std::initializer_list<QString> samples) {
    const QFontMetrics metrics(view.font());
    int widest = 0;
    for (const QString& sample : samples) widest = std::max(widest, metrics.horizontalAdvance(sample));
    const QStyle* style = view.style();
    return widest + 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view.header()) +
           style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, view.header()) + 8;
}

// Qt sizes the size, kind and date columns of its detail view for English texts, which
// cuts the Russian ones ("Фа…CM"); they get the width of the longest text they will show.
void giveDetailColumnsRoom(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || view->header()->count() < kFileColumns) return;
    const QDateTime lateInTheYear(QDate(2026, 12, 28), QTime(23, 58));
    view->header()->resizeSection(kFileSizeColumn,
                                  columnWidthFor(*view, {russianFileSize(qint64(1023) << 30), russianFileSize(1023)}));
    view->header()->resizeSection(kFileKindColumn,
                                  columnWidthFor(*view, {QStringLiteral("Файл DICOM"), QStringLiteral("Ссылка")}));
    view->header()->resizeSection(kFileTimeColumn, columnWidthFor(*view, {russianFileTime(lateInTheYear)}));
    view->header()->resizeSection(kFileNameColumn,
                                  columnWidthFor(*view, {QStringLiteral("Исследование поясничного отдела")}));
    // Room for all four columns beside the side bar of places and the frame.
    constexpr int kSideBarAndFrame = 280;
    int wanted = kSideBarAndFrame;
    for (int column = 0; column < kFileColumns; ++column) wanted += view->header()->sectionSize(column);
    if (const QScreen* screen = dialog.screen()) wanted = std::min(wanted, screen->availableGeometry().width());
    dialog.resize(std::max(dialog.width(), wanted), std::max(dialog.height(), 480));
}

}  // namespace

void useRussianFileListing(QFileDialog& dialog) {
    // Never destroyed: its icons must not outlive the application object, and a dialog
    // may ask it until the last moment.
    static FileKindNames* const names = new FileKindNames;
    dialog.setIconProvider(names);
    dialog.setProxyModel(new RussianFileDetails(&dialog));
    giveDetailColumnsRoom(dialog);
}

}  // namespace varnholt::platform
