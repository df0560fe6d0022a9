#pragma once
// Controller of the one operative recording. For now a stand-in without a player: it
// holds the source identifier and playback time that the player reports, which is all
// the root model reads (a bookmark is made for the current source and time).
#include <QObject>
#include <QString>

namespace varnholt {

class OperativeMediaController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString sourceID READ sourceID WRITE setSourceID NOTIFY sourceIDChanged)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)

public:
    OperativeMediaController() = default;

    QString sourceID() const { return sourceID_; }
    /// Playback position in seconds as the player reports it (may be NaN before a
    /// recording is ready).
    double time() const { return time_; }

    void setSourceID(const QString& sourceID);
    void setTime(double seconds);

    /// "mm:ss" of the whole minutes and remaining whole seconds of `seconds` (fractions
    /// cut off); a negative or non-finite value gives "00:00".
    static QString format(double seconds);

signals:
    void sourceIDChanged();
    void timeChanged();

private:
    QString sourceID_;
    double time_ = 0;
};

}  // namespace varnholt
