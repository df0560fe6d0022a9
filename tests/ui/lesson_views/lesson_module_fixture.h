#pragma once
// A resource bundle of the test's own with small entry pages that keep what the module
// host tells them, the services a host gets in a test (a private mask folder, a recorded
// browser), lesson module views made on them, and what their pages received.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "lesson_views/cell_atlas_view.h"
#include "lesson_views/local_cell_player.h"
#include "lessons/lantrel_module_fixture.h"
#include "lessons/lantrel_player.h"
#include "lessons/lantrel_services.h"
#include "platform/resource_bundle.h"

namespace varnholt::test {

/// The entry page of one role: it counts the suspension calls it receives (with their
/// values), marks its load so that a reload shows, and carries the back link.
inline QByteArray lessonEntryPage(const char* role) {
    return QByteArray(R"(<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><title>)") +
           role + R"(</title></head>
<body><p>Учебный модуль-заглушка: )" +
           role + R"(</p>
<a id="back" href="lantrel-action:back">Назад</a>
<script>
window.entryRole = ")" +
           role + R"(";
window.loadMark = Math.random();
window.suspensions = [];
window.disposals = 0;
window.setCellSuspended = function (suspended) { window.suspensions.push(suspended); };
window.disposeCellAtlas = function () { window.disposals += 1; };
</script>
</body></html>
)";
}

/// Waits until the player's entry page has loaded and heard from the host. Asked of the
/// page itself: the host may already have spoken to the blank document that stands in
/// before the load begins.
inline bool pageLoaded(const LocalCellPlayer& player) {
    return QTest::qWaitFor(
        [&] {
            return !player.host()->loading() &&
                   evaluate(player.host()->page(), QStringLiteral("(window.suspensions || []).length > 0")).toBool();
        },
        kPageWaitMs);
}

/// The module's entry page follows its back link, as a click on it does.
inline void followBackLink(const CellAtlasView& module) {
    ASSERT_NE(module.player(), nullptr);
    ASSERT_TRUE(pageLoaded(*module.player()));
    evaluate(module.player()->host()->page(), QStringLiteral("document.getElementById('back').click()"));
}

/// The suspensions the entry page has received, in order ("[false,true]").
inline QString receivedSuspensions(const LocalCellPlayer& player) {
    return evaluate(player.host()->page(), QStringLiteral("JSON.stringify(window.suspensions)")).toString();
}

class LessonBundle {
public:
    /// A bundle with the entry pages of the roles asked for.
    explicit LessonBundle(bool doctorPage = true, bool researchPage = true) {
        EXPECT_TRUE(root_.isValid());
        QDir().mkpath(folder());
        QDir().mkpath(root_.filePath(QStringLiteral("masks")));
        if (doctorPage) put(QStringLiteral("lantrel-doctor.html"), lessonEntryPage("doctor"));
        if (researchPage) put(QStringLiteral("lantrel-research.html"), lessonEntryPage("research"));
    }

    QString folder() const { return root_.filePath(QStringLiteral("bundle")); }
    ResourceBundle resources() const { return ResourceBundle(folder()); }
    QUrl page(const QString& name) const { return QUrl::fromLocalFile(folder() + u'/' + name); }
    void put(const QString& name, const QByteArray& contents) const {
        QFile file(folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    LantrelServices services() {
        LantrelServices services;
        services.maskScratch = root_.filePath(QStringLiteral("masks")).toStdString();
        services.protectedFolders = {folder().toStdString()};
        services.openInBrowser = [this](const QUrl& address) { opened.push_back(address); };
        return services;
    }
    CellAtlasSetting setting() { return {resources(), services()}; }
    /// Views on this bundle, made not suspended.
    CellAtlasFactory factory() {
        return [this](LantrelTopic topic, bool research, std::function<void()> back, QWidget* parent) {
            return new CellAtlasView(setting(), topic, research, false, std::move(back), parent);
        };
    }

    /// What the hosts handed to the browser.
    std::vector<QUrl> opened;

private:
    QTemporaryDir root_;
};

}  // namespace varnholt::test
