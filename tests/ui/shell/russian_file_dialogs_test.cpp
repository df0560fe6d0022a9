// Qt's own file dialogs of the program (opening files, saving the journal, saving a PNG
// snapshot) in their detail view, with Qt's Russian catalogue as the program loads it:
// the "Тип" column names every entry's kind in Russian, and every other label, button
// and tooltip of the dialog is Russian too; only the names of files and the filters may
// be written in Latin words.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dicom_screen/dicom_png_export.h"
#include "platform/russian_file_details.h"
#include "platform/save_dialog.h"
#include "shell/file_dialogs.h"
#include "spin_until.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

using platform::kFileKindColumn;
using platform::kFileSizeColumn;
using platform::kFileTimeColumn;

/// The kind the dialogs show for each entry of the test folder.
const std::map<QString, QString>& expectedKinds() {
    static const std::map<QString, QString> kinds = {
        {QStringLiteral("series"), QStringLiteral("Папка")},
        {QStringLiteral("a.dcm"), QStringLiteral("Файл DCM")},
        {QStringLiteral("notes.json"), QStringLiteral("Файл JSON")},
        {QStringLiteral("snapshot.png"), QStringLiteral("Файл PNG")},
        {QStringLiteral("README"), QStringLiteral("Файл")},
    };
    return kinds;
}

/// The entries the detail view lists, each with its kind once every kind has arrived
/// from the dialog's listing thread; empty until then.
std::map<QString, QString> listedKinds(const QTreeView* view) {
    const QAbstractItemModel* model = view->model();
    std::map<QString, QString> kinds;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QString kind = model->index(row, kFileKindColumn, view->rootIndex()).data().toString();
        if (kind.isEmpty()) return {};
        kinds[model->index(row, 0, view->rootIndex()).data().toString()] = kind;
    }
    return kinds;
}

/// The texts of `dialog` a user reads, outside its lists of files and folders: what is
/// shown, the tooltips and the context menu of the lists.
QStringList shownTexts(const QFileDialog& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible()) texts << button->text() << button->toolTip();
    for (const QAction* action : dialog.findChildren<QAction*>()) texts << action->text();  // the context menu
    for (const QHeaderView* header : dialog.findChildren<QHeaderView*>()) {
        if (!header->isVisible()) continue;
        for (int section = 0; section < header->count(); ++section)
            texts << header->model()->headerData(section, header->orientation()).toString();
    }
    return texts;
}

struct DialogCase {
    const char* what;
    std::function<QFileDialog*()> open;  // shown, deleting itself on closing
};

class RussianFileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const auto& [name, kind] : expectedKinds()) {
            if (kind == QStringLiteral("Папка")) {
                ASSERT_TRUE(QDir(folder.path()).mkdir(name));
                continue;
            }
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("data");
        }
        ASSERT_TRUE(russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&russian);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&russian); }

    QTemporaryDir folder;
    QTranslator russian;
};

TEST_F(RussianFileDialogs, NameKindsAndEverythingElseInRussian) {
    DICOMWorkspace workspace;
    const DialogCase cases[] = {
        {"open",
         [] {
             auto* dialog = new FileAndFolderDialog(nullptr);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             return dialog;
         }},
        {"journal",
         [] {
             return platform::presentJSONSaveDialog(nullptr, QStringLiteral("Сохранить разбор"),
                                                    QStringLiteral("journal.json"), {});
         }},
        {"snapshot", [&workspace] { return presentPNGSaveDialog(nullptr, workspace, QByteArray("png"), {}); }},
    };
    // A word with a small Latin letter; abbreviations (DICOM, PNG) are the same in Russian.
    const QRegularExpression english(QStringLiteral("[A-Za-z]*[a-z]"));
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFileDialog* dialog = c.open();
        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(folder.path());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        std::map<QString, QString> kinds;
        ASSERT_TRUE(test::spinUntil([&] {
            kinds = listedKinds(view);
            return kinds.count(QStringLiteral("series")) == 1 && kinds.size() >= 2;
        }));
        EXPECT_EQ(view->model()->headerData(kFileKindColumn, Qt::Horizontal).toString().toStdString(), "Тип");
        for (const auto& [name, kind] : kinds)
            EXPECT_EQ(kind.toStdString(), expectedKinds().at(name).toStdString()) << name.toStdString();

        // Sizes and times in Russian whatever the system's language, each cell wide enough
        // for its text.
        const QAbstractItemModel* model = view->model();
        const QFontMetrics metrics(view->font());
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QString name = model->index(row, 0, view->rootIndex()).data().toString();
            const QFileInfo info(QDir(folder.path()).filePath(name));
            const QString size = model->index(row, kFileSizeColumn, view->rootIndex()).data().toString();
            const QString time = model->index(row, kFileTimeColumn, view->rootIndex()).data().toString();
            EXPECT_EQ(size.toStdString(), info.isDir() ? "" : platform::russianFileSize(4).toStdString())
                << name.toStdString();
            EXPECT_EQ(time.toStdString(), platform::russianFileTime(info.lastModified()).toStdString())
                << name.toStdString();
            for (int column : {kFileSizeColumn, kFileKindColumn, kFileTimeColumn}) {
                const QString text = model->index(row, column, view->rootIndex()).data().toString();
                EXPECT_LT(metrics.horizontalAdvance(text), view->header()->sectionSize(column))
                    << name.toStdString() << " column " << column;
            }
        }
        EXPECT_LE(view->header()->length(), view->viewport()->width()) << "a column lies beyond the view";

        QStringList shownEnglish;
        for (QString text : shownTexts(*dialog)) {
            text.remove(u'&');
            const bool named = expectedKinds().count(text) || dialog->nameFilters().contains(text);
            if (text.contains(english) && !named) shownEnglish << text;
        }
        EXPECT_TRUE(shownEnglish.isEmpty()) << shownEnglish.join(QStringLiteral(" | ")).toStdString();
        dialog->reject();
    }
}

}  // namespace
}  // namespace varnholt
