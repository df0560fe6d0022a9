// The program's start. The order matters: the arguments are copied before the Qt
// application strips its own options; the OpenGL sharing and the surface format are set
// before the application object exists; the single-instance guard runs before any window
// can appear, so a second start only hands its files to the running instance and ends.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSurfaceFormat>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "lessons/lantrel_player.h"
#include "platform/app_paths.h"
#include "platform/display_wait.h"
#include "platform/gl_driver_pin.h"
#include "platform/process_lock.h"
#include "platform/resource_bundle.h"
#include "platform/reveal_channel.h"
#include "platform/stop_signals.h"
#include "platform/web_engine.h"
#include "platform/system_key_store.h"
#include "shell/arriving_files.h"
#include "shell/lab_model.h"
#include "shell/launch_arguments.h"
#include "shell/main_window.h"
#include "theme/corvasse_theme.h"
#include "video/qt_media_playback.h"

namespace {

using namespace varnholt;

constexpr std::chrono::milliseconds kRevealWait{1000};

QStringList copyArguments(int argc, char** argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int at = 0; at < argc; ++at) arguments.append(QFile::decodeName(argv[at]));
    return arguments;
}

bool hasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

/// Qt's own dialogs and messages in Russian, whatever the system's language.
void installRussianCatalogue(QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

/// The start failure's alert; the application object is made for it alone.
void showStartAlert(int& argc, char** argv, const QString& title, const QString& text) {
    if (!hasDisplay()) return;  // the reason is on standard error already
    const std::optional<platform::DisplayConnection> display = platform::awaitDisplay(copyArguments(argc, argv));
    if (!display) return;
    QApplication application(argc, argv);
    QTranslator translator;
    installRussianCatalogue(translator);
    QMessageBox box(QMessageBox::Critical, title, title, QMessageBox::Ok);
    box.setInformativeText(text);
    box.exec();
}

void setSurfaceDefaults() {
    // QOpenGLWidget and the web views share one process and their contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QSurfaceFormat::setDefaultFormat(format);
}

}  // namespace

int main(int argc, char** argv) {
    platform::pinGLDriverForLeakCheck();
    pinGStreamerMediaBackend();
    const QStringList arguments = copyArguments(argc, argv);
    setSurfaceDefaults();
    platform::prepareWebEngine();

    PrimaryOutlets start;
    start.revealRunningInstance = [&arguments] {
        // No listener yet means the running instance is still starting: the request is
        // dropped and this start ends all the same.
        sendReveal(revealSocketPath(supportDir()), launchFiles(arguments, QDir::current()), kRevealWait);
    };
    start.outlets.showAlert = [&argc, argv](const QString& title, const QString& text) {
        showStartAlert(argc, argv, title, text);
    };
    requirePrimary(processLock(), start);

    // Qt aborts when it cannot reach the display; an X server started beside us may not listen yet.
    std::optional<platform::DisplayConnection> display = platform::awaitDisplay(arguments);
    if (!display) return 1;
    QApplication application(argc, argv);
    display.reset();  // Qt has its own connection now
    // kill, Ctrl+C and a closed terminal end the program as closing its window does.
    const platform::StopSignals stopSignals([](int) { QCoreApplication::exit(0); });
    QApplication::setApplicationDisplayName(QString::fromUtf8(kDisplayName));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kApplicationID));

    QTranslator translator;
    installRussianCatalogue(translator);
    installCorvasseTheme(application);

    // Without its resource bundle the program cannot run.
    const std::optional<ResourceBundle> resources = applicationResources();
    if (!resources) {
        reportMissingResourceBundle(StartFailureOutlets{});
        return 1;
    }
    {
        LabModel model(*resources, std::make_shared<platform::SystemKeyStore>());
        MainWindow window(&model);

        RevealServer reveal;
        if (!reveal.listen(revealSocketPath(supportDir())))
            std::fputs("varnholt: a second start cannot reach this instance (no reveal socket)\n", stderr);
        receiveSecondStarts(reveal, window, model);

        window.show();
        QPointer<MainWindow> shown(&window);
        QTimer::singleShot(0, &window, [shown] {
            if (shown) shown->reveal();
        });
        QTimer::singleShot(0, &window, [&window, &model, &arguments] {
            window.runStartupTask(arguments);
            // Files named on the command line ("Open with") open like those a second start hands over.
            openLaunchFiles(model, arguments, QDir::current());
        });

        application.exec();
    }
    // Hosts of web modules retired as the window went: their pages go before the application.
    LantrelPlayer::releaseRetired();
    return 0;
}
