// The caption column of the field's scene as texts, for the states of a real stage on a
// small ball: before and after its preparation, while a render is pending and once it is
// shown, in the atlas scope and with atlas parts placed by hand or by landmarks, with a
// section, a finding, a reviewed disc, a volume note and the empty-result error, all
// written in the Russian locale.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "field/field_captions.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_view_stage.h"
#include "workspace/mri_review_measurements.h"

namespace varnholt {

// Declared in the namespace of FieldCaption, outside the unnamed one, so that GoogleTest finds it
// by argument-dependent lookup when a comparison fails. The tone is printed as the number of its
// enumerator.
void PrintTo(const FieldCaption& caption, std::ostream* out) {
    *out << '"' << caption.text.toStdString() << "\" [" << caption.symbol.toStdString() << "] tone "
         << int(caption.tone);
}

// The branch is chosen at compile time: a QString is quoted here, any other type goes to its own
// PrintTo. The branch not taken is never instantiated, so a QString needs no PrintTo of its own.
template <typename T>
void printOptional(const char* name, const std::optional<T>& value, std::ostream* out) {
    *out << "\n  " << name << ": ";
    // An empty optional must leave here, since both branches below dereference the value.
    if (!value) {
        *out << "none";
        return;
    }
    if constexpr (std::is_same_v<T, QString>)
        *out << '"' << value->toStdString() << '"';
    else
        PrintTo(*value, out);
}

// Prints one row per caption, empty ones as "none", so the expected and the actual column of a
// failed comparison can be read side by side.
void PrintTo(const FieldCaptions& captions, std::ostream* out) {
    printOptional("mode", captions.mode, out);
    printOptional("reconstruction", captions.reconstruction, out);
    printOptional("disc", captions.disc, out);
    printOptional("volumeNote", captions.volumeNote, out);
    printOptional("section", captions.section, out);
    printOptional("measurements", captions.measurements, out);
    printOptional("error", captions.error, out);
    printOptional("progress", captions.progress, out);
    *out << "\n  bottom: \"" << captions.bottomLine.toStdString() << "\" badge " << captions.bottomBadge;
}

namespace {

using test::FieldViewStage;

const FieldCaption kAtlasBadge{QStringLiteral("BodyParts3D · эталонная анатомия"), QStringLiteral("figure.stand"),
                               FieldCaptionTone::plain};
// With the badge above, this is the whole column of the atlas scope once it is rendered; before
// the preparation a progress text joins them.
const QString kAtlasLine = QStringLiteral("L4 · L5 · крестец    /    Учебная модель");

/// A contour in the axial plane through the ball's centre.
MRIFinding ballContour() { return test::drawnFinding(test::kBallCenter, 6); }

/// What the opened study shows: the signal surface and the sagittal section about the centre.
FieldCaptions openedStudy() {
    // The baseline that the table's expectations edit. Whatever is not set here stays empty, so a
    // mode, disc, note, measurement, error or progress text that turns up unasked fails the
    // comparison.
    FieldCaptions captions;
    captions.reconstruction =
        FieldCaption{QStringLiteral("МРТ · сигнал без классификации"), QStringLiteral("waveform.path.ecg")};
    // The decimal comma comes from the Russian locale; the offset is the section's depth, here 0.
    captions.section = QStringLiteral("Planum sagittale · 0,0 мм");
    captions.bottomLine = QStringLiteral("LPS · 12,0 / 12,0 / 12,0 мм");
    return captions;
}

struct CaptionCase {
    const char* name;
    bool open = true;  ///< prepared and the opening request rendered
    // Runs after the opening, if there is one. It returns void because the ASSERT macros inside
    // the rows need that; a failed one leaves only the lambda, and the test body goes on to the
    // comparison.
    std::function<void(FieldViewStage&)> arrange;
    std::function<void(FieldCaptions&)> expect;  ///< changes the opened study's captions
    std::vector<std::string> notes = {};         ///< of the volume
    bool labelled = false;                       ///< the ball has a mask with disc 201
};

// The parameter holds std::function members, which GoogleTest could only show as raw bytes; the
// name is enough to identify the row.
void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

// Adds the part to the layers already visible and leaves the scope alone, so the study's own
// captions stay and only the mode warning joins them.
void addAtlasPart(FieldSettings& settings) { settings.visible.insert(FieldLayer::atlas("FJ3168")); }

// After the opening, a row that edits the request without rendering it expects the update text as
// progress; a row that renders, or whose render fails, expects none. Captions of the request
// itself, such as the mode warning and the section's name, change at once, while the finding's
// size and the reviewed disc wait for the render.
const CaptionCase kCaptionCases[] = {
    {"BeforePreparationTheAtlasScopeChecksTheVolume", false, [](FieldViewStage&) {},
     [](FieldCaptions& c) {
         c = FieldCaptions{};
         c.mode = kAtlasBadge;
         c.progress = QStringLiteral("Проверка объёма…");
         c.bottomLine = kAtlasLine;
         c.bottomBadge = true;
     }},
    {"OpenedStudyShowsSignalSectionAndCentre", true, [](FieldViewStage&) {}, [](FieldCaptions&) {}},
    {"ChangedRequestUpdatesUntilRendered", true,
     [](FieldViewStage& f) { editSettings(f.stage(), [](FieldSettings& s) { s.level += 5; }); },
     [](FieldCaptions& c) { c.progress = QStringLiteral("Обновление поля…"); }},
    {"NoLayerIsMRIAlone", true,
     [](FieldViewStage& f) {
         // The section stays on, so the render still has something to show and succeeds with no
         // layer at all. The next row turns the section off as well.
         editSettings(f.stage(), [](FieldSettings& s) { s.visible.clear(); });
         ASSERT_TRUE(f.render());
     },
     [](FieldCaptions& c) { c.reconstruction->text = QStringLiteral("МРТ"); }},
    {"EmptyResultWithoutSectionIsTheErrorAlone", true,
     [](FieldViewStage& f) {
         editSettings(f.stage(), [](FieldSettings& s) {
             // Layers, section image and cut must all be off: with the section left on, as in the
             // row before, the render would succeed.
             s.visible.clear();
             s.slice = false;
             s.cut = false;
         });
         ASSERT_TRUE(f.renderFails());
     },
     [](FieldCaptions& c) {
         c.reconstruction->text = QStringLiteral("МРТ");
         c.section.reset();
         // The error takes the place of the progress text: the failed render is over, so nothing
         // is pending.
         c.error = QStringLiteral("Нет поверхностей. Включите слой, сдвиньте срез или измените порог.");
     }},
    {"AtlasPartPlacedByHandWarns", true, [](FieldViewStage& f) { editSettings(f.stage(), addAtlasPart); },
     [](FieldCaptions& c) {
         c.mode = FieldCaption{QStringLiteral("Полупрозрачный атлас · ручная привязка не подтверждена"),
                               QStringLiteral("exclamationmark.triangle"), FieldCaptionTone::orange};
         c.progress = QStringLiteral("Обновление поля…");
     }},
    {"AtlasPartPlacedByLandmarksWarns", true,
     [](FieldViewStage& f) {
         editSettings(f.stage(), [](FieldSettings& s) {
             addAtlasPart(s);
             // A default registration is enough: its presence alone turns the warning from
             // placement by hand to placement by landmarks.
             s.registration = MRIAtlasRegistration{};
         });
     },
     [](FieldCaptions& c) {
         c.mode = FieldCaption{QStringLiteral("Атлас по ориентирам · точность в зоне операции неизвестна"),
                               QStringLiteral("exclamationmark.triangle"), FieldCaptionTone::orange};
         c.progress = QStringLiteral("Обновление поля…");
     }},
    {"AtlasScopeHasNoReconstructionRowsOrCoordinates",
     true,
     [](FieldViewStage& f) {
         f.stage().chooseMode(FieldMode::atlas);
         ASSERT_TRUE(f.render());
     },
     [](FieldCaptions& c) {
         // Starts from an empty column because nothing of the opened study remains. The volume of
         // this row carries a note, so the empty volumeNote is part of what is checked.
         c = FieldCaptions{};
         c.mode = kAtlasBadge;
         c.bottomLine = kAtlasLine;
         c.bottomBadge = true;
     },
     {"Наклон гантри 12°"}},
    {"CutAloneNamesThePlaneAndOffset", true,
     [](FieldViewStage& f) {
         // With the section image off, the cut alone must still give the section caption, and the
         // depth of 12.5 must appear as "12,5".
         editSettings(f.stage(), [](FieldSettings& s) {
             s.slice = false;
             s.cut = true;
             s.plane = DICOMPlane::coronal;
             s.depth = 12.5;
         });
         ASSERT_TRUE(f.render());
     },
     [](FieldCaptions& c) { c.section = QStringLiteral("Planum coronale · 12,5 мм"); }},
    {"AxialSectionIsPlanumTransversum", true,
     [](FieldViewStage& f) { editSettings(f.stage(), [](FieldSettings& s) { s.plane = DICOMPlane::axial; }); },
     [](FieldCaptions& c) {
         c.section = QStringLiteral("Planum transversum · 0,0 мм");
         c.progress = QStringLiteral("Обновление поля…");
     }},
    {"FindingSectionIsTheContourPlane", true,
     [](FieldViewStage& f) {
         editSettings(f.stage(), [](FieldSettings& s) {
             // The contour's suffix shows at once, but no measurements are expected because this
             // request is not rendered; the next row renders one and gets them.
             s.finding = ballContour();
             s.findingSection = true;
         });
     },
     [](FieldCaptions& c) {
         c.reconstruction->text = QStringLiteral("МРТ · сигнал без классификации · контур на одном срезе");
         c.section = QStringLiteral("Плоскость контура · 0,0 мм");
         c.progress = QStringLiteral("Обновление поля…");
     }},
    {"FindingSizeOnceItIsShown", true,
     [](FieldViewStage& f) {
         editSettings(f.stage(), [](FieldSettings& s) { s.finding = ballContour(); });
         ASSERT_TRUE(f.render());
     },
     [](FieldCaptions& c) {
         c.reconstruction->text = QStringLiteral("МРТ · сигнал без классификации · контур на одном срезе");
         // The size text is taken from reviewMeasurements itself, so this row pins where and when
         // it appears, not its wording.
         c.measurements =
             FieldCaption{reviewMeasurements(ballContour()), QStringLiteral("ruler"), FieldCaptionTone::orange};
     }},
    {"ReviewedDiscWithoutItsMaskLayerShowsNoDisc", true,
     [](FieldViewStage& f) {
         editSettings(f.stage(), [](FieldSettings& s) { s.reviewDisc = 201; });
         ASSERT_TRUE(f.render());
     },
     [](FieldCaptions&) {}},
    {"ReviewedDiscOnceItsMaskLayerIsShown",
     true,
     [](FieldViewStage& f) {
         editSettings(f.stage(), [](FieldSettings& s) {
             s.reviewDisc = 201;
             // Assignment replaces the whole set, leaving the mask of disc 201 as the only layer.
             // Label 201 is captioned as disc 1 from below.
             s.visible = {FieldLayer::mask(201)};
         });
         ASSERT_TRUE(f.render());
     },
     [](FieldCaptions& c) {
         c.reconstruction->text = QStringLiteral("МРТ · SPIDER 29 · по вокселям");
         c.section.reset();  // a field with a mask opens without the section
         c.disc = FieldCaption{QStringLiteral("Диск № 1 снизу · весь диск"), QStringLiteral("scope"),
                               FieldCaptionTone::orange};
     },
     {},
     true},
    {"ReviewedDiscWaitsForItsRender",
     true,
     [](FieldViewStage& f) { editSettings(f.stage(), [](FieldSettings& s) { s.reviewDisc = 201; }); },
     [](FieldCaptions& c) {
         c.reconstruction->text = QStringLiteral("МРТ · SPIDER 29 · по вокселям");
         c.section.reset();
         c.progress = QStringLiteral("Обновление поля…");
     },
     {},
     true},
    {"VolumeNoteOutsideTheAtlasScope",
     true,
     [](FieldViewStage&) {},
     [](FieldCaptions& c) { c.volumeNote = QStringLiteral("Наклон гантри 12°"); },
     {"Наклон гантри 12°", "Пропуск"}},
};

class FieldCaptionRules : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(FieldCaptionRules, CaptionsOfTheState) {
    const CaptionCase& c = GetParam();
    test::FieldViewStageOptions options;
    // The options are moved into the fixture, so notes and preparation must be set before it is
    // built. The last row gives two notes and expects only the first.
    options.volume.notes = c.notes;
    if (c.labelled) options.preparation = test::labelledPreparation();
    FieldViewStage fixture(std::move(options));
    if (c.open) {
        ASSERT_TRUE(fixture.open());
    }
    c.arrange(fixture);
    FieldCaptions expected = openedStudy();
    c.expect(expected);
    // The whole column is compared at once, so a caption that should be absent fails the row just
    // as a wrong text does.
    EXPECT_EQ(fieldCaptions(fixture.stage()), expected);
}

// The row names become parts of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FieldCaptionRules, ::testing::ValuesIn(kCaptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
