#pragma once
// The protected web chart against the loopback stand-in over TLS. The browser engine trusts
// the NSS database in $HOME/.pki/nssdb, so the suite runs with a private HOME of its own,
// made once per process before the engine's first secure connection, whose database
// trusts one test authority; a stand-in serving with that authority is trusted, one with
// a fresh authority is not. The chart buttons stand alone over a real cabinet workspace,
// so that they outlive a session that ends between a tap and its reply.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../app/spin_until.h"
#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_screen_fixture.h"
#include "cabinet_screen/lantrel_links.h"
#include "cabinet_screen/lantrel_sheet.h"
#include "cabinet_screen/protected_lantrel.h"
#include "cabinet_standin.h"
#include "support/test_folder.h"
#include "test_certificates.h"
#include "theme/corvasse_button.h"

namespace varnholt::test {

inline constexpr int kChartWaitMs = 20000;

/// The process's private HOME and the authority its NSS database trusts.
struct ChartHome {
    TestFolder folder{"lantrel-chart-home"};
    TestAuthority authority = makeTestAuthority();
    std::filesystem::path home = folder / "home";
    bool trusted = false;
};

inline bool runCertutil(const QStringList& arguments) {
    QProcess certutil;
    certutil.start(QStringLiteral("certutil"), arguments);
    return certutil.waitForFinished(30000) && certutil.exitStatus() == QProcess::NormalExit && certutil.exitCode() == 0;
}

inline ChartHome& chartHome() {
    static ChartHome* made = [] {
        auto* home = new ChartHome;
        const std::filesystem::path database = home->home / ".pki" / "nssdb";
        std::filesystem::create_directories(database);
        const std::filesystem::path authority = home->folder / "authority.pem";
        std::ofstream(authority) << home->authority.certificatePEM;
        const QString where = QStringLiteral("sql:") + QString::fromStdString(database.string());
        home->trusted =
            runCertutil({QStringLiteral("-N"), QStringLiteral("-d"), where, QStringLiteral("--empty-password")}) &&
            runCertutil({QStringLiteral("-A"), QStringLiteral("-d"), where, QStringLiteral("-n"),
                         QStringLiteral("Varnholt test authority"), QStringLiteral("-t"), QStringLiteral("C,,"),
                         QStringLiteral("-i"), QString::fromStdString(authority.string())});
        qputenv("HOME", QByteArray::fromStdString(home->home.string()));
        return home;
    }();
    return *made;
}

/// Every file under `folder` (at any depth) that contains `needle`, by path.
inline std::vector<std::filesystem::path> filesContaining(const std::filesystem::path& folder,
                                                          const std::string& needle) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error || !it->is_regular_file(error)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(needle) != std::string::npos) found.push_back(it->path());
    }
    return found;
}

/// The value of cookie `name` in the Cookie header of `request`; empty when it has none.
inline std::string sentCookie(const RecordedRequest& request, const std::string& name) {
    for (const auto& [header, value] : request.headers) {
        if (QString::fromStdString(header).compare(QStringLiteral("cookie"), Qt::CaseInsensitive) != 0) continue;
        for (const QString& pair : QString::fromStdString(value).split(u';')) {
            const QString trimmed = pair.trimmed();
            if (trimmed.startsWith(QString::fromStdString(name) + u'='))
                return trimmed.mid(int(name.size()) + 1).toStdString();
        }
    }
    return {};
}

/// The result of `script` in the page's main frame; an invalid value when no answer came.
inline QVariant inPage(QWebEnginePage* page, const QString& script) {
    bool answered = false;
    QVariant result;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, kChartWaitMs))
        ADD_FAILURE() << "no answer to " << script.toStdString();
    return result;
}

inline CabinetStandIn::Options trustedStandIn() {
    CabinetStandIn::Options options;
    options.authority = chartHome().authority;
    return options;
}

class LantrelChartTest : public ::testing::Test {
protected:
    explicit LantrelChartTest(CabinetStandIn::Options options = trustedStandIn())
        : standIn_(std::make_unique<CabinetStandIn>(std::move(options))), model_(quickCabinetOptions(*standIn_)) {}

    void SetUp() override { ASSERT_TRUE(chartHome().trusted) << "certutil could not make the private NSS database"; }

    CabinetStandIn& standIn() { return *standIn_; }
    CabinetWorkspace& cabinet() { return model_.cabinet(); }
    bool idle() { return !cabinet().busy(); }

    void connectAs(const StandInAccount& account) {
        cabinet().connectAccount(model_.viewer());
        ASSERT_TRUE(spinUntil([&] { return cabinet().pending().has_value(); }));
        standIn().approve(standIn().pairs().back(), account);
        ASSERT_TRUE(spinUntil([&] { return cabinet().connected() && idle(); }));
    }

    /// The chart buttons for `patient` (none: the account's own), shown in a window.
    LantrelLinks& makeLinks(std::optional<int64_t> patient = std::nullopt) {
        links_ = std::make_unique<LantrelLinks>(cabinet(), patient);
        QObject::connect(links_.get(), &LantrelLinks::presentationChanged, links_.get(), [this] {
            if (LantrelSheet* sheet = links_->sheet())
                QObject::connect(sheet->host(), &ProtectedLantrel::noticeWritten, sheet,
                                 [this](const QString& text) { notices_.push_back(text); });
        });
        links_->show();
        return *links_;
    }

    LantrelSheet* sheet() const { return links_ ? links_->sheet() : nullptr; }
    QWebEngineView* webView() const { return sheet() && sheet()->host() ? sheet()->host()->view() : nullptr; }
    QWebEnginePage* page() const { return webView() ? webView()->page() : nullptr; }

    /// Taps "МРТ и 3D из карты" and waits until the sheet shows the chart's first page.
    void openChart() {
        links_->mriButton()->click();
        ASSERT_TRUE(spinUntil([&] { return webView() != nullptr; }, kChartWaitMs))
            << "no web view; " << (sheet() ? "a sheet" : "no sheet") << ", notice \"" << links_->notice().toStdString()
            << "\", note \"" << cabinet().note().toStdString() << "\"";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet()));
        ASSERT_TRUE(waitForSection("mri"));
    }

    /// The section name the chart page shows; empty on another page.
    QString shownSection() {
        return inPage(page(), QStringLiteral("(document.getElementById('section') || {}).textContent || ''"))
            .toString();
    }
    bool waitForSection(const QString& section) {
        return spinUntil([&] { return page() && shownSection() == section; }, kChartWaitMs);
    }
    bool waitForNotices(std::size_t count) {
        return spinUntil([&] { return notices_.size() >= count; }, kChartWaitMs);
    }

    /// Whether the stand-in received a chart request for `target`.
    bool received(const std::string& target) {
        for (const StandInChartRequest& request : standIn().chartRequests())
            if (request.target == target) return true;
        return false;
    }

    /// Every web view of the application.
    static std::size_t webViews() {
        std::size_t count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<QWebEngineView*>(widget)) ++count;
        return count;
    }

    std::string origin() { return standIn().origin(); }

    std::unique_ptr<CabinetStandIn> standIn_;
    FakeCabinetScreenModel model_;
    std::unique_ptr<LantrelLinks> links_;
    std::vector<QString> notices_;
};

}  // namespace varnholt::test
