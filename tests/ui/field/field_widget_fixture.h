#pragma once
// What the tests of the field's widgets share: a button pressed as a user presses it, and
// a stage on the ball in the variant a table row names, whose way back to MPR is kept.
#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "field/field_view_stage.h"

namespace varnholt::test {

/// Clicks `button` with the mouse; it must be shown and enabled.
inline void press(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

/// The variants of the ball the widgets are shown over.
enum class Ball {
    plain,     ///< the ball study with its unit, no mask
    unitless,  ///< its signal without a unit
    noted,     ///< two notes on its volume, the gantry tilt first
    labelled,  ///< a teaching mask with the disc at the centre
};

inline const char* const kBallFirstNote = "Наклон гантри 12°";

inline FieldViewStageOptions ballOptions(Ball ball) {
    FieldViewStageOptions options;
    switch (ball) {
        case Ball::plain:
            break;
        case Ball::unitless:
            options.volume.units.clear();
            break;
        case Ball::noted:
            options.volume.notes = {kBallFirstNote, "Пропуск среза"};
            break;
        case Ball::labelled:
            options.preparation = labelledPreparation();
            break;
    }
    return options;
}

/// A stage on a variant of the ball; the last point it handed to MPR is kept.
class BallStage {
public:
    explicit BallStage(Ball ball = Ball::plain) : fixture_(withMPR(ballOptions(ball))) {}
    BallStage(const BallStage&) = delete;
    BallStage& operator=(const BallStage&) = delete;

    FieldViewStage& fixture() { return fixture_; }
    FieldStage& stage() { return fixture_.stage(); }
    const std::optional<DICOMVector>& handedToMPR() const { return handedToMPR_; }

private:
    FieldViewStageOptions withMPR(FieldViewStageOptions options) {
        options.returnToMPR = [this](DICOMVector point) { handedToMPR_ = point; };
        return options;
    }

    std::optional<DICOMVector> handedToMPR_;
    FieldViewStage fixture_;
};

}  // namespace varnholt::test
