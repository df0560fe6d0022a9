// The words of a panel's text overlay: which lines appear in which corner, patient data
// only while it is shown, the teaching study's edge notice, and the C-style numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/dicom_panel_overlay_text.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {
namespace {

using Style = DICOMOverlayLine::Style;

// Takes the tags by value so that callers can pass a braced list, and hands back a shared document
// that is const. A test that needs other tags therefore builds a new document and replaces the one
// in its context instead of editing it.
DICOMDocumentRef document(std::map<std::string, std::string> tags) {
    DICOMDocument made;
    made.url = "file:///study/1.dcm";
    for (auto& [key, value] : tags) made.tags[key] = value;
    return std::make_shared<const DICOMDocument>(std::move(made));
}

/// A 2D context of frame 13 of 26 showing a full MR document.
DICOMOverlayContext context(std::map<std::string, std::string> tags = {
                                {"00100010", "Petrov^Ivan"},
                                {"00100020", "P-17"},
                                {"00100030", "19610203"},
                                {"00100040", "M"},
                                {"00080080", "Klinika"},
                                {"00080060", "MR"},
                                {"0008103e", "T2 SAG"},
                                {"00080020", "20230415"},
                                {"00200011", "7"},
                                {"00180087", "1.5"},
                                {"00180050", "3.5"},
                                {"00180080", "3000"},
                                {"00180081", "90"},
                            }) {
    // The frame index counts from zero, so 12 is expected on screen as "13/26". Tests change
    // single fields of this context, which means a new default here can alter the expected lines
    // of several of them.
    DICOMOverlayContext made;
    made.document = document(std::move(tags));
    made.showInfo = true;
    made.frameIndex = 12;
    made.frameCount = 26;
    // Fractions on both sides of the rounding point: 40.4 goes down to "40" and 399.5 goes up to
    // "400", so cutting off the decimals would fail on the width.
    made.window = {.center = 40.4, .width = 399.5};
    made.imageWidth = 512;
    made.imageHeight = 448;
    made.location = -12.34;
    return made;
}

using Lines = std::vector<std::string>;

// Keeps only the words of each line, so style, spacing and line limits have to be checked
// separately. The strings come out as UTF-8, which lets them be compared with literals such as
// "512 × 448" or the Russian ones.
Lines texts(const std::vector<DICOMOverlayLine>& lines) {
    Lines all;
    for (const DICOMOverlayLine& line : lines) all.push_back(line.text.toStdString());
    return all;
}

TEST(DICOMOverlayText, FullDocumentWithPatientData) {
    const auto overlay = overlayText(context());
    // An assertion, not an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(overlay);
    EXPECT_EQ(texts(overlay->topLeft), (Lines{"Im: 13/26", "Se: 7", "1.5 T"}));
    EXPECT_EQ(overlay->topLeft.front().style, Style::highlighted);
    // The caret in "Petrov^Ivan" becomes a space. The birth date stays as the raw 19610203 next to
    // the sex, while the study date in the bottom right corner is rewritten from 20230415 to
    // 15.04.2023.
    EXPECT_EQ(texts(overlay->topRight), (Lines{"Petrov Ivan", "P-17", "19610203 M", "Klinika", "MR", "T2 SAG"}));
    for (const DICOMOverlayLine& line : overlay->topRight) EXPECT_EQ(line.maximumLines, 2) << line.text.toStdString();
    EXPECT_EQ(overlay->topRight[4].spaceAbove, 6) << "the modality stands apart";
    // The location -12.34 is printed with one decimal, and it shares its line with the slice
    // thickness.
    EXPECT_EQ(texts(overlay->bottomLeft), (Lines{"WL: 40  WW: 400", "T: 3.5 mm  L: -12.3 mm"}));
    EXPECT_EQ(overlay->bottomLeft.front().style, Style::highlighted);
    EXPECT_EQ(texts(overlay->bottomRight), (Lines{"512 × 448", "TR: 3000  TE: 90", "15.04.2023"}));
}

// Each case changes one fresh context and compares one corner. Two cases pin the rounding of
// C-style output: 7.25 lies exactly between two results and goes to the even digit, "7.2", and
// -0.04 rounds to zero but keeps its minus as "-0.0".
TEST(DICOMOverlayText, LinesByCase) {
    const struct {
        const char* name;
        std::function<void(DICOMOverlayContext&)> change;
        // Returns a reference into the overlay, which is why the lambdas spell out a reference
        // return type. With a plain auto return they would give a copy, and the reference made
        // from it would dangle.
        std::function<const std::vector<DICOMOverlayLine>&(const DICOMOverlayText&)> block;
        Lines expected;
    } cases[] = {{"PatientDataHiddenLeavesTheModality", [](auto& c) { c.showInfo = false; },
                  [](const auto& o) -> const auto& {return o.topRight;
}
, { "MR" }
}  // namespace
, {"PatientDataHiddenHasNoDate", [](auto& c) { c.showInfo = false; },
   [](const auto& o) -> const auto& {return o.bottomRight;
}  // namespace varnholt
, { "512 × 448", "TR: 3000  TE: 90" }
}
, {"EmptyBirthDateGivesNoLineEvenWithTheSex",
   [](auto& c) {
       // Replaces the whole document, so name and series description are missing too and their
       // fallback texts appear. The empty birth date removes its line altogether, and the sex "F"
       // is lost with it.
       c.document = document({{"00100030", ""}, {"00100040", "F"}, {"00080060", "CT"}});
   },
   [](const auto& o) -> const auto& {return o.topRight;
}
, { "Без имени", "CT", "Серия" }
}
, {"BirthDateWithoutSexEndsInASpace",
   [](auto& c) {
       // The space between birth date and sex is written even when there is no sex, hence the
       // trailing space in the expected "19700101 ". Without a modality the line falls back to
       // "DICOM".
       c.document = document({{"00100030", "19700101"}});
   },
   [](const auto& o) -> const auto& {return o.topRight;
}
, { "Без имени", "19700101 ", "DICOM", "Серия" }
}
, {"RepetitionTimeWithoutEchoTimeHasNoTiming",
   [](auto& c) {
       // One of the two times is not enough: neither is printed. Hiding the patient data also
       // keeps the date line out of this corner, which leaves the image size alone.
       c.document = document({{"00180080", "500"}}), c.showInfo = false;
   },
   [](const auto& o) -> const auto& {return o.bottomRight;
}
, { "512 × 448" }
}
, {"ThicknessThatIsNoNumberIsDropped",
   [](auto& c) {
       // A decimal comma is not accepted as a number. The thickness part goes, and the location
       // follows without the two separating spaces.
       c.document = document({{"00180050", "3,5"}});
   },
   [](const auto& o) -> const auto& {return o.bottomLeft;
}
, { "WL: 40  WW: 400", "L: -12.3 mm" }
}
, {"TwoThicknessValuesAreNoNumber",
   [](auto& c) {
       // The escaped text is 3\4, and the backslash separates values in DICOM. It must not be read
       // as a thickness of 3. With the location cleared as well, the line stays in the block as an
       // empty string and is not left out.
       c.document = document({{"00180050", "3\\4"}}), c.location.reset();
   },
   [](const auto& o) -> const auto& {return o.bottomLeft;
}
, { "WL: 40  WW: 400", "" }
}
, {"NegativeZeroKeepsItsSign", [](auto& c) { c.location = -0.04; },
   [](const auto& o) -> const auto& {return o.bottomLeft;
}
, { "WL: 40  WW: 400", "T: 3.5 mm  L: -0.0 mm" }
}
, {"MPRModeLine", [](auto& c) { c.mode = DICOMViewMode::mpr, c.projection = DICOMProjection::mip; },
   [](const auto& o) -> const auto& {return o.topLeft;
}
, { "MPR   MIP", "Se: 7", "1.5 T" }
}
, {"MPRPositionLine", [](auto& c) { c.mode = DICOMViewMode::mpr, c.location = 7.25; },
   [](const auto& o) -> const auto& {return o.bottomLeft;
}
, { "WL: 40  WW: 400", "7.2 mm" }
}
, {"VolumeModeLine", [](auto& c) { c.mode = DICOMViewMode::volume; },
   [](const auto& o) -> const auto& {return o.topLeft;
}
, { "3D VR", "Se: 7", "1.5 T" }
}
, {"VolumeModeHasNoBottomLeft", [](auto& c) { c.mode = DICOMViewMode::volume; },
   [](const auto& o) -> const auto& {return o.bottomLeft;
}
, {}
}
, {"EmptyTableWithoutPatientData", [](auto& c) { c.document = document({}), c.showInfo = false, c.location.reset(); },
   [](const auto& o) -> const auto& {return o.topRight;
}
, { "DICOM" }
}
, {"EmptyTableStillShowsWindowAndAnEmptyPosition",
   [](auto& c) { c.document = document({}), c.showInfo = false, c.location.reset(); },
   [](const auto& o) -> const auto& {return o.bottomLeft;
}
, { "WL: 40  WW: 400", "" }
}
,
}
;
for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for every case so that no change carries over to the next one.
    DICOMOverlayContext changed = context();
    c.change(changed);
    const auto overlay = overlayText(changed);
    // A failure here ends the whole test, so later cases do not run. A wrong text below only marks
    // its case and the loop goes on.
    ASSERT_TRUE(overlay);
    EXPECT_EQ(texts(c.block(*overlay)), c.expected);
}
}

// Searches all four corners for fragments, not whole lines, so that a value still counts when it
// is joined with other text. The year 1961 stands for the birth date and 2023 for the study date.
TEST(DICOMOverlayText, PatientDataNeverAppearsWhileHidden) {
    DICOMOverlayContext hidden = context();
    hidden.showInfo = false;
    const auto overlay = overlayText(hidden);
    ASSERT_TRUE(overlay);
    for (const auto* block : {&overlay->topLeft, &overlay->topRight, &overlay->bottomLeft, &overlay->bottomRight})
        for (const DICOMOverlayLine& line : *block)
            for (const char* identifying : {"Petrov", "P-17", "1961", "Klinika", "2023", "T2 SAG"})
                EXPECT_FALSE(line.text.contains(QString::fromUtf8(identifying))) << line.text.toStdString();
}

TEST(DICOMOverlayText, EdgeNoticeOnTheTeachingSeriesEdgeFramesIn2DAndCompareOnly) {
    const QString notice = QStringLiteral("Краевой срез · неполное поле в источнике");
    // Runs through all view modes and all 26 frames, so the frames that must not carry the notice
    // are checked as well as those that must.
    for (DICOMViewMode mode : kAllDICOMViewModes)
        for (int frame = 0; frame < 26; ++frame) {
            DICOMOverlayContext shown = context();
            shown.mode = mode;
            shown.demoEdges = true;
            shown.frameIndex = frame;
            const auto overlay = overlayText(shown);
            ASSERT_TRUE(overlay);
            // Two frames at each end count as edges: indexes 0, 1, 24 and 25, which the viewer
            // numbers 1, 2, 25 and 26.
            const bool edge = frame < 2 || frame >= 24;
            const bool flat = mode == DICOMViewMode::original || mode == DICOMViewMode::compare;
            const bool expected = edge && flat;
            // The notice belongs directly under the first line. The size is tested first because
            // the block may have no second line to read.
            const bool present = overlay->topLeft.size() > 1 && overlay->topLeft[1].text == notice;
            EXPECT_EQ(present, expected) << "frame " << frame + 1 << ", mode " << static_cast<int>(mode);
            if (present) EXPECT_EQ(overlay->topLeft[1].style, Style::notice);
            shown.demoEdges = false;
            // The strings are copied out before the temporary overlay is destroyed at the end of
            // the statement. The count then covers the whole block, so a notice in another
            // position would also fail.
            const Lines plain = texts(overlayText(shown)->topLeft);
            EXPECT_EQ(std::count(plain.begin(), plain.end(), notice.toStdString()), 0)
                << "only with the teaching edges";
        }
}

TEST(DICOMOverlayText, NothingWithoutADocument) {
    DICOMOverlayContext empty = context();
    // Everything else in the context stays filled in, so the missing document alone must lead to
    // an empty result.
    empty.document = nullptr;
    EXPECT_FALSE(overlayText(empty));
}

}  // namespace
}  // namespace varnholt
