#pragma once
// A web lesson module on screen for the host's tests: the bundle's stand-in pages copied
// into a folder of the test (optionally with another MRI sub-page), a LocalCellPlayer in a
// shown window, a power state the test sets, and the desktop's opener recorded.
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "lesson_views/local_cell_player.h"
#include "lessons/lantrel_player.h"
#include "opened_addresses.h"
#include "platform/power_state.h"
#include "support/test_folder.h"

namespace varnholt::test {

/// How long a page gets to load or answer.
inline constexpr int kPageWaitMs = 15000;

/// The result of `script` run in the page's main frame; an invalid value when no answer came.
inline QVariant evaluate(QWebEnginePage* page, const QString& script) {
    bool answered = false;
    QVariant result;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, kPageWaitMs))
        ADD_FAILURE() << "no answer to " << script.toStdString();
    return result;
}

class LantrelModuleTest : public ::testing::Test {
protected:
    LantrelModuleTest() {
        std::filesystem::create_directories(module_);
        std::filesystem::create_directories(scratch_);
        for (const auto& entry : std::filesystem::directory_iterator(VARNHOLT_BUNDLE_DIR)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".html" || extension == ".js" || extension == ".css")
                std::filesystem::copy_file(entry.path(), module_ / entry.path().filename());
        }
        auto* layout = new QVBoxLayout(&window_);
        layout->setContentsMargins(0, 0, 0, 0);
        window_.resize(1100, 900);
    }

    ~LantrelModuleTest() override {
        // The host outlives the widget until the page has been disposed: wait for it, so
        // that no page of this test is left when the next one starts.
        if (player_) {
            QPointer<LantrelPlayer> host = player_->host();
            player_.reset();
            QTest::qWaitFor([&] { return host.isNull(); }, kPageWaitMs);
        }
    }

    /// Puts the fixture page `name` (tests/fixtures/lantrel) in place of the MRI sub-page.
    void useMriPage(const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(VARNHOLT_TEST_FIXTURES) / "lantrel" / name,
                                   module_ / "mri-atlas.html", std::filesystem::copy_options::overwrite_existing);
    }

    LantrelServices services() {
        return LantrelServices{.maskScratch = scratch_,
                               .protectedFolders = {std::filesystem::path(VARNHOLT_BUNDLE_DIR)},
                               .openInBrowser = [](const QUrl& url) { QDesktopServices::openUrl(url); },
                               .power = &power_};
    }

    /// Shows the module of `entry` with `topic` and waits until the entry page and its
    /// sub-page have loaded.
    void open(LantrelTopic topic, const std::string& entry = "lantrel-doctor.html", bool suspended = false,
              bool shown = true) {
        player_ = std::make_unique<LocalCellPlayer>(
            QUrl::fromLocalFile(QString::fromStdString((module_ / entry).string())), suspended, topic,
            [this] { ++backs_; }, services(), &window_);
        window_.layout()->addWidget(player_.get());
        if (shown) {
            window_.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host()->loading() && host()->lastScript(); }, kPageWaitMs));
        if (eval(QStringLiteral("!!document.getElementById('sub')")).toBool())
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return eval(QString::fromLatin1(subFrame) + QStringLiteral(".document.readyState")) ==
                           QStringLiteral("complete");
                },
                kPageWaitMs));
    }

    LantrelPlayer* host() const { return player_->host(); }
    QWebEnginePage* page() const { return host()->page(); }
    QVariant eval(const QString& script) const { return evaluate(page(), script); }
    /// What the frame `frame` (a script expression of the main frame) was told, as JSON.
    QString received(const QString& frame = QStringLiteral("window")) const {
        return eval(QStringLiteral("JSON.stringify(%1.lantrelReceived)").arg(frame)).toString();
    }

    /// The centre of `selector` in the sub-page, in the view's coordinates.
    QPoint inSubPage(const QString& selector) const {
        const QVariantList box =
            eval(QStringLiteral("(function () { var frame = document.getElementById('sub').getBoundingClientRect();"
                                " var item = %1.document.querySelector('%2').getBoundingClientRect();"
                                " return [frame.left + item.left + item.width / 2 + 1,"
                                " frame.top + item.top + item.height / 2 + 1]; })()")
                     .arg(QString::fromLatin1(subFrame), selector))
                .toList();
        return box.size() == 2 ? QPoint(int(box[0].toDouble()), int(box[1].toDouble())) : QPoint();
    }
    /// A genuine click of the user at `point` of the view.
    void click(QPoint point) const {
        QWidget* surface = player_->view()->focusProxy();
        QTest::mouseMove(surface, point);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, point);
    }

    static constexpr const char* subFrame = "document.getElementById('sub').contentWindow";

    TestFolder root_{currentTestName()};
    std::filesystem::path module_ = root_ / "module";
    std::filesystem::path scratch_ = root_ / "scratch";
    bool savingPower_ = false;
    platform::PowerStateMonitor power_{
        platform::PowerStateMonitor::Sources{.bus = std::nullopt,
                                             .profileFiles = [this] { return savingPower_; },
                                             .runningHot = [] { return false; },
                                             .pollInterval = std::chrono::milliseconds(20)}};
    OpenedAddresses opened_;
    QWidget window_;
    std::unique_ptr<LocalCellPlayer> player_;
    int backs_ = 0;
};

}  // namespace varnholt::test
