// The one mask a module hands over: a genuine click on the MRI sub-page's Save button,
// the download of exactly the address that click produced, the check of the received
// file, the save dialog and the copy; and every way of getting it wrong. Also the MRI
// sub-page's file input, which opens a dialog only right after the user's click on it.
#include <QFileDialog>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <fstream>
#include <future>

#include "lantrel_module_fixture.h"
#include "lessons/lantrel_mask_transfer.h"

namespace varnholt::test {
namespace {

/// The bytes of a 16 × 16 × 2 mask of the stand-in page.
constexpr std::uintmax_t kPageMaskBytes = 352 + 16 * 16 * 2;

TEST(LantrelMaskAnnouncement, OnlyOctetStreamsOfAMasksLengthOrUnknown) {
    const struct {
        const char* mime;
        qint64 bytes;
        bool accepted;
    } rows[] = {
        {"application/octet-stream", -1, true},
        {"application/octet-stream", 360, true},
        {"application/octet-stream", 64'000'352, true},
        {"application/octet-stream", 359, false},
        {"application/octet-stream", 64'000'353, false},
        {"application/octet-stream", 0, false},
        {"application/x-nifti", -1, false},
        {"application/octet-stream; charset=x", -1, false},
        {"text/html", 416, false},
        {"", -1, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LantrelMaskTransfer::announcedAsMask(QString::fromLatin1(row.mime), row.bytes), row.accepted)
            << row.mime << " " << row.bytes;
}

class LantrelMaskPath : public LantrelModuleTest {
protected:
    /// Opens the MRI module with `page` (tests/fixtures/lantrel) as its MRI sub-page, or
    /// the bundle's own.
    void openMri(const std::string& page = {}) {
        if (!page.empty()) useMriPage(page);
        open(LantrelTopic::mri);
        downloads_ = std::make_unique<QSignalSpy>(page_()->profile(), &QWebEngineProfile::downloadRequested);
    }
    QWebEnginePage* page_() const { return page(); }

    void clickInSubPage(const QString& selector) {
        const QPoint point = inSubPage(selector);
        ASSERT_FALSE(point.isNull());
        click(point);
    }

    /// Waits for the `count`-th download the page asks for.
    QWebEngineDownloadRequest* download(int count = 1) {
        if (!QTest::qWaitFor([&] { return downloads_->count() >= count; }, kPageWaitMs)) return nullptr;
        return downloads_->at(count - 1).at(0).value<QWebEngineDownloadRequest*>();
    }
    static bool ended(QWebEngineDownloadRequest* request, QWebEngineDownloadRequest::DownloadState state) {
        return request && QTest::qWaitFor([&] { return request->state() == state; }, kPageWaitMs);
    }

    QFileDialog* panel() {
        QTest::qWaitFor([&] { return host()->maskTransfer().panel() && host()->maskTransfer().panel()->isVisible(); },
                        kPageWaitMs);
        return host()->maskTransfer().panel();
    }
    QMessageBox* alert() const {
        for (QMessageBox* box : window_.findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    }
    bool scratchEmpty() const { return std::filesystem::is_empty(scratch_); }
    std::ptrdiff_t scratchFolders() const { return std::distance(std::filesystem::directory_iterator(scratch_), {}); }

    /// A capture as genuine as the user's, for a second mask anchor of the MRI sub-page:
    /// its address is reported as the capture script reports it, and the page clicks it.
    void offerSecondMask() {
        const QString mri = QString::fromLatin1(subFrame);
        const QString frame = eval(mri + QStringLiteral(".location.href")).toString();
        const QString blob =
            eval(mri + QStringLiteral(".eval(\"var a = document.createElement('a'); a.download = 'Lantrel-Mask.nii';"
                                      " a.href = URL.createObjectURL(new Blob([new Uint8Array(360)],"
                                      " {type: 'application/octet-stream'})); document.body.appendChild(a);"
                                      " window.secondMask = a; a.href\")"))
                .toString();
        ASSERT_TRUE(blob.startsWith(QStringLiteral("blob:")));
        host()->maskTransfer().captured(blob, frame);
        eval(mri + QStringLiteral(".secondMask.click()"));
    }

    /// The centre of cell (`x`, `y`) of the sub-page's painting grid, a `columns` × `rows`
    /// canvas, in the view's coordinates.
    QPoint gridCell(int x, int y, int columns, int rows) const {
        const QVariantList box =
            eval(QStringLiteral("(function () { var frame = document.getElementById('sub').getBoundingClientRect();"
                                " var grid = %1.document.getElementById('grid').getBoundingClientRect();"
                                " return [frame.left + 1 + grid.left, frame.top + 1 + grid.top, grid.width,"
                                " grid.height]; })()")
                     .arg(QString::fromLatin1(subFrame)))
                .toList();
        if (box.size() != 4) return {};
        return QPoint(int(box[0].toDouble() + (x + 0.5) * box[2].toDouble() / columns),
                      int(box[1].toDouble() + (y + 0.5) * box[3].toDouble() / rows));
    }
    QString subPageText(const char* id) const {
        return eval(QStringLiteral("%1.document.getElementById('%2').textContent")
                        .arg(QString::fromLatin1(subFrame), QString::fromLatin1(id)))
            .toString();
    }
    /// The mask waiting in the private folder: its size and how many voxels carry a label.
    std::pair<std::uintmax_t, int> receivedMask() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            const int labelled =
                bytes.size() > 352
                    ? int(std::count_if(bytes.begin() + 352, bytes.end(), [](char byte) { return byte != 0; }))
                    : 0;
            return {bytes.size(), labelled};
        }
        return {0, 0};
    }

    std::unique_ptr<QSignalSpy> downloads_;
};

TEST_F(LantrelMaskPath, TheUsersMaskIsCheckedOfferedAndCopiedWhereTheyChoose) {
    openMri();
    clickInSubPage(QStringLiteral("#save"));
    QFileDialog* dialog = panel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Сохранить маску NIfTI"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->window()->parentWidget() ? dialog->parentWidget()->window() : nullptr, &window_);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("NIfTI (*.nii)")});
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
              QStringLiteral("Lantrel-Mask.nii"));
    EXPECT_EQ(download()->state(), QWebEngineDownloadRequest::DownloadCompleted);
    EXPECT_FALSE(scratchEmpty());  // the received mask waits in its private folder

    std::filesystem::create_directories(root_ / "saved");
    QSignalSpy written(&host()->maskTransfer(), &LantrelMaskTransfer::writingFinished);
    dialog->setDirectory(QString::fromStdString((root_ / "saved").string()));
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Atlas.nii"));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(written.wait(kPageWaitMs));
    EXPECT_TRUE(written.at(0).at(0).toBool());
    EXPECT_EQ(std::filesystem::file_size(root_ / "saved" / "Atlas.nii"), kPageMaskBytes);
    EXPECT_TRUE(scratchEmpty());
    EXPECT_TRUE(host()->maskTransfer().idle());
    EXPECT_EQ(alert(), nullptr);
}

// Painting by a drag marks every cell on the way; the count on the page is the number of
// labelled voxels in the mask handed over, and erasing takes cells away again.
TEST_F(LantrelMaskPath, ADragPaintsEveryCellOnItsWayAndTheCountIsTheMasks) {
    openMri();
    EXPECT_EQ(subPageText("painted"), QStringLiteral("Отмечено вокселей: 0"));
    EXPECT_EQ(eval(QString::fromLatin1(subFrame) +
                   QStringLiteral(".document.querySelector('[aria-pressed=true]').dataset.pick"))
                  .toString(),
              QStringLiteral("1"));
    QWidget* surface = player_->view()->focusProxy();
    const auto drag = [&](int fromX, int toX, int y) {
        QTest::mouseMove(surface, gridCell(fromX, y, 16, 16));
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, gridCell(fromX, y, 16, 16));
        for (int x = fromX + 3; x < toX; x += 3) QTest::mouseMove(surface, gridCell(x, y, 16, 16), 20);
        QTest::mouseMove(surface, gridCell(toX, y, 16, 16), 20);
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, gridCell(toX, y, 16, 16), 20);
    };
    drag(2, 12, 8);  // 11 cells, though the pointer skips most of them
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return subPageText("painted") == QStringLiteral("Отмечено вокселей: 11"); }, kPageWaitMs))
        << subPageText("painted").toStdString();

    // The page takes the click in its own time; a busy engine may drop a click that comes
    // too early, so it is given once more.
    const auto pick = [&] {
        return eval(QString::fromLatin1(subFrame) +
                    QStringLiteral(".document.querySelector('[aria-pressed=true]').dataset.pick"))
            .toString();
    };
    clickInSubPage(QStringLiteral("[data-pick=\"0\"]"));
    if (!QTest::qWaitFor([&] { return pick() == QStringLiteral("0"); }, 5000))
        clickInSubPage(QStringLiteral("[data-pick=\"0\"]"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pick() == QStringLiteral("0"); }, kPageWaitMs)) << pick().toStdString();
    drag(10, 14, 8);  // erases three of them, and blank cells stay blank
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return subPageText("painted") == QStringLiteral("Отмечено вокселей: 8"); }, kPageWaitMs))
        << subPageText("painted").toStdString();

    clickInSubPage(QStringLiteral("#save"));
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(ended(download(), QWebEngineDownloadRequest::DownloadCompleted));
    EXPECT_EQ(receivedMask(), std::make_pair(kPageMaskBytes, 8));
    panel()->reject();
}

TEST_F(LantrelMaskPath, ARefusedDestinationShowsTheAlert) {
    openMri();
    clickInSubPage(QStringLiteral("#save"));
    QFileDialog* dialog = panel();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy written(&host()->maskTransfer(), &LantrelMaskTransfer::writingFinished);
    dialog->setDirectory(QString::fromStdString(module_.string()));  // into the module
    dialog->selectFile(QStringLiteral("Lantrel-Mask.nii"));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(written.wait(kPageWaitMs));
    EXPECT_FALSE(written.at(0).at(0).toBool());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(), QStringLiteral("Не удалось сохранить маску NIfTI"));
    EXPECT_EQ(alert()->informativeText(),
              QStringLiteral("Проверьте разметку и выберите доступную папку для файла .nii."));
    EXPECT_EQ(alert()->windowModality(), Qt::WindowModal);
    const auto buttons = alert()->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), QStringLiteral("ОК"));  // in Cyrillic letters
    EXPECT_EQ(alert()->buttonRole(buttons.front()), QMessageBox::AcceptRole);
    EXPECT_FALSE(std::filesystem::exists(module_ / "Lantrel-Mask.nii"));
    EXPECT_TRUE(scratchEmpty());
}

TEST_F(LantrelMaskPath, ACancelledPanelRemovesTheMaskAndShowsNothing) {
    openMri();
    clickInSubPage(QStringLiteral("#save"));
    QFileDialog* dialog = panel();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scratchEmpty(); }, kPageWaitMs));
    EXPECT_TRUE(host()->maskTransfer().idle());
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(LantrelMaskPath, ASecondMaskWhileOneIsOfferedIsRefusedSilently) {
    openMri();
    clickInSubPage(QStringLiteral("#save"));
    QFileDialog* dialog = panel();
    ASSERT_NE(dialog, nullptr);
    // The dialog is modal to the window: the second capture is fed as the script reports it.
    offerSecondMask();
    ASSERT_TRUE(ended(download(2), QWebEngineDownloadRequest::DownloadCancelled));
    EXPECT_EQ(host()->maskTransfer().panel(), dialog);
    EXPECT_EQ(scratchFolders(), 1);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(LantrelMaskPath, ASecondMaskWhileOneIsCopiedIsRefusedSilently) {
    openMri();
    // The copy waits until the test lets it go.
    std::promise<void> release;
    host()->maskTransfer().setBeforeCopy([held = release.get_future().share()] { held.wait(); });
    bool released = false;
    const auto letGo = [&] {
        if (!std::exchange(released, true)) release.set_value();
    };
    const auto atEnd = qScopeGuard(letGo);
    clickInSubPage(QStringLiteral("#save"));
    QFileDialog* dialog = panel();
    ASSERT_NE(dialog, nullptr);
    std::filesystem::create_directories(root_ / "saved");
    QSignalSpy written(&host()->maskTransfer(), &LantrelMaskTransfer::writingFinished);
    dialog->setDirectory(QString::fromStdString((root_ / "saved").string()));
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Atlas.nii"));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(host()->maskTransfer().writing());

    offerSecondMask();
    ASSERT_TRUE(ended(download(2), QWebEngineDownloadRequest::DownloadCancelled));
    EXPECT_TRUE(host()->maskTransfer().writing());
    EXPECT_EQ(host()->maskTransfer().panel(), nullptr);
    EXPECT_EQ(scratchFolders(), 1);  // the first mask's folder only
    EXPECT_EQ(alert(), nullptr);

    letGo();
    ASSERT_TRUE(written.wait(kPageWaitMs));
    EXPECT_TRUE(written.at(0).at(0).toBool());
    EXPECT_EQ(std::filesystem::file_size(root_ / "saved" / "Atlas.nii"), kPageMaskBytes);
    EXPECT_TRUE(scratchEmpty());
}

// Downloads that the page did not start in the same turn as the user's click on its
// enabled Save button, or that come too late, are refused without a word.
TEST_F(LantrelMaskPath, MasksNotProducedByTheUsersClickAreRefusedSilently) {
    const struct {
        const char* page;
        const char* button;
    } rows[] = {
        {"mri-atlas-delayed-click.html", "#save"},      // the anchor clicked a turn later
        {"mri-atlas-disabled-button.html", "#export"},  // another button than an enabled #save
        {"", "#grid"},                                  // no mask button at all; the page clicks later
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        openMri(row.page);
        clickInSubPage(QString::fromLatin1(row.button));
        if (std::string_view(row.page).empty())  // a script's click: no genuine click on Save
            eval(QString::fromLatin1(subFrame) + QStringLiteral(".document.getElementById('save').click()"));
        EXPECT_TRUE(ended(download(), QWebEngineDownloadRequest::DownloadCancelled));
        EXPECT_EQ(host()->maskTransfer().panel(), nullptr);
        EXPECT_EQ(alert(), nullptr);
        EXPECT_TRUE(scratchEmpty());
        QPointer<LantrelPlayer> gone = host();
        player_.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, kPageWaitMs));
        std::filesystem::copy_file(std::filesystem::path(VARNHOLT_BUNDLE_DIR) / "mri-atlas.html",
                                   module_ / "mri-atlas.html", std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(LantrelMaskPath, AReportServesOneDownloadOfItsOwnAddressForFiveSeconds) {
    openMri("mri-atlas-second-click.html");
    clickInSubPage(QStringLiteral("#save"));
    ASSERT_NE(panel(), nullptr);                                                    // the first anchor: the user's
    EXPECT_TRUE(ended(download(2), QWebEngineDownloadRequest::DownloadCancelled));  // another address
    panel()->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scratchEmpty(); }, kPageWaitMs));

    // The report is read at the first reading of the clock, the download six seconds on.
    int readings = 0;
    host()->maskTransfer().setClock([&] {
        return std::chrono::steady_clock::now() + (readings++ == 0 ? std::chrono::seconds(0) : std::chrono::seconds(6));
    });
    clickInSubPage(QStringLiteral("#save"));
    EXPECT_TRUE(ended(download(3), QWebEngineDownloadRequest::DownloadCancelled));
    EXPECT_TRUE(ended(download(4), QWebEngineDownloadRequest::DownloadCancelled));
    EXPECT_EQ(host()->maskTransfer().panel(), nullptr);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(LantrelMaskPath, AMaskThatFailsTheCheckShowsTheAlertAndLeavesNothing) {
    openMri("mri-atlas-bad-header.html");
    clickInSubPage(QStringLiteral("#save"));
    EXPECT_TRUE(ended(download(), QWebEngineDownloadRequest::DownloadCompleted));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert() != nullptr; }, kPageWaitMs));
    EXPECT_EQ(host()->maskTransfer().panel(), nullptr);
    EXPECT_TRUE(scratchEmpty());
}

TEST_F(LantrelMaskPath, DisposalClosesTheOfferAndRemovesTheMask) {
    openMri();
    clickInSubPage(QStringLiteral("#save"));
    QPointer<QFileDialog> dialog = panel();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy disposed(host(), &LantrelPlayer::disposed);
    host()->dispose();
    ASSERT_TRUE(disposed.wait(kPageWaitMs));
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return scratchEmpty(); }, kPageWaitMs));
    EXPECT_EQ(received().count(QStringLiteral("disposeCellAtlas")), 1);
    EXPECT_EQ(alert(), nullptr);
}

// The file input of the MRI sub-page gets a dialog right after the user's click on it;
// a file input anywhere else, or a click by the page's script, gets no files.
class LantrelFileInput : public LantrelMaskPath {
protected:
    /// Answers any modal dialog that opens with `file`, counting the dialogs.
    void answerDialogsWith(const std::filesystem::path& file) {
        connect(&watcher_, &QTimer::timeout, [this, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            ++dialogs_;
            titles_ << dialog->windowTitle();
            dialog->selectFile(QString::fromStdString(file.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        watcher_.start(20);
    }
    void connect(QTimer* timer, auto signal, auto slot) { QObject::connect(timer, signal, slot); }
    /// Clicks `selector` until a dialog opens, at most three times: on a busy machine the
    /// engine may drop a click that arrives before the freshly loaded page can be hit.
    void clickUntilADialogOpens(const QString& selector) {
        const int before = dialogs_;
        for (int attempt = 0; attempt < 3 && dialogs_ == before; ++attempt) {
            clickInSubPage(selector);
            QTest::qWaitFor([&] { return dialogs_ != before; }, 5000);
        }
    }
    /// Records every answer the host gives the engine's file chooser.
    void recordAnswers() {
        host()->setFileAnswerProbe([this](const QStringList& files) { answers_.push_back(files); });
    }

    QTimer watcher_;
    std::vector<QStringList> answers_;
    int dialogs_ = 0;
    QStringList titles_;
};

TEST_F(LantrelFileInput, OnlyTheMriSubPageGetsFilesAndOnlyAfterAGenuineClick) {
    const std::filesystem::path volume = root_ / "volume.nii";
    {
        std::ofstream out(volume, std::ios::binary);
        std::vector<char> header(352, 0);
        const auto put16 = [&](int at, int value) {
            header[at] = char(value & 0xff);
            header[at + 1] = char(value >> 8);
        };
        header[0] = 0x5c, header[1] = 0x01;
        put16(40, 3), put16(42, 24), put16(44, 20), put16(46, 5), put16(70, 4), put16(72, 16);
        out.write(header.data(), header.size());
    }
    answerDialogsWith(volume);
    openMri();
    recordAnswers();
    const QString mri = QString::fromLatin1(subFrame);
    // The page's own click: no dialog, no file.
    eval(mri + QStringLiteral(".document.getElementById('volume').click()"));
    clickInSubPage(QStringLiteral("#volume"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return eval(mri + QStringLiteral(".document.getElementById('header').textContent"))
                .toString()
                .contains(QStringLiteral("24 × 20 × 5"));
        },
        kPageWaitMs));
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(titles_, QStringList{QStringLiteral("Маска в формате NIfTI")});
    ASSERT_EQ(answers_.size(), 1u);  // the engine itself refused the page's own click
    EXPECT_EQ(answers_[0], QStringList{QString::fromStdString(volume.string())});

    // Another sub-page with a file input of its own, clicked by the user.
    eval(QStringLiteral("document.getElementById('sub').src = 'cell-atlas.html'"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return eval(mri + QStringLiteral(".location.pathname"))
                       .toString()
                       .endsWith(QStringLiteral("/cell-atlas.html")) &&
                   eval(mri + QStringLiteral(".document.readyState")).toString() == QStringLiteral("complete");
        },
        kPageWaitMs));
    eval(mri +
         QStringLiteral(".eval(\"var input = document.createElement('input'); input.type = 'file';"
                        " input.id = 'volume'; input.onchange = function () { window.chosen = input.files.length; };"
                        " document.body.prepend(input);\")"));
    clickInSubPage(QStringLiteral("#volume"));
    eval("document.getElementById('back').click()");  // the click before this one has been answered
    ASSERT_TRUE(QTest::qWaitFor([&] { return backs_ == 1; }, kPageWaitMs));
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(eval(mri + QStringLiteral(".chosen")).isValid() && eval(mri + QStringLiteral(".chosen")).toInt() > 0);
    // The engine asked, and got nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers_.size() == 2u; }, kPageWaitMs)) << answers_.size();
    EXPECT_TRUE(answers_[1].isEmpty());
}

TEST_F(LantrelFileInput, AClickAnsweredLaterThanTheEnginesActivationSpanGetsNoFiles) {
    answerDialogsWith(root_ / "volume.nii");
    openMri();
    recordAnswers();
    // The report reads the clock first; the engine's question comes six seconds on.
    int readings = 0;
    host()->setClock([&] {
        return std::chrono::steady_clock::now() + (readings++ == 0 ? std::chrono::seconds(0) : std::chrono::seconds(6));
    });
    clickInSubPage(QStringLiteral("#volume"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers_.empty(); }, kPageWaitMs));
    EXPECT_EQ(answers_.size(), 1u);
    EXPECT_TRUE(answers_[0].isEmpty());
    EXPECT_EQ(dialogs_, 0);
}

TEST_F(LantrelFileInput, AHostRemovedWhileItsDialogRunsGoesOnlyOnceTheDialogReturned) {
    const std::chrono::milliseconds wait = LantrelPlayer::disposalWait();
    LantrelPlayer::setDisposalWait(std::chrono::milliseconds(0));  // the timer fires inside the dialog's loop
    const auto restore = qScopeGuard([wait] { LantrelPlayer::setDisposalWait(wait); });
    openMri();
    QPointer<LantrelPlayer> gone = host();
    bool removed = false;
    bool stillThere = false;
    connect(&watcher_, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || removed) return;
        removed = true;
        player_.reset();  // the widget goes while the engine waits for the dialog
        QTest::qWait(500);
        stillThere = !gone.isNull();
        dialog->reject();
    });
    watcher_.start(20);
    clickInSubPage(QStringLiteral("#volume"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed; }, kPageWaitMs));
    EXPECT_TRUE(stillThere);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, kPageWaitMs));
}

/// A NIfTI-1 header (and nothing more) of a volume with `dims`.
void writeVolumeHeader(const std::filesystem::path& file, std::initializer_list<int> dims) {
    std::vector<char> header(352, 0);
    const auto put16 = [&](int at, int value) {
        header[at] = char(value & 0xff);
        header[at + 1] = char((value >> 8) & 0xff);
    };
    header[0] = 0x5c, header[1] = 0x01;
    put16(40, int(dims.size()));
    int at = 42;
    for (int size : dims) put16(at, size), at += 2;
    put16(70, 4), put16(72, 16);
    std::ofstream(file, std::ios::binary).write(header.data(), std::streamsize(header.size()));
}

// The mask takes the grid of the volume chosen when it fits the mask's limits, the grid
// shown paints its middle slice, and a volume that does not fit leaves the default grid
// with a word on the page.
TEST_F(LantrelFileInput, TheMaskTakesTheChosenVolumesGridWhenItFits) {
    const struct {
        std::initializer_list<int> dims;
        std::uintmax_t maskBytes;
        const char* note;
    } rows[] = {
        {{24, 20, 5}, 352 + 24 * 20 * 5, "Сетка маски: 24 × 20 × 5, на ней рисуется срез 3 из 5."},
        {{24, 20, 5, 3}, 352 + 24 * 20 * 5, "Сетка маски: 24 × 20 × 5, на ней рисуется срез 3 из 5."},
        {{1, 20, 5}, kPageMaskBytes, "не подходит"},
        {{2048, 2048, 20}, kPageMaskBytes, "не подходит"},  // more than 64 000 000 voxels
        {{24, 20}, kPageMaskBytes, "не подходит"},
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(row);
        const std::filesystem::path volume = root_ / ("volume-" + std::to_string(row++) + ".nii");
        writeVolumeHeader(volume, r.dims);
        dialogs_ = 0;
        answerDialogsWith(volume);
        openMri();
        clickUntilADialogOpens(QStringLiteral("#volume"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return subPageText("header").startsWith(QString::fromStdString(volume.filename().string())); },
            kPageWaitMs));
        watcher_.stop();
        QObject::disconnect(&watcher_, nullptr, nullptr, nullptr);
        EXPECT_TRUE(subPageText("grid-note").contains(QString::fromUtf8(r.note)))
            << subPageText("grid-note").toStdString();
        const bool fits = r.maskBytes != kPageMaskBytes;
        if (fits) {
            click(gridCell(3, 4, 24, 20));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return subPageText("painted") == QStringLiteral("Отмечено вокселей: 1"); }, kPageWaitMs));
        }
        clickInSubPage(QStringLiteral("#save"));
        ASSERT_NE(panel(), nullptr);
        ASSERT_TRUE(ended(download(), QWebEngineDownloadRequest::DownloadCompleted));
        EXPECT_EQ(receivedMask(), std::make_pair(r.maskBytes, fits ? 1 : 0));
        if (fits) {  // the one label stands in the middle slice (z = 2) at x = 3, y = 4
            for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_)) {
                if (!entry.is_regular_file()) continue;
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)), {});
                EXPECT_EQ(bytes.at(352 + 2 * 24 * 20 + 4 * 24 + 3), 1);
            }
        }
        panel()->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return scratchEmpty(); }, kPageWaitMs));
        QPointer<LantrelPlayer> gone = host();
        player_.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, kPageWaitMs));
    }
}

}  // namespace
}  // namespace varnholt::test
