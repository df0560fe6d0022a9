#pragma once
// The link sheet over the fake root model: a study written at test time open in the
// viewer, cards in the real store, and the sheet shown as a window of its own.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case_screen/dicom_case_link.h"
#include "case_screen_fixture.h"
#include "link_study.h"
#include "spin_until.h"
#include "theme/corvasse_button.h"
#include "theme/symbol_label.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt::test {

class LinkSheetFixture : public ::testing::Test {
public:
    void TearDown() override {
        // An attach still running ends before the store goes.
        spinUntil([&] { return !model.patients().transferID(); });
        sheet.reset();
    }

    /// Opens `study` in the viewer with the series `activeUID` in the active pane.
    void openStudy(const std::vector<StudySeries>& study, const std::string& activeUID) {
        ASSERT_TRUE(studyFolder.isValid());
        const std::vector<DICOMSeries> series = writeLinkStudy(studyFolder.path().toStdString(), study);
        openSeries(series, activeUID);
    }
    void openSeries(const std::vector<DICOMSeries>& series, const std::string& activeUID) {
        const auto active = seriesWithUID(series, activeUID);
        ASSERT_TRUE(active.has_value());
        DICOMWorkspaceTestSeam::setSeries(model.viewer(), series);
        model.viewer().selectForPanel(active->id, std::nullopt, std::nullopt);
        ASSERT_TRUE(model.viewer().activeSeries().has_value());
    }
    /// A study of one series of two files for the patient `name`.
    void openPatient(const std::string& name) {
        TestSeries series = oneFileSeries("1.1", "MR", "1.2.826.0.1.3680043.10.3", name);
        series.files = 2;
        openStudy({{series, {patientID("P-1")}}}, "1.1");
    }

    /// Adds a saved card named `fullName` and returns its id.
    UUID addCard(const std::string& fullName) {
        std::vector<PatientRehearsal> records = model.patients().records();
        records.push_back(routeCard(fullName));
        const UUID id = records.back().id;
        model.patients().setRecords(std::move(records));
        EXPECT_TRUE(model.patients().save());
        return id;
    }

    void showSheet() {
        sheet = std::make_unique<DICOMCaseLink>(model);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    /// Chooses the card `id` in the picker, or "Выберите карточку" for none.
    void choose(std::optional<UUID> id) {
        QComboBox* picker = sheet->picker();
        const int index = id ? picker->findData(QString::fromStdString(id->text())) : 0;
        ASSERT_GE(index, 0);
        picker->setCurrentIndex(index);
    }
    void confirm() {
        ASSERT_TRUE(sheet->confirmation()->isEnabled());
        sheet->confirmation()->setChecked(true);
    }
    bool noticeShown() const { return sheet->notice()->isVisibleTo(sheet.get()); }
    QString errorShown() const {
        auto* line = sheet->findChild<SymbolLabel*>(QStringLiteral("errorLine"));
        return line && line->isVisibleTo(sheet.get()) ? line->text() : QString();
    }

    FakeCaseScreenModel model{std::nullopt};
    QTemporaryDir studyFolder;
    std::unique_ptr<DICOMCaseLink> sheet;
};

}  // namespace varnholt::test
