#pragma once
// The root model: one per process, created before the main window and kept for the life
// of the process. It owns the long-lived workspaces (cabinet, operative video, assistant
// and case store eagerly; atlas, diagnoses and the DICOM viewer on first use), the
// section the window shows, the simulator session with the operative field's view
// state, the content catalogue, the course, the teaching event model, the video
// bookmarks and the one-line status. Every observed property notifies only on change.
// All of it lives on the UI thread.
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "assistant/corvasse_assistant.h"
#include "atlas/atlas_workspace.h"
#include "cabinet/cabinet_workspace.h"
#include "cases/diagnosis_workspace.h"
#include "cases/patient_workspace.h"
#include "shell/lab_section.h"
#include "platform/resource_bundle.h"
#include "simulator/course_module.h"
#include "simulator/event_scheduler.h"
#include "simulator/source_record.h"
#include "simulator/training_session.h"
#include "simulator/video_bookmark.h"
#include "video/operative_media_controller.h"

namespace varnholt {

class DICOMWorkspace;
struct NiftiVolume;

/// Preference keys of the root model.
inline constexpr char kVideoBookmarksKey[] = "videoBookmarks";
inline constexpr char kLastTrainingSessionKey[] = "lastTrainingSession";

class LabModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(CabinetWorkspace* cabinet READ cabinet CONSTANT)
    Q_PROPERTY(OperativeMediaController* media READ media CONSTANT)
    Q_PROPERTY(CorvasseAssistant* assistant READ assistant CONSTANT)
    Q_PROPERTY(QString imagingFormat READ imagingFormat WRITE setImagingFormat NOTIFY imagingFormatChanged)
    Q_PROPERTY(bool handsOn READ handsOn WRITE setHandsOn NOTIFY handsOnChanged)
    Q_PROPERTY(PatientWorkspace* patients READ patients CONSTANT)
    Q_PROPERTY(std::vector<VideoBookmark> bookmarks READ bookmarks NOTIFY bookmarksChanged)
    Q_PROPERTY(bool openFileRequested READ openFileRequested WRITE setOpenFileRequested NOTIFY openFileRequestedChanged)
    Q_PROPERTY(bool exportRequested READ exportRequested WRITE setExportRequested NOTIFY exportRequestedChanged)
    Q_PROPERTY(bool openVolumeRequested READ openVolumeRequested WRITE setOpenVolumeRequested NOTIFY
                   openVolumeRequestedChanged)
    Q_PROPERTY(LabSection section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(TrainingSession session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(std::vector<SourceRecord> sources READ sources NOTIFY sourcesChanged)
    Q_PROPERTY(std::vector<CourseModule> modules READ modules NOTIFY modulesChanged)
    Q_PROPERTY(std::optional<QString> contentError READ contentError NOTIFY contentErrorChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(double light READ light WRITE setLight NOTIFY lightChanged)
    Q_PROPERTY(double focusX READ focusX WRITE setFocusX NOTIFY focusXChanged)
    Q_PROPERTY(double focusY READ focusY WRITE setFocusY NOTIFY focusYChanged)
    Q_PROPERTY(bool showLabels READ showLabels WRITE setShowLabels NOTIFY showLabelsChanged)
    Q_PROPERTY(bool showInstructor READ showInstructor WRITE setShowInstructor NOTIFY showInstructorChanged)
    Q_PROPERTY(std::shared_ptr<const NiftiVolume> volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(std::optional<QString> volumeError READ volumeError WRITE setVolumeError NOTIFY volumeErrorChanged)
    Q_PROPERTY(QString volumeProvenance READ volumeProvenance WRITE setVolumeProvenance NOTIFY volumeProvenanceChanged)
    Q_PROPERTY(bool importingVolume READ importingVolume WRITE setImportingVolume NOTIFY importingVolumeChanged)
    Q_PROPERTY(
        std::optional<QString> modelLoadError READ modelLoadError WRITE setModelLoadError NOTIFY modelLoadErrorChanged)
    Q_PROPERTY(QString trackingStatus READ trackingStatus WRITE setTrackingStatus NOTIFY trackingStatusChanged)
    Q_PROPERTY(QString selectedModule READ selectedModule WRITE setSelectedModule NOTIFY selectedModuleChanged)
    Q_PROPERTY(qint64 eventSeed READ eventSeed NOTIFY eventSeedChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)

public:
    /// The model of this process: its launch arguments, the per-user preferences, the
    /// program's resource bundle, which the start-up code found, and the case vault in the
    /// program's support folder with its key in `keys` (null: no keyring).
    LabModel(ResourceBundle resources, std::shared_ptr<KeyStore> keys);
    /// `arguments` is the full argument list (program name first); `preferences` the
    /// store for "videoBookmarks", "lastTrainingSession" and the case store's selection;
    /// `resources` the bundle the content, the teaching event model and the teaching study
    /// are read from; `cases` where the case store keeps its vault and key; `media` the
    /// operative recording controller (null: one on the program's player); `assistant` the
    /// assistant's network and dictation services (empty: the program's own); `cabinet` how
    /// the cabinet's sessions reach the service (default: the program's origin).
    LabModel(QStringList arguments, std::unique_ptr<QSettings> preferences, ResourceBundle resources, CaseStorage cases,
             std::unique_ptr<OperativeMediaController> media = nullptr, AssistantServices assistant = {},
             CabinetSessionOptions cabinet = {});
    ~LabModel() override;

    const ResourceBundle& resources() const { return resources_; }

    // Workspaces.
    CabinetWorkspace* cabinet() const { return cabinet_.get(); }
    OperativeMediaController* media() const { return media_.get(); }
    CorvasseAssistant* assistant() const { return assistant_.get(); }
    PatientWorkspace* patients() const { return patients_.get(); }
    /// Created on first use and kept; not observed.
    AtlasWorkspace& atlas();
    DiagnosisWorkspace& diagnoses();
    DICOMWorkspace& dicom();
    /// The DICOM screen came into view: the viewer opens the teaching study unless it has
    /// opened anything, is busy or holds a study, a patient card is selected, or the
    /// launch named a study of its own ("--dicom").
    void openTeachingStudyIfWanted();

    // Observed state.
    QString imagingFormat() const { return imagingFormat_; }
    bool handsOn() const { return handsOn_; }
    const std::vector<VideoBookmark>& bookmarks() const { return bookmarks_; }
    bool openFileRequested() const { return openFileRequested_; }
    bool exportRequested() const { return exportRequested_; }
    /// The NIfTI dialog is asked for (set by "Открыть NIfTI…", cleared when it closes).
    bool openVolumeRequested() const { return openVolumeRequested_; }
    LabSection section() const { return section_; }
    const TrainingSession& session() const { return session_; }
    const std::vector<SourceRecord>& sources() const { return sources_; }
    const std::vector<CourseModule>& modules() const { return modules_; }
    std::optional<QString> contentError() const { return contentError_; }
    double zoom() const { return zoom_; }
    double light() const { return light_; }
    double focusX() const { return focusX_; }
    double focusY() const { return focusY_; }
    bool showLabels() const { return showLabels_; }
    bool showInstructor() const { return showInstructor_; }
    std::shared_ptr<const NiftiVolume> volume() const { return volume_; }
    std::optional<QString> volumeError() const { return volumeError_; }
    QString volumeProvenance() const { return volumeProvenance_; }
    bool importingVolume() const { return importingVolume_; }
    std::optional<QString> modelLoadError() const { return modelLoadError_; }
    QString trackingStatus() const { return trackingStatus_; }
    QString selectedModule() const { return selectedModule_; }
    qint64 eventSeed() const { return eventSeed_; }
    QString status() const { return status_; }
    /// The teaching event model read at start; absent when "event-model" did not load.
    const std::optional<EventScheduler>& scheduler() const { return scheduler_; }

    void setImagingFormat(const QString& format);
    void setHandsOn(bool handsOn);
    void setOpenFileRequested(bool requested);
    void setExportRequested(bool requested);
    void setOpenVolumeRequested(bool requested);
    /// Shows `section`; nothing changes and nothing is announced when it is shown already,
    /// so callers need not ask first.
    void setSection(LabSection section);
    /// Screens that change the session in place (tool tiles, the instructor panel, the
    /// microscope and exam toggles) write it back here and then call persist().
    void setSession(TrainingSession session);
    void setZoom(double zoom);
    void setLight(double light);
    void setFocusX(double focusX);
    void setFocusY(double focusY);
    void setShowLabels(bool show);
    void setShowInstructor(bool show);
    /// A volume has no equality: every write notifies.
    void setVolume(std::shared_ptr<const NiftiVolume> volume);
    void setVolumeError(const std::optional<QString>& error);
    void setVolumeProvenance(const QString& provenance);
    void setImportingVolume(bool importing);
    void setModelLoadError(const std::optional<QString>& error);
    void setTrackingStatus(const QString& status);
    void setSelectedModule(const QString& id);
    void setStatus(const QString& status);

    // Simulator controller (lab_model_simulator.cpp). Each changes the session at most
    // once, writes the status and saves as its rule says.
    void contact(const QString& target, const Point3& point);
    void advance();
    void inject(Complication event);
    void randomEvent();
    void reset();
    void persist();
    void startPatientAttempt();

    // Teaching volumes (lab_model_volume.cpp). Both switch the imaging section to the
    // NIfTI display, clear the error and show the model busy at once, read and decode in
    // the background and publish the outcome on the UI thread: a new volume with its
    // origin line, or a message in volumeError with the volume on display kept. When
    // requests overlap, only the latest one publishes, and the model stays busy until it
    // has ended.
    /// Loads one sequence ("T2", "T1") of the teaching lesson in the resource bundle.
    void loadMRILesson(const QString& sequence);
    /// Imports the NIfTI-1 file at `path` (at most 300 000 000 bytes, a regular file).
    void importVolume(const QString& path);

    // Video bookmarks (lab_model_bookmarks.cpp).
    /// Adds a bookmark for the current moment of the operative recording and saves the
    /// whole list; a blank note changes nothing.
    void addBookmark(const QString& note);

    // Case store (lab_model_cases.cpp).
    /// The DICOM viewer and the window as a study restore of the case store sees them:
    /// the scratch folder, the viewer's import and cine, whether the patients section is
    /// shown, and opening the restored folder in the imaging section.
    RestoreViewer restoreViewer();

    // Cabinet (lab_model_cabinet.cpp).
    /// The DICOM viewer and the window as the cabinet workspace sees them: the viewer's
    /// study, its import and closing, the hand-over of received files, the scratch folder's
    /// job folders, and the switch to the DICOM screen of the imaging section.
    CabinetViewer cabinetViewer();

    /// The context the assistant sends with a question (assistant_context.h).
    QString assistantContext(const QString& query) const;

    // Training journal (lab_model_journal.cpp).
    /// The journal document as it stands now; empty when it cannot be encoded.
    QByteArray report() const;
    /// Writes the journal to `path` atomically. On failure nothing is written (never an
    /// empty document), the status says "Экспорт: " and why, and false comes back.
    bool exportJournal(const QString& path);
    /// Merges the bookmarks of the journal at `path` and opens the review section.
    /// Throws TrainingJournalError or JournalFileError, leaving the model as it was.
    void importNotes(const QString& path);

signals:
    void imagingFormatChanged();
    void handsOnChanged();
    void bookmarksChanged();
    void openFileRequestedChanged();
    void exportRequestedChanged();
    void openVolumeRequestedChanged();
    void sectionChanged();
    void sessionChanged();
    void sourcesChanged();
    void modulesChanged();
    void contentErrorChanged();
    void zoomChanged();
    void lightChanged();
    void focusXChanged();
    void focusYChanged();
    void showLabelsChanged();
    void showInstructorChanged();
    void volumeChanged();
    void volumeErrorChanged();
    void volumeProvenanceChanged();
    void importingVolumeChanged();
    void modelLoadErrorChanged();
    void trackingStatusChanged();
    void selectedModuleChanged();
    void eventSeedChanged();
    void statusChanged();

private:
    /// Stores `value` and emits `changed` unless it equals what the field holds.
    template <class T>
    void assign(T& field, T value, void (LabModel::*changed)()) {
        if (field == value) return;
        field = std::move(value);
        emit(this->*changed)();
    }
    /// Runs `change` on a copy of the session and stores the result: one sessionChanged
    /// when anything differs, none otherwise. Returns what `change` returns.
    template <class Change>
    auto changeSession(Change&& change) {
        TrainingSession next = session_;
        if constexpr (std::is_void_v<decltype(change(next))>) {
            change(next);
            setSession(std::move(next));
        } else {
            auto result = change(next);
            setSession(std::move(next));
            return result;
        }
    }
    void setBookmarks(std::vector<VideoBookmark> bookmarks);
    /// Stores the bookmark list under "videoBookmarks"; an encoding failure stores nothing.
    void saveBookmarks();
    void readStoredBookmarks();
    void loadContent();
    void applyLaunchArguments(const QStringList& arguments);
    /// Starts a volume request: the NIfTI display, no error, busy. Returns its number.
    std::uint64_t beginVolumeRequest();
    /// Ends request `request`: publishes `volume` with `provenance`, or `error`, unless a
    /// later request was made since.
    void endVolumeRequest(std::uint64_t request, std::shared_ptr<const NiftiVolume> volume, const QString& provenance,
                          const std::optional<QString>& error);

    std::unique_ptr<QSettings> preferences_;
    ResourceBundle resources_;

    std::unique_ptr<CabinetWorkspace> cabinet_;
    std::unique_ptr<OperativeMediaController> media_;
    std::unique_ptr<CorvasseAssistant> assistant_;
    std::unique_ptr<AtlasWorkspace> atlas_;
    std::unique_ptr<DiagnosisWorkspace> diagnoses_;
    std::unique_ptr<DICOMWorkspace> dicom_;
    QString imagingFormat_ = QStringLiteral("dicom");
    bool handsOn_ = false;
    std::unique_ptr<PatientWorkspace> patients_;
    std::vector<VideoBookmark> bookmarks_;
    bool openFileRequested_ = false;
    bool exportRequested_ = false;
    bool openVolumeRequested_ = false;
    LabSection section_ = LabSection::bodyAtlas;
    TrainingSession session_;
    std::vector<SourceRecord> sources_;
    std::vector<CourseModule> modules_;
    std::optional<QString> contentError_;
    double zoom_ = 1.6;
    double light_ = 1.0;
    double focusX_ = 0;
    double focusY_ = 0;
    bool showLabels_ = true;
    bool showInstructor_ = false;
    std::shared_ptr<const NiftiVolume> volume_;
    std::optional<QString> volumeError_;
    QString volumeProvenance_;
    bool importingVolume_ = false;
    std::uint64_t volumeRequest_ = 0;  ///< the number of the latest volume request
    std::optional<QString> modelLoadError_;
    QString trackingStatus_ = QStringLiteral("Жесты системы");
    QString selectedModule_ = QStringLiteral("01");
    qint64 eventSeed_ = 5121;
    QString status_ = QStringLiteral("Подтвердите уровень, сторону и корешок учебного случая.");
    std::optional<EventScheduler> scheduler_;
    bool launchOpensStudy_ = false;  ///< "--dicom" was given
};

}  // namespace varnholt
