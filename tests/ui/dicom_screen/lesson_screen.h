#pragma once
// A DICOM screen on a root model whose bundle is the build's bundle folder, shown in a
// window of a fixed size, with helpers to wait for the teaching study and to read the
// pixels the canvas drew.
#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "canvas/dicom_canvas.h"
#include "dicom_screen/dicom_browser.h"
#include "panels/dicom_panel.h"
#include "panels/dicom_panel_content.h"
#include "panels/dicom_panel_grid.h"
#include "shell/dicom_browser_binding.h"
#include "shell/lab_model.h"
#include "spin_until.h"
#include "workspace/dicom_workspace.h"

namespace varnholt::test {

/// Voxels of the teaching phantom's middle slice (column, row), from its label map. Rows
/// grow towards the head; discs and vertebrae are counted from below (disc 3 is L3/L4,
/// vertebra 4, between discs 3 and 4, is L3).
struct PhantomSpot {
    const char* name;
    int column;
    int row;
};
inline constexpr PhantomSpot kDiscL3L4{"disc L3/L4 nucleus", 194, 255};        // disc 3, nucleus
inline constexpr PhantomSpot kBodyL3{"vertebral body L3 marrow", 194, 278};    // between discs 3 and 4
inline constexpr PhantomSpot kAirInFront{"air in front of the body", 8, 200};  // outside the skin

inline int grey(const QImage& image, QPoint at) {
    // The median of a 3 × 3 neighbourhood, so the phantom's grain does not decide.
    std::vector<int> values;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p)) continue;
            values.push_back(qGray(image.pixel(p)));
        }
    if (values.empty()) return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

/// The child of `parent` of type Item with the title `title`; a failure and null when
/// there is none.
template <typename Item>
Item* titled(const QWidget& parent, const QString& title) {
    for (Item* item : parent.findChildren<Item*>())
        if (item->title() == title) return item;
    ADD_FAILURE() << "nothing titled " << title.toStdString();
    return nullptr;
}

class LessonScreen {
public:
    explicit LessonScreen(LabSection previous = LabSection::patients, QSize size = {1000, 720}) {
        EXPECT_TRUE(folder_.isValid());
        model_ = std::make_unique<LabModel>(
            QStringList{QStringLiteral("varnholt")},
            std::make_unique<QSettings>(folder_.filePath("preferences.ini"), QSettings::IniFormat),
            ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR)), CaseStorage{folder_.filePath("cases"), nullptr});
        model_->dicom().setResourceLookup(
            [bundle = model_->resources()](std::string_view name,
                                           std::string_view extension) -> std::optional<std::filesystem::path> {
                const auto path = bundle.path(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                              QString::fromUtf8(extension.data(), qsizetype(extension.size())));
                if (!path) return std::nullopt;
                return std::filesystem::path(path->toStdString());
            });
        browser_.reset(makeDICOMBrowser(model_.get(), previous, nullptr));
        browser_->resize(size);
    }

    LabModel& model() { return *model_; }
    DICOMWorkspace& workspace() { return model_->dicom(); }
    DICOMBrowser& browser() { return *browser_; }

    void show() {
        browser_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser_.get()));
    }

    /// Shows the screen and waits until the teaching study is open and every shown panel
    /// has drawn its current image.
    bool showLesson() {
        show();
        return spinUntil([&] { return !workspace().series().empty() && !workspace().busy(); }, 90000) &&
               allPanelsDrawn();
    }

    std::vector<DICOMPanel*> visiblePanels() const {
        std::vector<DICOMPanel*> shown;
        for (DICOMPanel* panel : browser_->panels()->panels())
            if (panel->isVisible()) shown.push_back(panel);
        return shown;
    }

    /// Waits until every visible panel's canvas shows the bitmap of its current image.
    bool allPanelsDrawn() {
        return spinUntil(
            [&] {
                const auto shown = visiblePanels();
                if (shown.empty()) return false;
                for (DICOMPanel* panel : shown) {
                    DICOMCanvas* canvas = panel->canvas();
                    if (!canvas || !canvas->bitmap() || canvas->displayedKey() != panel->frameKey() ||
                        canvas->reading())
                        return false;
                }
                return true;
            },
            60000);
    }

    /// The screen as drawn, and where an image pixel of a panel's image lies in it.
    QImage grab() const { return browser_->grab().toImage(); }
    QPoint onScreen(DICOMPanel* panel, QPointF imagePixel) const {
        DICOMCanvas* canvas = panel->canvas();
        const QPointF local = canvas->transform(QSizeF(canvas->size())).map(imagePixel);
        return canvas->mapTo(browser_.get(), local.toPoint());
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<LabModel> model_;
    std::unique_ptr<DICOMBrowser> browser_;
};

}  // namespace varnholt::test
