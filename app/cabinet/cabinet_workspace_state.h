#pragma once
// The fields of the cabinet workspace, shared by the files that build its operations.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_workspace.h"

namespace varnholt {

struct CabinetWorkspace::State {
    CabinetSessionOptions options;  ///< every new session is made with these
    std::shared_ptr<OmbriskSession> session;
    platform::TaskHandle job;  ///< empty: no job runs
    QUuid revision = QUuid::createUuid();
    std::optional<QUuid> privateStudy;  ///< the viewer's study the cabinet opened

    std::optional<OmbriskSession::Pairing> pending;
    std::string subject;
    std::optional<CabinetCapabilities> capabilities;
    CabinetKind tab = CabinetKind::patients;
    std::vector<CabinetEntry> items;
    std::optional<CabinetEntry> selected;
    std::optional<std::string> next;
    bool limited = false;
    std::optional<CabinetDetail> detail;
    bool busy = false;
    QString note;
    std::optional<QByteArray> pdf;
    std::optional<QImage> preview;
    std::optional<OmbriskImages> images;
    bool personal = false;
    QString receiving;
};

}  // namespace varnholt
