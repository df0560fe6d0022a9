#pragma once
// The sheet in which the user pastes a direct link to a study (a DICOM file, a ZIP
// archive or a DICOMweb WADO-RS address) and starts its download. Its text field is the
// workspace's remoteURL, read and written on every keystroke; "Загрузить" is enabled
// exactly while the download's address rule admits the trimmed link, and is the sheet's
// Return key. The screen shows the sheet while the workspace's showImportURL is set; the
// sheet clears the flag when it is dismissed, and an accepted download clears it too.
#include <QDialog>
#include <QString>

class QLineEdit;

namespace varnholt {

class CorvasseButton;
class DICOMWorkspace;

/// Whether the link as typed may be downloaded: trimmed of white space and line breaks
/// at both ends, then the download's address rule.
bool linkAdmitted(const QString& typed);

class DICOMLinkSheet final : public QDialog {
    Q_OBJECT

public:
    /// The sheet over `workspace`, which must outlive it.
    DICOMLinkSheet(DICOMWorkspace* workspace, QWidget* parent);

    QLineEdit* input() const { return input_; }
    CorvasseButton* downloadButton() const { return download_; }
    CorvasseButton* cancelButton() const { return cancel_; }

    void done(int result) override;

private:
    void refresh();

    DICOMWorkspace* workspace_;
    QLineEdit* input_ = nullptr;
    CorvasseButton* download_ = nullptr;
    CorvasseButton* cancel_ = nullptr;
};

}  // namespace varnholt
