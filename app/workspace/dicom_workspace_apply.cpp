// The one place where the workspace stores its state: each group's new value is compared
// with the held one field by field, stored, and the change signals of the fields that
// differ are emitted in the order of the group's declaration.
#include "workspace/dicom_state_apply.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

using W = DICOMWorkspace;

// Replaces one group of workspace state per overload, the argument's type choosing which held
// member is overwritten. Each overload hands a helper the held group, the new value and a table
// pairing a field with its signal, so the table decides which signal speaks for which field. A
// caller passes a complete group, usually derived from the held one, as downloadURL does with
// downloadStarted(opening_). The layout overload does extra work when the active pane may be
// another one, and clearReview replaces the review group without going through the table.
void DICOMWorkspace::apply(DICOMLayoutState next) {
    using S = DICOMLayoutState;
    // The active pane depends on the index and on the mode.
    const bool activePaneMoved = next.activePanel != layout_.activePanel || next.mode != layout_.mode;
    // The comparison above has to come first: this call moves next away and replaces layout_,
    // after which old and new can no longer be told apart.
    applyState(*this, layout_, std::move(next), AnnouncedField{&S::columns, &W::columnsChanged},
               AnnouncedField{&S::rows, &W::rowsChanged}, AnnouncedField{&S::lightbox, &W::lightboxChanged},
               AnnouncedField{&S::activePanel, &W::activePanelChanged},
               AnnouncedField{&S::maximized, &W::maximizedChanged}, AnnouncedField{&S::mode, &W::modeChanged},
               AnnouncedField{&S::synchronize, &W::synchronizeChanged},
               AnnouncedField{&S::demoEdges, &W::demoEdgesChanged},
               AnnouncedField{&S::fullFramesOnly, &W::fullFramesOnlyChanged},
               AnnouncedField{&S::linkedCount, &W::linkedCountChanged});
    // Going from one column to two with the same panel and mode ends here; going from original to
    // mpr with the panel still 0 does not.
    if (!activePaneMoved) return;
    // Runs once layout_ holds the new index, and before the signal, so that a slot asking for
    // zoom() or rotation() is answered from the new pane.
    watchActivePane();
    emit activePaneDisplayChanged();
}

void DICOMWorkspace::apply(DICOMOpeningState next) {
    using S = DICOMOpeningState;
    // A progress report of a download changes two of these fields, progress and status, through
    // separate setters.
    applyState(*this, opening_, std::move(next), AnnouncedField{&S::remoteURL, &W::remoteURLChanged},
               AnnouncedField{&S::query, &W::queryChanged}, AnnouncedField{&S::busy, &W::busyChanged},
               AnnouncedField{&S::hasOpened, &W::hasOpenedChanged}, AnnouncedField{&S::progress, &W::progressChanged},
               AnnouncedField{&S::status, &W::statusChanged}, AnnouncedField{&S::error, &W::errorChanged},
               AnnouncedField{&S::sourceLabel, &W::sourceLabelChanged},
               AnnouncedField{&S::studyGeneration, &W::studyGenerationChanged});
}

void DICOMWorkspace::apply(DICOMScreenSwitches next) {
    using S = DICOMScreenSwitches;
    // The three revisions are counters, not switches: undoMeasurement raises undoRevision by one,
    // so each request differs from the held value.
    applyState(
        *this, switches_, std::move(next), AnnouncedField{&S::showReferences, &W::showReferencesChanged},
        AnnouncedField{&S::showOverlays, &W::showOverlaysChanged},
        AnnouncedField{&S::showSeries, &W::showSeriesChanged}, AnnouncedField{&S::showToolbar, &W::showToolbarChanged},
        AnnouncedField{&S::undoRevision, &W::undoRevisionChanged}, AnnouncedField{&S::showInfo, &W::showInfoChanged},
        AnnouncedField{&S::showTags, &W::showTagsChanged}, AnnouncedField{&S::showImportURL, &W::showImportURLChanged},
        AnnouncedField{&S::measurementRevision, &W::measurementRevisionChanged},
        AnnouncedField{&S::imageRevision, &W::imageRevisionChanged});
}

void DICOMWorkspace::apply(DICOMMouseTools next) {
    using S = DICOMMouseTools;
    applyState(*this, tools_, std::move(next), AnnouncedField{&S::middleTool, &W::middleToolChanged},
               AnnouncedField{&S::measureTool, &W::measureToolChanged}, AnnouncedField{&S::tool, &W::toolChanged});
}

void DICOMWorkspace::apply(DICOMVolumeView next) {
    using S = DICOMVolumeView;
    // The synchronize flag that decides whether individualCursors matter lives in the layout
    // group, so fieldToMPR reads it from layout_ and writes the cursors here.
    applyState(*this, view_, std::move(next), AnnouncedField{&S::projection, &W::projectionChanged},
               AnnouncedField{&S::slab, &W::slabChanged}, AnnouncedField{&S::obliqueYaw, &W::obliqueYawChanged},
               AnnouncedField{&S::obliquePitch, &W::obliquePitchChanged},
               AnnouncedField{&S::volumeYaw, &W::volumeYawChanged},
               AnnouncedField{&S::volumePitch, &W::volumePitchChanged},
               AnnouncedField{&S::volumeThreshold, &W::volumeThresholdChanged},
               AnnouncedField{&S::volumeOpacity, &W::volumeOpacityChanged},
               AnnouncedField{&S::crosshair, &W::crosshairChanged},
               AnnouncedField{&S::individualCursors, &W::individualCursorsChanged},
               AnnouncedField{&S::referencePoint, &W::referencePointChanged});
}

void DICOMWorkspace::apply(DICOMVolumeState next) {
    using S = DICOMVolumeState;
    // A field task that waited for a build and finds no volume shows volumeError as its own
    // message, so the error must be stored before the build's end is reported.
    applyState(*this, volumeState_, std::move(next), AnnouncedField{&S::volumeImage, &W::volumeImageChanged},
               AnnouncedField{&S::volumeError, &W::volumeErrorChanged},
               AnnouncedField{&S::rendering, &W::renderingChanged});
}

void DICOMWorkspace::apply(DICOMFieldState next) {
    using S = DICOMFieldState;
    // The field's volume is not part of this group. finishField sets the stack and the point first
    // and the volume last, because a present volume tells that the hand-over is complete.
    applyState(
        *this, field_, std::move(next), AnnouncedField{&S::fieldReviewRequested, &W::fieldReviewRequestedChanged},
        AnnouncedField{&S::fieldRegistration, &W::fieldRegistrationChanged},
        AnnouncedField{&S::fieldStudyFirst, &W::fieldStudyFirstChanged},
        AnnouncedField{&S::showField, &W::showFieldChanged}, AnnouncedField{&S::fieldStack, &W::fieldStackChanged},
        AnnouncedField{&S::fieldPoint, &W::fieldPointChanged}, AnnouncedField{&S::fieldError, &W::fieldErrorChanged});
}

void DICOMWorkspace::apply(DICOMReviewState next) {
    using S = DICOMReviewState;
    // A field added to this group needs its own pair here, and a signal in clearReview too if
    // withoutAnnotations empties it.
    applyState(*this, review_, std::move(next), AnnouncedField{&S::findings, &W::findingsChanged},
               AnnouncedField{&S::reviewFocus, &W::reviewFocusChanged},
               AnnouncedField{&S::selectedFinding, &W::selectedFindingChanged},
               AnnouncedField{&S::groupedIDs, &W::groupedIDsChanged},
               AnnouncedField{&S::sourceSlices, &W::sourceSlicesChanged},
               AnnouncedField{&S::seriesLandmarks, &W::seriesLandmarksChanged});
}

void DICOMWorkspace::apply(DICOMCineState next) {
    using S = DICOMCineState;
    applyState(*this, cineState_, std::move(next), AnnouncedField{&S::cine, &W::cineChanged},
               AnnouncedField{&S::cineFPS, &W::cineFPSChanged});
}

// Drops the annotations in one store and then announces four fields without comparing, so their
// signals go out even when the review was already empty. The signals for reviewFocus and
// selectedFinding are not sent from here.
void DICOMWorkspace::clearReview() {
    // Stored before the first signal, so a directly connected slot already reads the cleared
    // review.
    review_ = withoutAnnotations(std::move(review_));
    emit groupedIDsChanged();
    emit sourceSlicesChanged();
    emit findingsChanged();
    emit seriesLandmarksChanged();
}

}  // namespace varnholt
