// A view's watch of one pane: it reacts to the named signals of the pane it follows, and
// of no pane it followed before or after it died.
#include <gtest/gtest.h>

#include <QObject>

#include <memory>

#include "workspace/dicom_pane_watch.h"

namespace varnholt {
namespace {

TEST(DICOMPaneWatch, ReactsOnlyToTheFollowedPaneWhileItLives) {
    const auto first = std::make_shared<DICOMPane>();
    const auto second = std::make_shared<DICOMPane>();
    QObject context;
    int reactions = 0;
    auto watch = std::make_unique<DICOMPaneWatch>();

    EXPECT_TRUE(watch->follow(first, {&DICOMPane::indexChanged}, &context, [&] { ++reactions; }));
    emit first->indexChanged();
    emit first->framesChanged();  // not asked for
    EXPECT_EQ(reactions, 1);

    // The same pane again changes nothing: no second connection.
    EXPECT_FALSE(watch->follow(first, {&DICOMPane::indexChanged}, &context, [&] { ++reactions; }));
    emit first->indexChanged();
    EXPECT_EQ(reactions, 2);

    EXPECT_TRUE(watch->follow(second, {&DICOMPane::indexChanged}, &context, [&] { ++reactions; }));
    watch->also(&DICOMPane::framesChanged, &context, [&] { reactions += 10; });
    emit first->indexChanged();  // left behind
    emit second->indexChanged();
    emit second->framesChanged();
    EXPECT_EQ(reactions, 13);
    EXPECT_EQ(watch->pane(), second);

    EXPECT_TRUE(watch->follow(nullptr, {&DICOMPane::indexChanged}, &context, [&] { ++reactions; }));
    watch->also(&DICOMPane::indexChanged, &context, [&] { ++reactions; });  // no pane: nothing
    emit second->indexChanged();
    EXPECT_EQ(reactions, 13);

    watch->follow(first, {&DICOMPane::indexChanged}, &context, [&] { ++reactions; });
    watch.reset();  // the view is gone; the pane lives on
    emit first->indexChanged();
    EXPECT_EQ(reactions, 13);
}

}  // namespace
}  // namespace varnholt
