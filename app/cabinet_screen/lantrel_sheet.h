#pragma once
// The modal window of the protected web chart: a header with the chart's label and
// "Закрыть", the host's last notice in orange (only while there is one), then the host.
// However it is dismissed ("Закрыть", Esc, the window's own close), it dismantles the host
// at once, so no web view and no notice outlive it, and reports finished().
#include <QDialog>
#include <QString>

#include "cabinet/lantrel_chart.h"

class QLabel;

namespace varnholt {

class CorvasseButton;
class ProtectedLantrel;

class LantrelSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{850, 610};
    static constexpr QSize kInitialSize{1230, 810};

    LantrelSheet(LantrelChart chart, QWidget* parent);

    const UUID& chartID() const { return chartID_; }
    CorvasseButton* closeButton() const { return close_; }
    /// Null once the sheet was dismissed.
    ProtectedLantrel* host() const { return host_; }
    QLabel* noticeLabel() const { return notice_; }
    void setNotice(const QString& text);

    void done(int result) override;

private:
    UUID chartID_;
    CorvasseButton* close_;
    QLabel* notice_;
    ProtectedLantrel* host_;
};

}  // namespace varnholt
