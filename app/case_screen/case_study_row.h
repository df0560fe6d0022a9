#pragma once
// One sealed study in a studies panel: its title and "Файлов N · добавлено …" on the
// left, and on the right either "Открыть" or, while the study is being transferred, the
// transfer's progress with "Отмена" for the panel that started it.
#include <QWidget>

#include "cases/case_records.h"

class QLabel;
class QProgressBar;

namespace varnholt {

class CorvasseButton;

/// What the trailing control of a row shows.
struct StudyRowControl {
    /// The share of the transfer done while this study is the one moving.
    std::optional<double> progress;
    /// "Отмена" beside the progress: the transfer is the panel's own.
    bool offersCancel = false;
    /// "Открыть" may be pressed (no transfer, no import, no task of the panel).
    bool opens = false;
};

class CaseStudyRow final : public QWidget {
    Q_OBJECT

public:
    explicit CaseStudyRow(const DICOMAttachment& attachment, QWidget* parent = nullptr);

    const DICOMAttachment& attachment() const { return attachment_; }
    void setControl(const StudyRowControl& control);

    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    QProgressBar* progressBar() const { return progress_; }
    CorvasseButton* cancelButton() const { return cancel_; }
    CorvasseButton* openButton() const { return open_; }

signals:
    void openRequested(const DICOMAttachment& attachment);
    void cancelRequested();

private:
    DICOMAttachment attachment_;
    QLabel* title_;
    QLabel* detail_;
    QProgressBar* progress_;
    CorvasseButton* cancel_;
    CorvasseButton* open_;
};

}  // namespace varnholt
