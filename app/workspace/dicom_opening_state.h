#pragma once
// The opening of studies as the screen shows it: the address and filter typed, whether
// an import runs and how far it got, the status line, the error, the study's source and
// the identity of the loaded study.
#include <QString>
#include <QUuid>

#include <optional>

namespace varnholt {

/// Shown under the viewer before anything was opened.
inline const QString dicomWelcomeStatus = QStringLiteral("Откройте DICOM-файлы, DICOMDIR или папку исследования.");

struct DICOMOpeningState {
    QString remoteURL;
    QString query;
    bool busy = false;
    bool hasOpened = false;
    double progress = 0;
    QString status = dicomWelcomeStatus;
    std::optional<QString> error;
    QString sourceLabel;
    QUuid studyGeneration;
    friend bool operator==(const DICOMOpeningState&, const DICOMOpeningState&) = default;
};

/// An import starts: busy, no progress yet, the previous error dropped.
DICOMOpeningState importStarted(DICOMOpeningState opening);
/// A study download starts: as an import, and the link field emptied, the screen counted
/// as opened and the status "Загрузка исследования…".
DICOMOpeningState downloadStarted(DICOMOpeningState opening);

}  // namespace varnholt
