#pragma once
// The import's side of the UI thread: the reports of an intake running on a worker
// thread, handed to the main thread one at a time. The intake itself and the rules around
// it (texts, owned folders, the teaching archive) are plain functions of core/intake.
#include <QObject>

#include <functional>
#include <stop_token>

#include "dicom/dicom_import.h"
#include "intake/file_digest.h"
#include "intake/intake_texts.h"
#include "intake/owned_locations.h"
#include "intake/scanned_study.h"
#include "intake/study_intake.h"
#include "intake/teaching_archive.h"

namespace varnholt {

/// The scan's progress callback for a scan running on a worker thread: each report is
/// handed to `report` on the application's main thread, and the scan goes on only after
/// it has run (or once `stop` is requested, or when `receiver` has gone meanwhile, in
/// which case `report` is skipped). Build it on the main thread.
DICOMImport::Progress progressOnMainThread(QObject* receiver, std::function<void(int, int)> report,
                                           std::stop_token stop);

/// The same for the reports of an intake.
IntakeReports intakeReportsOnMainThread(QObject* receiver, std::function<void(const IntakeReport&)> report,
                                        std::stop_token stop);

}  // namespace varnholt
