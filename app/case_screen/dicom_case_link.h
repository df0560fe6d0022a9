#pragma once
// The sheet of the DICOM screen that seals the study open in the viewer into one case
// card ("Прикрепить исследование к операции"). It snapshots the study when first shown
// (refusing one without a Study Instance UID or whose documents disagree on the patient),
// lets the doctor pick the card (the store's selected card at first), shows the card and
// the study side by side with a warning when the names differ or a notice for the
// teaching conversion, and starts nothing until the confirmation is ticked. The attach
// runs as the store's transfer under this sheet's own task, with its progress and
// "Отмена"; on success the viewer's status names the card and the sheet closes. While it
// runs the sheet cannot be closed by the keyboard, the window's close button or any other
// interactive means — "Отмена" then only cancels.
#include <QDialog>
#include <QString>

#include <optional>

#include "case_screen/link_source.h"
#include "platform/tasks/task_handle.h"
#include "support/uuid_value.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;

namespace varnholt {

class CaseScreenModel;
class ContentUnavailable;
class CorvasseButton;
class LinkIdentityBox;
class SymbolLabel;
struct PatientRehearsal;

inline constexpr char kAttachCancelledMessage[] = "Прикрепление отменено.";
inline constexpr char kAttachFailedMessage[] =
    "Копию сохранить не удалось. Проверьте доступ к носителю, связке ключей и свободное место.";
inline constexpr char kAttachedStatusPrefix[] = "Исследование прикреплено · ";

class DICOMCaseLink final : public QDialog {
    Q_OBJECT

public:
    /// `model` must outlive the sheet.
    explicit DICOMCaseLink(CaseScreenModel& model, QWidget* parent = nullptr);
    ~DICOMCaseLink() override;

    /// The snapshot; nothing before the sheet was first shown or when it failed.
    const std::optional<LinkSource>& source() const { return source_; }
    /// The failure text under the form.
    const std::optional<QString>& error() const { return error_; }
    /// An attach of this sheet runs.
    bool saving() const { return static_cast<bool>(saving_); }

    QComboBox* picker() const { return picker_; }
    QCheckBox* confirmation() const { return confirmation_; }
    CorvasseButton* attachButton() const { return attach_; }
    CorvasseButton* cancelButton() const { return cancel_; }
    /// "К операциям" of the empty state; null when the snapshot failed.
    CorvasseButton* toPatientsButton() const { return toPatients_; }
    QProgressBar* progressBar() const { return progress_; }
    /// The notice of the teaching study or of differing names; null when the snapshot failed.
    SymbolLabel* notice() const { return notice_; }

    /// Refused while an attach runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// Stops cine, takes the selection and the snapshot, and builds what the snapshot shows.
    void start();
    void buildSource();
    void fillPicker();
    void choose(std::optional<UUID> id);
    /// Shows every state anew from the store, the snapshot and this sheet's own state.
    void refresh();
    /// The transfer's fraction on the bar, and nothing else.
    void showProgress();
    /// The sheet's fixed width and the height its content needs at that width.
    void fitHeight();
    void save();
    void finishSave(std::exception_ptr error, const QString& pseudonym);
    void cancel();
    void showPatients();
    /// The chosen card; null when none is chosen or the store no longer has it.
    const PatientRehearsal* patient() const;

    CaseScreenModel& model_;
    bool started_ = false;
    std::optional<LinkSource> source_;
    std::optional<UUID> selectedID_;
    std::optional<QString> error_;
    platform::TaskHandle saving_;

    QWidget* sourceBlock_ = nullptr;
    ContentUnavailable* empty_ = nullptr;
    CorvasseButton* toPatients_ = nullptr;
    QWidget* form_ = nullptr;
    QComboBox* picker_ = nullptr;
    LinkIdentityBox* identity_ = nullptr;
    SymbolLabel* notice_ = nullptr;
    QCheckBox* confirmation_ = nullptr;
    QLabel* storageNote_ = nullptr;
    SymbolLabel* errorLine_ = nullptr;
    QLabel* vaultStatus_ = nullptr;
    CorvasseButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    CorvasseButton* attach_ = nullptr;
};

}  // namespace varnholt
