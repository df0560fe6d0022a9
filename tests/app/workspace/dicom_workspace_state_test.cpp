// The workspace's stored state: a new workspace's defaults, change announcements, the
// reaction to a change of the active pane, the memory-pressure reaction and teardown.
#include <QSignalSpy>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "spin_until.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "test_series.h"
#include "workspace/dicom_pixel_cache.h"
#include "workspace/dicom_raster_cache.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_workspace_test_seam.h"

namespace varnholt {
namespace {

using Tool = DICOMMouseTool;
using test::memorySeries;

// Reads a workspace that nothing has touched. The "same" writers in kWrites put several of these
// values back, such as columns 1, slab 10 and cine rate 10, so a default changed here must be
// changed there too.
TEST(DICOMWorkspaceState, NewWorkspaceDefaults) {
    DICOMWorkspace w;
    ASSERT_EQ(w.panes().size(), 1u);
    EXPECT_FALSE(w.panes()[0]->seriesID());
    EXPECT_TRUE(w.series().empty());
    EXPECT_EQ(w.columns(), 1);
    EXPECT_EQ(w.rows(), 1);
    EXPECT_EQ(w.lightbox(), 0);
    EXPECT_EQ(w.activePanel(), 0);
    EXPECT_FALSE(w.maximized());
    EXPECT_EQ(w.mode(), DICOMViewMode::original);
    EXPECT_EQ(w.tool(), Tool::browse);
    EXPECT_EQ(w.middleTool(), Tool::window);
    EXPECT_EQ(w.measureTool(), Tool::length);
    EXPECT_TRUE(w.synchronize());
    EXPECT_FALSE(w.demoEdges());
    EXPECT_TRUE(w.fullFramesOnly());
    EXPECT_TRUE(w.individualCursors().empty());
    // An unset optional, which is not the same as a point at the origin: kWrites counts writing 0,
    // 0, 0 over it as a change.
    EXPECT_FALSE(w.referencePoint());
    EXPECT_EQ(w.linkedCount(), 0);
    EXPECT_EQ(w.crosshair(), DICOMVector::zero());
    EXPECT_TRUE(w.showReferences() && w.showOverlays() && w.showSeries() && w.showToolbar());
    EXPECT_TRUE(w.showInfo());
    EXPECT_FALSE(w.showTags() || w.showImportURL());
    // One sum covers three counters. It shows that they are all 0 as long as none of them can go
    // negative.
    EXPECT_EQ(w.undoRevision() + w.measurementRevision() + w.imageRevision(), 0);
    EXPECT_FALSE(w.volume());
    EXPECT_TRUE(w.reslices().empty());
    EXPECT_FALSE(w.volumeImage());
    EXPECT_EQ(w.projection(), DICOMProjection::slice);
    EXPECT_EQ(w.slab(), 10);
    EXPECT_EQ(w.obliqueYaw(), 0);
    EXPECT_EQ(w.obliquePitch(), 0);
    EXPECT_EQ(w.volumeYaw(), 0);
    // EXPECT_EQ has no tolerance, so the getter must return the very double that the literal 0.2
    // gives; a value that had passed through a float would fail.
    EXPECT_EQ(w.volumePitch(), 0.2);
    EXPECT_EQ(w.volumeThreshold(), 0.25);
    EXPECT_EQ(w.volumeOpacity(), 0.16);
    EXPECT_TRUE(w.remoteURL().isEmpty() && w.query().isEmpty() && w.sourceLabel().isEmpty());
    EXPECT_FALSE(w.busy() || w.hasOpened() || w.rendering());
    EXPECT_EQ(w.progress(), 0);
    EXPECT_EQ(w.status(), QStringLiteral("Откройте DICOM-файлы, DICOMDIR или папку исследования."));
    // error() is tested for presence, not for text: an error holding an empty string would fail
    // this check.
    EXPECT_FALSE(w.error() || w.volumeError() || w.fieldError());
    EXPECT_TRUE(w.findings().empty() && w.groupedIDs().empty() && w.sourceSlices().empty());
    EXPECT_TRUE(w.seriesLandmarks().empty());
    EXPECT_TRUE(w.mriReview().empty());
    EXPECT_FALSE(w.mriReview().selected());
    EXPECT_FALSE(w.fieldReviewRequested() || w.fieldRegistration() || w.fieldStudyFirst() || w.showField());
    EXPECT_FALSE(w.reviewFocus() || w.selectedFinding() || w.fieldStack() || w.fieldVolume());
    EXPECT_EQ(w.fieldPoint(), DICOMVector::zero());
    EXPECT_FALSE(w.cine());
    EXPECT_EQ(w.cineFPS(), 10);
    EXPECT_FALSE(DICOMWorkspaceTestSeam::runsAnyTask(w));
    EXPECT_FALSE(DICOMWorkspaceTestSeam::downloads(w));
    EXPECT_TRUE(w.temporary().empty());
    EXPECT_EQ(w.cache().bytes(), 0);
    EXPECT_EQ(w.rasters().bytes(), 0);
}

TEST(DICOMWorkspaceState, TheTwoIdentitiesAreDistinctRandomUUIDs) {
    DICOMWorkspace a, b;
    EXPECT_FALSE(a.studyGeneration().isNull());
    EXPECT_FALSE(a.generation().isNull());
    // Within one workspace the two identities must differ, and a second workspace must share
    // neither of them, so a fixed or copied id would fail one of these three comparisons.
    EXPECT_NE(a.studyGeneration(), a.generation());
    EXPECT_NE(a.studyGeneration(), b.studyGeneration());
    EXPECT_NE(a.generation(), b.generation());
    const QString text = a.studyGenerationText();
    // 32 hex digits and 4 hyphens make 36 characters. QUuid's default toString() gives lower case
    // and adds braces, 38 in all, so the text has to be converted on both counts.
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_FALSE(text.contains('{'));
}

/// One observed field: how to write its current value again and how to change it.
struct Write {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    void (DICOMWorkspace::*changed)();
    // Must write what a new workspace already holds, because the test runs it first on a fresh
    // object and expects silence.
    std::function<void(DICOMWorkspace&)> same;
    // Runs twice in a row, so it must write a fixed value that differs from the default; a random
    // value would count as a second change.
    std::function<void(DICOMWorkspace&)> other;
};

// One row per setter that drops an equal write. Fields without a public setter in use here, such
// as the status and the error, are written through the test seam.
const Write kWrites[] = {
    {"columns", &DICOMWorkspace::columnsChanged, [](auto& w) { w.setColumns(1); }, [](auto& w) { w.setColumns(3); }},
    {"lightbox", &DICOMWorkspace::lightboxChanged, [](auto& w) { w.setLightbox(0); },
     [](auto& w) { w.setLightbox(2); }},
    {"activePanel", &DICOMWorkspace::activePanelChanged, [](auto& w) { w.setActivePanel(0); },
     [](auto& w) { w.setActivePanel(1); }},
    {"mode", &DICOMWorkspace::modeChanged, [](auto& w) { w.setMode(DICOMViewMode::original); },
     [](auto& w) { w.setMode(DICOMViewMode::mpr); }},
    {"fullFramesOnly", &DICOMWorkspace::fullFramesOnlyChanged, [](auto& w) { w.setFullFramesOnly(true); },
     [](auto& w) { w.setFullFramesOnly(false); }},
    {"individualCursors", &DICOMWorkspace::individualCursorsChanged, [](auto& w) { w.setIndividualCursors({}); },
     [](auto& w) {
         w.setIndividualCursors({{DICOMPlane::axial, {1, 2, 3}}});
     }},
    {"referencePoint", &DICOMWorkspace::referencePointChanged, [](auto& w) { w.setReferencePoint(std::nullopt); },
     [](auto& w) {
         // A point at the origin is still a point: the comparison has to tell an empty optional
         // from one that holds zeros.
         w.setReferencePoint(DICOMVector{0, 0, 0});
     }},
    {"crosshair", &DICOMWorkspace::crosshairChanged, [](auto& w) { w.setCrosshair({}); },
     [](auto& w) {
         // Differs from the default in z alone, so a comparison that left out the last coordinate
         // would miss the change.
         w.setCrosshair({0, 0, 1});
     }},
    {"tool", &DICOMWorkspace::toolChanged, [](auto& w) { w.setTool(Tool::browse); },
     [](auto& w) { w.setTool(Tool::pan); }},
    {"studyGeneration", &DICOMWorkspace::studyGenerationChanged,
     [](auto& w) { DICOMWorkspaceTestSeam::setStudyGeneration(w, QUuid(w.studyGeneration())); },
     [](auto& w) { DICOMWorkspaceTestSeam::setStudyGeneration(w, QUuid("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F0}")); }},
    {"projection", &DICOMWorkspace::projectionChanged, [](auto& w) { w.setProjection(DICOMProjection::slice); },
     [](auto& w) { w.setProjection(DICOMProjection::mip); }},
    {"slab", &DICOMWorkspace::slabChanged, [](auto& w) { w.setSlab(10); }, [](auto& w) { w.setSlab(12.5); }},
    {"status", &DICOMWorkspace::statusChanged,
     [](auto& w) { DICOMWorkspaceTestSeam::setStatus(w, DICOMWorkspace::welcomeStatus); },
     [](auto& w) { DICOMWorkspaceTestSeam::setStatus(w, "Исследование закрыто"); }},
    {"error", &DICOMWorkspace::errorChanged, [](auto& w) { DICOMWorkspaceTestSeam::setError(w, std::nullopt); },
     [](auto& w) { DICOMWorkspaceTestSeam::setError(w, QString()); }},  // an empty text is still an error
    {"query", &DICOMWorkspace::queryChanged, [](auto& w) { w.setQuery(""); }, [](auto& w) { w.setQuery("t2"); }},
    {"findings", &DICOMWorkspace::findingsChanged, [](auto& w) { w.setFindings({}); },
     [](auto& w) { w.setFindings({MRIFinding{}}); }},
    {"groupedIDs", &DICOMWorkspace::groupedIDsChanged, [](auto& w) { w.setGroupedIDs({}); },
     [](auto& w) { w.setGroupedIDs({UUID{}}); }},
    {"seriesLandmarks", &DICOMWorkspace::seriesLandmarksChanged, [](auto& w) { w.setSeriesLandmarks({}); },
     [](auto& w) {
         w.setSeriesLandmarks({{"S", {{AtlasLandmark::disc45, {1, 1, 1}}}}});
     }},
    {"reviewFocus", &DICOMWorkspace::reviewFocusChanged, [](auto& w) { w.setReviewFocus(std::nullopt); },
     [](auto& w) { w.setReviewFocus(DICOMWorkspace::MRIReviewFocus{}); }},
    {"fieldPoint", &DICOMWorkspace::fieldPointChanged, [](auto& w) { w.setFieldPoint({}); },
     [](auto& w) {
         w.setFieldPoint({5, 0, 0});
     }},
    {"cineFPS", &DICOMWorkspace::cineFPSChanged, [](auto& w) { w.setCineFPS(10); }, [](auto& w) { w.setCineFPS(0.5); }},
    {"showInfo", &DICOMWorkspace::showInfoChanged, [](auto& w) { w.setShowInfo(true); },
     [](auto& w) { w.setShowInfo(false); }},
};

// GoogleTest finds this by argument lookup when it describes a parameter. Without it a failure
// would show the raw bytes of the struct instead of the field's name.
void PrintTo(const Write& write, std::ostream* out) { *out << write.name; }

class WorkspaceEqualWrite : public ::testing::TestWithParam<Write> {};

// The expected counts run 0, 1, 1: the default written again is silent, a new value is announced
// once, and the same new value written again adds nothing.
TEST_P(WorkspaceEqualWrite, AnnouncesOnlyAChange) {
    const Write& write = GetParam();
    DICOMWorkspace w;
    // The activePanel row moves to index 1, which needs a second pane. This comes before the spy
    // so that signals from the set-up are not counted.
    w.setPanes({std::make_shared<DICOMPane>(), std::make_shared<DICOMPane>()});
    QSignalSpy spy(&w, write.changed);
    write.same(w);
    EXPECT_EQ(spy.count(), 0);
    write.other(w);
    EXPECT_EQ(spy.count(), 1);
    // Shows that the comparison is made with the value now stored and not with the default.
    write.other(w);
    EXPECT_EQ(spy.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkspaceEqualWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the table above: these two setters do not compare. Writing an empty series
// list over an empty one twice gives two signals.
TEST(DICOMWorkspaceState, SeriesAndPanesAnnounceEveryWrite) {
    DICOMWorkspace w;
    QSignalSpy series(&w, &DICOMWorkspace::seriesChanged);
    QSignalSpy panes(&w, &DICOMWorkspace::panesChanged);
    DICOMWorkspaceTestSeam::setSeries(w, {});
    DICOMWorkspaceTestSeam::setSeries(w, {});
    // Hands back the very list the workspace holds, and it still counts as a write.
    w.setPanes(w.panes());
    EXPECT_EQ(series.count(), 2);
    EXPECT_EQ(panes.count(), 1);
}

/// A workspace with two panes, cine running and a previous synchronisation recorded.
struct ActivePanelFixture {
    DICOMWorkspace w;
    // The test keeps this handle while the workspace holds another to the same task, so a
    // cancellation made by the workspace can be seen here.
    platform::TaskHandle loop = platform::TaskHandle::make();
    ActivePanelFixture(DICOMViewMode mode) {
        w.setPanes({std::make_shared<DICOMPane>(), std::make_shared<DICOMPane>()});
        w.setMode(mode);
        w.setCine(true);
        // Set after setCine(true), so that the handle the workspace ends up with is the one the
        // tests watch.
        DICOMWorkspaceTestSeam::setCineTask(w, loop);
        // The count of 2 and the flag on pane 0 are planted by hand. No real synchronisation
        // produced them; they serve as traces that a later one wipes out.
        w.setLinkedCount(2);
        w.panes()[0]->setSynchronized(true);
    }
    // Tells whether a synchronisation has run since the set-up. The panes hold no series, so a run
    // can link nothing and leaves only the planted count and flag cleared.
    bool synchronised() const { return w.linkedCount() == 0 && !w.panes()[0]->synchronized(); }
};

// Pane 0 is already active, so the write is no change and the whole reaction has to stay away, not
// just the signal.
TEST(DICOMWorkspaceActivePanel, SameIndexNeitherStopsCineNorSynchronises) {
    ActivePanelFixture f(DICOMViewMode::compare);
    f.w.setActivePanel(0);
    EXPECT_TRUE(f.w.cine());
    EXPECT_FALSE(f.loop.cancelled());
    EXPECT_FALSE(f.synchronised());
}

TEST(DICOMWorkspaceActivePanel, ChangeInCompareStopsCineAndSynchronises) {
    ActivePanelFixture f(DICOMViewMode::compare);
    f.w.setActivePanel(1);
    EXPECT_FALSE(f.w.cine());
    EXPECT_TRUE(f.loop.cancelled());
    EXPECT_TRUE(f.synchronised());
}

// Compare is left out of the list because the test above covers it. Here the planted count or flag
// must survive, which shows that no synchronisation ran.
TEST(DICOMWorkspaceActivePanel, ChangeInOtherModesOnlyStopsCine) {
    for (const DICOMViewMode mode : {DICOMViewMode::original, DICOMViewMode::mpr, DICOMViewMode::volume}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        ActivePanelFixture f(mode);
        // The fixture has two panes, so index 2 has no pane behind it; the change must stop cine
        // all the same.
        f.w.setActivePanel(2);
        EXPECT_FALSE(f.w.cine());
        EXPECT_TRUE(f.loop.cancelled());
        EXPECT_FALSE(f.synchronised());
    }
}

class DICOMWorkspaceFiles : public ::testing::Test {
protected:
    TestFolder folder_{"workspace-state"};
};

TEST_F(DICOMWorkspaceFiles, MemoryPressureStopsCineAndEmptiesBothCachesButKeepsImages) {
    const auto path = folder_ / "frame.dcm";
    writeDicomFile(path, greyImage16(4, 4, std::vector<uint16_t>(16, 7)));
    const auto document = std::make_shared<const DICOMDocument>(DICOMDocument::read(path));

    DICOMWorkspace w;
    std::optional<DICOMImage> decoded;
    // The image arrives through the callback, so the test spins until it is there. The raster
    // request below needs the decoded image and therefore cannot start earlier.
    w.cache().image(document, 0, {}, &w, [&](DICOMImage image) { decoded = std::move(image); }, {});
    ASSERT_TRUE(test::spinUntil([&] { return decoded.has_value(); }));
    bool drawn = false;
    w.rasters().image("key", *decoded, {7, 10}, false, {}, &w, [&](std::optional<QImage>) { drawn = true; });
    ASSERT_TRUE(test::spinUntil([&] { return drawn; }));
    // Both caches must hold something first, or the check for zero bytes at the end would pass
    // without any clearing.
    ASSERT_GT(w.cache().bytes(), 0);
    ASSERT_GT(w.rasters().bytes(), 0);
    w.panes()[0]->setImage(decoded);
    w.setCine(true);
    DICOMWorkspaceTestSeam::setCineTask(w, platform::TaskHandle::make());
    const auto loop = DICOMWorkspaceTestSeam::cineTask(w);

    w.reactToMemoryPressure();

    EXPECT_FALSE(w.cine());
    EXPECT_TRUE(loop.cancelled());
    // Cine must have stopped by the time the call returns, while the caches are given time to
    // empty.
    EXPECT_TRUE(test::spinUntil([&] { return w.cache().bytes() == 0 && w.rasters().bytes() == 0; }));
    EXPECT_TRUE(w.panes()[0]->image());
}

TEST_F(DICOMWorkspaceFiles, TeardownRemovesTheStudysFoldersAndSkipsMissingOnes) {
    const auto kept = folder_ / "unpacked";
    // The nested folder with a file in it means that removing an empty directory is not enough;
    // the removal has to be recursive.
    std::filesystem::create_directories(kept / "inner");
    writeDicomFile(kept / "inner" / "a.dcm", greyImage16(2, 2, {1, 2, 3, 4}));
    const auto gone = folder_ / "already-gone";
    {
        DICOMWorkspace w;
        // The missing folder comes first on purpose: if it ended the loop with an error, the
        // existing one behind it would be left on disk.
        DICOMWorkspaceTestSeam::setTemporary(w, {gone, kept});
    }
    // Checked right after the scope closes, so the destructor must have finished the removal
    // before it returns. The parent folder has to survive.
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(folder_));
}

// The setters are silent on an equal write, so clearing an empty list through them would give 0
// signals; the reset must give 1 in both rounds. The filled round fills three of the four lists
// and leaves the findings empty.
TEST(DICOMWorkspaceState, ResetPanelsAnnouncesTheFindingsAndContoursOnceEachEvenWhenEmpty) {
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "empty");
        DICOMWorkspace w;
        if (filled) {
            w.setGroupedIDs({UUID::random()});
            w.setSourceSlices({{UUID::random(), 3}});
            w.setSeriesLandmarks({{"S", {}}});
        }
        // The spies are created after the filling, so its own signals do not add to the counts.
        QSignalSpy group(&w, &DICOMWorkspace::groupedIDsChanged);
        QSignalSpy slices(&w, &DICOMWorkspace::sourceSlicesChanged);
        QSignalSpy findings(&w, &DICOMWorkspace::findingsChanged);
        QSignalSpy landmarks(&w, &DICOMWorkspace::seriesLandmarksChanged);
        w.resetPanels();
        EXPECT_EQ(group.count(), 1);
        EXPECT_EQ(slices.count(), 1);
        EXPECT_EQ(findings.count(), 1);
        EXPECT_EQ(landmarks.count(), 1);
        EXPECT_TRUE(w.groupedIDs().empty());
        EXPECT_TRUE(w.sourceSlices().empty());
        EXPECT_TRUE(w.findings().empty());
        EXPECT_TRUE(w.seriesLandmarks().empty());
    }
}

TEST(DICOMWorkspaceState, PowerStateIsReadThroughTheHook) {
    DICOMWorkspace w;
    bool saving = true;
    // The hook captures the flag by reference. The second answer can change only if savePower()
    // calls the hook again instead of keeping the first result.
    w.setPowerState([&saving] { return saving; });
    EXPECT_TRUE(w.savePower());
    saving = false;
    EXPECT_FALSE(w.savePower());
}

}  // namespace
}  // namespace varnholt
