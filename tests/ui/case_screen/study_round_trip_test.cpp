// A study's whole way through a card: imported into the viewer through the codec, sealed
// into a card from the link sheet, the viewer cleared, and opened again from the card's
// studies list. The viewer must then show the same series, the same instances and the
// same decoded samples as before sealing, with the series active that was active when the
// study was attached.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case_screen/case_screen_fixture.h"
#include "case_screen/case_study_row.h"
#include "case_screen/dicom_case_link.h"
#include "case_screen/dicom_case_studies.h"
#include "dicom/dicom_decoded.h"
#include "spin_until.h"
#include "support/decoded_floats.h"
#include "theme/corvasse_button.h"
#include "workspace/test_series.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;
using test::spinUntil;

constexpr int kImportTimeoutMs = 120'000;

/// What the viewer shows: per series id, its frames in display order (SOP Instance UID
/// and frame index), and every decoded sample of each instance. The restored files are
/// named afresh, so the order of the documents inside a series is not compared, only what
/// is shown.
struct ShownStudy {
    std::map<std::string, std::vector<std::pair<std::string, int>>> frames;
    std::map<std::string, std::vector<float>> samples;
    bool operator==(const ShownStudy&) const = default;
};

ShownStudy shownStudy(const DICOMWorkspace& viewer) {
    ShownStudy shown;
    for (const DICOMSeries& series : viewer.series()) {
        std::vector<std::pair<std::string, int>>& frames = shown.frames[series.id];
        for (const DICOMFrame& frame : series.frames())
            frames.emplace_back(frame.document->tags.at("00080018"), frame.index);
        for (const DICOMDocumentRef& document : series.documents)
            shown.samples[std::string(document->tags.at("00080018"))] = decodedFloats(DICOMDecoded::readFileOf(*document));
    }
    return shown;
}

/// The SOP Instance UIDs of every series, in display order.
std::map<std::string, std::vector<std::string>> sopUIDsOf(const ShownStudy& study) {
    std::map<std::string, std::vector<std::string>> uids;
    for (const auto& [series, frames] : study.frames)
        for (const auto& frame : frames) uids[series].push_back(frame.first);
    return uids;
}

/// A study to take through a card: what the viewer opens and the series made active
/// before attaching (nothing: the one the import made active).
struct RoundTripStudy {
    const char* name;
    std::function<fs::path(const fs::path& folder)> write;
    std::optional<std::string> activeSeries;
    bool teaching;
};

/// Two series of one study with samples of their own (the second starts at 1000).
fs::path writeTwoSeriesStudy(const fs::path& folder) {
    test::TestSeries sagittal;
    sagittal.studyUID = "1.2.826.0.1.3680043.10.77";
    sagittal.seriesUID = "1.2.826.0.1.3680043.10.77.1";
    sagittal.files = 2;
    test::TestSeries axial = sagittal;
    axial.seriesUID = "1.2.826.0.1.3680043.10.77.2";
    axial.seriesNumber = 2;
    axial.description = "T2 AX";
    axial.files = 3;
    axial.firstValue = 1000;
    const fs::path study = folder / "two-series";
    fs::create_directories(study);
    test::writeTestSeries(study, sagittal);
    test::writeTestSeries(study, axial);
    return study;
}

const RoundTripStudy kStudies[] = {
    {"the teaching study", [](const fs::path&) { return fs::path(VARNHOLT_BUNDLE_DIR) / "SPIDER29-DICOM.zip"; },
     std::nullopt, true},
    {"two series of one study, the second active", writeTwoSeriesStudy, "1.2.826.0.1.3680043.10.77.2", false},
};

class StudyRoundTrip : public testing::Test {
protected:
    PatientWorkspace& store() { return model.patients(); }
    DICOMWorkspace& viewer() { return model.viewer(); }

    bool viewerIdle() {
        return spinUntil([this] { return !viewer().busy() && !store().transferID(); }, kImportTimeoutMs);
    }

    /// A saved card, selected in the store.
    PatientRehearsal addCard(const std::string& fullName) {
        std::vector<PatientRehearsal> records = store().records();
        records.push_back(test::routeCard(fullName));
        store().setRecords(records);
        store().select(records.back().id);
        EXPECT_TRUE(store().save());
        return records.back();
    }
    const PatientRehearsal* card(const UUID& id) {
        for (const PatientRehearsal& record : store().records())
            if (record.id == id) return &record;
        return nullptr;
    }

    /// Attaches the open study to `target` through the sheet, as the doctor does.
    void attachThroughSheet(const PatientRehearsal& target, bool teaching) {
        DICOMCaseLink sheet(model);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        ASSERT_TRUE(sheet.source().has_value()) << sheet.error().value_or(QString()).toStdString();
        EXPECT_EQ(sheet.source()->teaching, teaching);
        const int index = sheet.picker()->findData(QString::fromStdString(target.id.text()));
        ASSERT_GT(index, 0);
        sheet.picker()->setCurrentIndex(index);
        ASSERT_TRUE(sheet.confirmation()->isEnabled());
        sheet.confirmation()->setChecked(true);
        ASSERT_TRUE(sheet.attachButton()->isEnabled());
        sheet.attachButton()->click();
        ASSERT_TRUE(spinUntil([&] { return !sheet.isVisible(); }, kImportTimeoutMs))
            << sheet.error().value_or(QString()).toStdString();
        EXPECT_EQ(sheet.error(), std::nullopt);
    }

    /// Presses "Открыть" of the card's only study in its studies list and waits for the viewer.
    void openFromCard(const UUID& id) {
        model.section = QStringLiteral("patients");
        DICOMCaseStudies panel(model, *card(id), std::nullopt);
        panel.resize(700, 300);
        panel.show();
        const QList<CaseStudyRow*> rows = panel.findChildren<CaseStudyRow*>();
        ASSERT_EQ(rows.size(), 1);
        ASSERT_TRUE(rows.front()->openButton()->isEnabled());
        rows.front()->openButton()->click();
        ASSERT_TRUE(spinUntil([&] { return model.section == QStringLiteral("imaging"); }, kImportTimeoutMs))
            << "the restore never reached the viewer";
        ASSERT_TRUE(viewerIdle());
        test::settle();
        auto* error = panel.findChild<QLabel*>(QStringLiteral("studiesError"));
        EXPECT_TRUE(!error || error->isHidden()) << error->text().toStdString();
    }

    test::FakeCaseScreenModel model{std::nullopt};
    QTemporaryDir folder;
};

TEST_F(StudyRoundTrip, AStudySealedIntoACardOpensAgainWithTheSameSeriesInstancesAndSamples) {
    ASSERT_TRUE(folder.isValid());
    for (const RoundTripStudy& study : kStudies) {
        SCOPED_TRACE(study.name);
        viewer().open({study.write(fs::path(folder.path().toStdString()))});
        ASSERT_TRUE(viewerIdle());
        ASSERT_FALSE(viewer().series().empty()) << viewer().error().value_or(QString()).toStdString();
        if (study.activeSeries) {
            const auto active =
                std::find_if(viewer().series().begin(), viewer().series().end(),
                             [&](const DICOMSeries& s) { return s.first().seriesID() == *study.activeSeries; });
            ASSERT_NE(active, viewer().series().end());
            viewer().selectForPanel(active->id, std::nullopt, std::nullopt);
        }
        ASSERT_TRUE(viewer().activeSeries().has_value());
        const std::string activeBefore = viewer().activeSeries()->id;
        const ShownStudy before = shownStudy(viewer());
        if (study.activeSeries) EXPECT_EQ(before.frames.size(), 2u);
        for (const auto& [uid, samples] : before.samples) ASSERT_FALSE(samples.empty()) << uid;

        const PatientRehearsal target = addCard(std::string("Карточка: ") + study.name);
        attachThroughSheet(target, study.teaching);
        EXPECT_EQ(viewer().status(),
                  QStringLiteral("Исследование прикреплено · ") + QString::fromStdString(target.pseudonym()));
        ASSERT_TRUE(card(target.id)->studies.has_value());
        ASSERT_EQ(card(target.id)->studies->size(), 1u);
        EXPECT_EQ(card(target.id)->studies->front().preferredSeriesUID,
                  std::optional(viewer().activeSeries()->first().seriesID()));

        viewer().clear();
        ASSERT_TRUE(viewer().series().empty());
        store().select(target.id);
        openFromCard(target.id);

        const ShownStudy after = shownStudy(viewer());
        EXPECT_EQ(after.frames.size(), before.frames.size());
        EXPECT_EQ(sopUIDsOf(after), sopUIDsOf(before));
        EXPECT_TRUE(after.frames == before.frames) << "the frames are shown in another order";
        EXPECT_TRUE(after.samples == before.samples) << "the decoded samples differ";
        ASSERT_TRUE(viewer().activeSeries().has_value());
        EXPECT_EQ(viewer().activeSeries()->id, activeBefore);
        viewer().clear();
    }
}

}  // namespace
}  // namespace varnholt
