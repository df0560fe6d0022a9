#pragma once
// The start-up task of the main window's content: it applies the launch arguments in a
// fixed order, each step finishing before the next begins: "--volume", "--movie",
// "--lesson", "--dicom-lesson", "--dicom"; and only after the "--dicom" import ended, and
// only when "--dicom" was given, "--dicom-mode", "--dicom-layout", "--dicom-grid" and
// "--dicom-field". Arguments that do not parse are skipped without a message.
#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "workspace/dicom_view_mode.h"

namespace varnholt {

class LabModel;

/// What the launch arguments ask for, read once.
struct StartupPlan {
    std::optional<QString> volume;  ///< absolute path
    std::optional<QString> movie;   ///< absolute path
    std::optional<QString> lesson;  ///< the lesson's sequence, unchanged
    bool dicomLesson = false;
    std::optional<QString> dicom;  ///< absolute path
    // Applied after the DICOM import only.
    /// The view mode to choose; `volume` ("3D") means the 3D field of the study.
    std::optional<DICOMViewMode> mode;
    std::optional<std::pair<int, int>> layout;  ///< rows, columns
    std::optional<int> grid;                    ///< 2, 3 or 4
    bool field = false;

    friend bool operator==(const StartupPlan&, const StartupPlan&) = default;
};

/// The plan of `arguments` (the program path first); relative paths are resolved
/// against `current`.
StartupPlan startupPlan(const QStringList& arguments, const QDir& current);

/// The mode named by a "--dicom-mode" value: "2D", "MPR", "3D" or "Сравнение", both sides
/// compared in lower case.
std::optional<DICOMViewMode> launchViewMode(const QString& value);

/// One run of the plan against the model. It belongs to the window content that is its
/// parent: when the content goes away, the rest of the run is dropped.
class StartupTask final : public QObject {
    Q_OBJECT

public:
    StartupTask(LabModel* model, StartupPlan plan, QObject* parent);

    /// Runs the steps; returns when it has to wait for an import, which it then awaits on
    /// the event loop.
    void start();
    bool isFinished() const { return finished_; }

signals:
    /// Every step ran.
    void finished();

private:
    /// The steps after the volume import: the movie and the lesson.
    void startMovieAndLesson();
    /// The steps after the lesson: the DICOM teaching study and the DICOM import.
    void startDICOM();
    /// Runs `next` once the model no longer loads a teaching volume.
    void afterVolume(std::function<void()> next);
    /// Runs `next` once the DICOM workspace is no longer importing.
    void afterImport(std::function<void()> next);
    void applyViewerOptions();
    void finish();

    QPointer<LabModel> model_;
    StartupPlan plan_;
    bool finished_ = false;
};

}  // namespace varnholt
