#pragma once
// The two buttons of the protected web chart, "МРТ и 3D из карты" and "Репетиция по МРТ":
// the signed-in patient's own chart (no patient number) or a doctor's chart of one patient.
// A tap asks the session for a chart record and shows it in a sheet only while the screen
// still shows what was tapped; a refusal becomes the workspace's note.
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "cabinet/lantrel_chart.h"
#include "platform/tasks/task_handle.h"

namespace varnholt {

class CabinetWorkspace;
class CorvasseButton;
class LantrelSheet;

class LantrelLinks final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kRefusedNote = "Откройте карту заново и проверьте разрешение на просмотр снимков.";

    LantrelLinks(CabinetWorkspace& cabinet, std::optional<int64_t> patientID, QWidget* parent = nullptr);
    ~LantrelLinks() override;

    std::optional<int64_t> patientID() const { return patientID_; }
    CorvasseButton* mriButton() const { return mri_; }
    CorvasseButton* rehearsalButton() const { return rehearsal_; }
    /// The sheet showing the presented chart; null while none is.
    LantrelSheet* sheet() const { return sheet_; }
    /// The last failure text of the chart's host; emptied by the next presented chart.
    const QString& notice() const { return notice_; }

    /// What a tap of the button does.
    void open(bool rehearsal);

signals:
    /// A chart was presented, or the sheet went away.
    void presentationChanged();

private:
    /// Whether the screen still shows the context the tap came from.
    bool sameContext() const;
    void present(LantrelChart chart);
    void dismiss();

    CabinetWorkspace& cabinet_;
    const std::optional<int64_t> patientID_;
    CorvasseButton* mri_;
    CorvasseButton* rehearsal_;
    LantrelSheet* sheet_ = nullptr;
    QString notice_;
    platform::TaskHandle tap_;
};

}  // namespace varnholt
