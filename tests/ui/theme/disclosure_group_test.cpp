// The folding group: a click on its header folds and unfolds the content, and a disabled
// group stays folded however its header is clicked.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "theme/disclosure_group.h"

namespace varnholt {
namespace {

TEST(DisclosureGroup, AClickOnTheHeaderFoldsUnlessTheGroupIsDisabled) {
    DisclosureGroup group(QString(), QStringLiteral("Итог по этой серии"), QFont());
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    QSignalSpy changes(&group, &DisclosureGroup::expandedChanged);
    ASSERT_FALSE(group.expanded());
    EXPECT_FALSE(group.content()->isVisible());

    QTest::mouseClick(group.header(), Qt::LeftButton);
    EXPECT_TRUE(group.expanded());
    EXPECT_TRUE(group.content()->isVisible());
    QTest::mouseClick(group.header(), Qt::LeftButton);
    EXPECT_FALSE(group.expanded());
    EXPECT_FALSE(group.content()->isVisible());
    EXPECT_EQ(changes.count(), 2);

    group.setEnabled(false);
    QTest::mouseClick(group.header(), Qt::LeftButton);
    group.header()->setFocus();
    QTest::keyClick(group.header(), Qt::Key_Space);
    EXPECT_FALSE(group.expanded());
    EXPECT_FALSE(group.content()->isVisible());
    EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace varnholt
