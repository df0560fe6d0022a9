/*
 * Turns file lists from the command line and from later starts into openFiles calls.
 */
#include "shell/arriving_files.h"

#include <QPointer>

#include "platform/reveal_channel.h"
#include "shell/file_routing.h"
#include "shell/lab_model.h"
#include "shell/launch_arguments.h"
#include "shell/main_window.h"

namespace varnholt {

void openLaunchFiles(LabModel& model, const QStringList& arguments, const QDir& current) {
    openFiles(model, launchFiles(arguments, current));
}

void receiveSecondStarts(RevealServer& reveal, MainWindow& window, LabModel& model) {
    QPointer<LabModel> target(&model);
    // `window` as context ends the connection with the window; if the model goes first, the window
    // is still raised and the files are dropped.
    QObject::connect(&reveal, &RevealServer::revealRequested, &window, [&window, target](const QStringList& files) {
        window.reveal();
        if (target) openFiles(*target, files);
    });
}

}  // namespace varnholt
