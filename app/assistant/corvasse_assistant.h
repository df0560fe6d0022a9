#pragma once
// Client of the chat-model service. For now a stand-in that only holds the model
// identifier a new patient rehearsal records; it reads no setting and sends nothing.
#include <QObject>
#include <QString>

namespace varnholt {

class CorvasseAssistant final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString modelID READ modelID WRITE setModelID NOTIFY modelIDChanged)

public:
    CorvasseAssistant() = default;

    QString modelID() const { return modelID_; }
    void setModelID(const QString& modelID);

signals:
    void modelIDChanged();

private:
    QString modelID_;
};

}  // namespace varnholt
