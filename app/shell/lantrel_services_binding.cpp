#include "shell/lantrel_services_binding.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

#include "platform/app_paths.h"
#include "platform/power_state.h"
#include "platform/window_phase.h"
#include "workspace/dicom_scratch.h"

namespace varnholt {

namespace {

std::filesystem::path absoluteFolder(const QString& folder) {
    return std::filesystem::path(localPath(QFileInfo(folder).absoluteFilePath()));
}

/// The one monitor of the process, made on first use; it goes with the application object.
platform::PowerStateMonitor* processPowerMonitor() {
    static QPointer<platform::PowerStateMonitor> monitor;
    if (!monitor) monitor = new platform::PowerStateMonitor(platform::PowerStateMonitor::systemSources(), qApp);
    return monitor;
}

}  // namespace

LantrelServices lantrelServices(const ResourceBundle& resources) {
    LantrelServices services;
    services.maskScratch = DICOMScratch::shared().folder();
    services.protectedFolders.push_back(absoluteFolder(QCoreApplication::applicationDirPath()));
    services.protectedFolders.push_back(absoluteFolder(resources.folder()));
    // The process scratch goes at exit: a mask saved into it would vanish with it.
    services.protectedFolders.push_back(services.maskScratch);
    // The case vault and the program's other per-user files.
    if (const QString support = supportDir(); !support.isEmpty())
        services.protectedFolders.push_back(absoluteFolder(support));
    services.openInBrowser = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    services.power = processPowerMonitor();
    return services;
}

CellAtlasFactory cellAtlasFactory(const ResourceBundle& resources) {
    return [setting = CellAtlasSetting{resources, lantrelServices(resources)}](
               LantrelTopic topic, bool research, std::function<void()> back, QWidget* parent) {
        auto* view = new CellAtlasView(setting, topic, research, true, std::move(back), parent);
        auto* phase = new WindowPhase(view);
        const auto follow = [view, phase] { view->setSuspended(!phase->active()); };
        QObject::connect(phase, &WindowPhase::changed, view, follow);
        follow();
        return view;
    };
}

}  // namespace varnholt
