// The panel header's drag handle and title watch the events of their labels: any event
// may pass them, and only mouse events are read as such.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

#include "panels/dicom_panel.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

QLabel* labelWithToolTip(const QWidget& panel, const QString& toolTip) {
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->toolTip() == toolTip) return label;
    return nullptr;
}

TEST(DICOMPanelHeader, OtherEventsPassTheHeaderLabelsAndATitleClickStillFocuses) {
    DICOMWorkspace workspace;
    DICOMPanel panel(&workspace, 1);
    panel.resize(400, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QLabel* handle = labelWithToolTip(panel, QStringLiteral("Перетащить этот срез в другое окно"));
    ASSERT_TRUE(handle);
    QLabel* title = nullptr;
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->contextMenuPolicy() == Qt::CustomContextMenu) title = label;  // its menu: another series
    ASSERT_TRUE(title);

    const QPointF at(5, 5);
    const struct {
        const char* name;
        std::function<std::unique_ptr<QEvent>()> make;
    } cases[] = {
        {"Enter", [&] { return std::make_unique<QEnterEvent>(at, at, at); }},
        {"Leave", [] { return std::make_unique<QEvent>(QEvent::Leave); }},
        {"HoverMove", [&] { return std::make_unique<QHoverEvent>(QEvent::HoverMove, at, at, at); }},
        {"Wheel",
         [&] {
             return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                  Qt::NoScrollPhase, false);
         }},
        {"KeyPress", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); }},
        {"Resize", [] { return std::make_unique<QResizeEvent>(QSize(60, 19), QSize(50, 19)); }},
    };
    for (const auto& c : cases)
        for (QLabel* label : {handle, title}) {
            SCOPED_TRACE(c.name);
            const std::unique_ptr<QEvent> event = c.make();
            QApplication::sendEvent(label, event.get());
        }
    EXPECT_EQ(workspace.activePanel(), 0);

    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(10, title->height() / 2));
    EXPECT_EQ(workspace.activePanel(), 1);
}

}  // namespace
}  // namespace varnholt
