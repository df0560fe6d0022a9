#pragma once
// The field screen shown in a window of its own over a workspace holding a written MR
// series of five slices, with the lessons it left for and the captions of a button row.
#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "field/mri_field_view.h"
#include "lesson_views/lesson_module_fixture.h"
#include "workspace/workspace_fixture.h"

namespace varnholt::test {

class FieldScreen : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        show({TestSeries{.files = 5}});
    }
    void TearDown() override {
        view.reset();
        WorkspaceTest::TearDown();
    }

    /// The screen, shown at `size` in a window of its own.
    MRIFieldView& screen(QSize size = {1280, 800}) {
        view = std::make_unique<MRIFieldView>(
            workspace.get(),
            [this](FieldSimulatorLesson lesson) {
                lessons.push_back({lesson, workspace->showField()});
            },
            std::nullopt, companionViews);
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    /// The field opened at once on the volume of MPR.
    void openOnVolume() {
        workspace->chooseMode(DICOMViewMode::mpr);
        ASSERT_TRUE(spinUntil([&] { return workspace->volume().has_value(); }, 10000));
        workspace->openField(true, std::nullopt, false, false, false);
        ASSERT_TRUE(workspace->fieldVolume().has_value());
    }
    static QStringList captions(const QWidget* row) {
        QStringList shown;
        for (const QAbstractButton* button : row->findChildren<QAbstractButton*>())
            if (!button->isHidden()) shown << button->text();
        return shown;
    }

    struct Leaving {
        FieldSimulatorLesson lesson;
        bool fieldShownThen;
    };
    std::vector<Leaving> lessons;
    /// The pages of the spine lesson module.
    LessonBundle lessonPages;
    /// The companion views the next screen is made with: the program's own, the lesson
    /// module on the pages above.
    FieldCompanionViews companionViews = fieldCompanionViews(lessonPages.factory());
    std::unique_ptr<MRIFieldView> view;
};

}  // namespace varnholt::test
