#pragma once
// One bookmark of the workbench's list: the play symbol beside the moment (mm:ss, mint,
// monospaced) over the note (at most three lines). Clicking it seeks the recording there.
#include <QAbstractButton>

#include "simulator/video_bookmark.h"

class QLabel;

namespace varnholt {

class BookmarkRow final : public QAbstractButton {
    Q_OBJECT

public:
    explicit BookmarkRow(const VideoBookmark& bookmark, QWidget* parent = nullptr);

    double seconds() const { return seconds_; }
    QLabel* timeLabel() const { return time_; }
    QLabel* noteLabel() const { return note_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double seconds_;
    QLabel* time_;
    QLabel* note_;
};

}  // namespace varnholt
