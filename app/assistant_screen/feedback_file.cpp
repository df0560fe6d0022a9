#include "assistant_screen/feedback_file.h"

#include <QSaveFile>

namespace varnholt {

bool writeFeedbackFile(const QString& path, const QByteArray& document) {
    if (document.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(document) != document.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace varnholt
