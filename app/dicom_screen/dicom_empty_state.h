#pragma once
// The start page of the DICOM screen, shown in its work area while no study is open: the
// program's mark, a title, one line of advice, four large source buttons (files and
// folders, removable media, a link, the teaching MRI) and the accepted formats. While an
// import or download runs it shows only a large busy indicator. It keeps no state: it
// reads the workspace's busy flag and calls the workspace.
#include <QString>
#include <QWidget>

#include <vector>

class QProgressBar;
class QStackedLayout;
class QToolButton;

namespace varnholt {

class DICOMWorkspace;

/// One source button: the command glyph's name, its caption and the symbol that stands in
/// for the glyph.
struct DICOMEmptySource {
    QString glyph;
    QString caption;
    QString symbol;
};

/// The four sources, left to right.
const std::vector<DICOMEmptySource>& dicomEmptySources();

class DICOMEmptyState final : public QWidget {
    Q_OBJECT

public:
    /// The start page over `workspace`, which must outlive it.
    DICOMEmptyState(DICOMWorkspace* workspace, QWidget* parent);

    /// The source buttons, left to right.
    const std::vector<QToolButton*>& sourceButtons() const { return buttons_; }
    QWidget* startPage() const { return startPage_; }
    QProgressBar* busyIndicator() const { return busy_; }

private:
    QToolButton* emptyButton(const DICOMEmptySource& source);
    void refresh();

    DICOMWorkspace* workspace_;
    QStackedLayout* pages_ = nullptr;
    QWidget* startPage_ = nullptr;
    QWidget* busyPage_ = nullptr;
    QProgressBar* busy_ = nullptr;
    std::vector<QToolButton*> buttons_;
};

}  // namespace varnholt
