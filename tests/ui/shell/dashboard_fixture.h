#pragma once
// The dashboard over a real root model in a window of its own, and finding its controls
// the way a user sees them.
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "shell/lab_dashboard.h"
#include "shell/lab_fixture.h"
#include "shell/lab_model.h"
#include "theme/corvasse_button.h"

namespace varnholt::test {

struct DashboardFixture : ::testing::Test {
    LabFolder folder;
    std::unique_ptr<LabModel> model;
    std::unique_ptr<LabDashboard> dashboard;

    /// Starts the model with `options` after the program name and shows the dashboard.
    void start(const QStringList& options = {}) {
        model = folder.start(options);
        dashboard = std::make_unique<LabDashboard>(model.get(), folder.preferences());
        dashboard->resize(1360, 880);
        dashboard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard.get()));
    }
    void go(LabSection section) {
        model->setSection(section);
        QCoreApplication::processEvents();
    }
};

/// The visible button under `root` titled `text`; null when there is none.
inline CorvasseButton* buttonTitled(const QWidget* root, const QString& text) {
    for (CorvasseButton* button : root->findChildren<CorvasseButton*>())
        if (button->text() == text && button->isVisible()) return button;
    return nullptr;
}

/// Whether a visible label under `root` reads `text`.
inline bool showsLabel(const QWidget* root, const QString& text) {
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible()) return true;
    return false;
}

}  // namespace varnholt::test
