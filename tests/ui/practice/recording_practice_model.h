/*
 * Feeds a screen fixed or test-chosen state through the PracticeModel interface. Session, status
 * and bookmarks are live: reads return the stored member, and a change stores the value first and
 * signals afterwards. The remaining getters return constants, so after setZoom or open, for
 * instance, the log grows but nothing that can be read back differs. The two change methods leave
 * the log untouched, which keeps it a record of calls made through the interface.
 */
#pragma once
// A practice model that holds its state in plain members and writes every call that
// changes something into a log, so that screens can be checked for what they did and in
// which order.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "practice/practice_model.h"
#include "simulator/surgical_tool.h"

namespace varnholt::test {

class RecordingPracticeModel final : public PracticeModel {
public:
    TrainingSession sessionValue;
    QString statusValue;
    std::vector<VideoBookmark> bookmarkList;
    // Result that exportJournal returns; the call is logged whichever way this is set, and no file
    // is written.
    bool exportSucceeds = true;
    // Grows in call order and is not emptied here, not even by reset(), so a test that wants just
    // the later calls has to clear it.
    QStringList log;

    /// Replaces the session or the bookmarks as the root model would, with its signal.
    void changeSession(const TrainingSession& session) {
        // Stored before the signal, so that a slot reading session() already gets the new value.
        sessionValue = session;
        emit sessionChanged();
    }
    void changeBookmarks(std::vector<VideoBookmark> bookmarks) {
        bookmarkList = std::move(bookmarks);
        emit bookmarksChanged();
    }

    const TrainingSession& session() const override { return sessionValue; }
    void setSession(const TrainingSession& session) override {
        // Just the selected tool reaches the log; other changed fields have to be checked in
        // sessionValue. The length is passed along because a string_view need not end in a null
        // character.
        const std::string_view tool = rawValue(session.selectedTool);
        log << QStringLiteral("session:") + QString::fromLatin1(tool.data(), static_cast<qsizetype>(tool.size()));
        sessionValue = session;
        emit sessionChanged();
    }
    QString status() const override { return statusValue; }
    void setStatus(const QString& status) override {
        // Logged before the signal, so calls that a slot makes in response come later in the log.
        log << QStringLiteral("status:") + status;
        statusValue = status;
        emit statusChanged();
    }
    std::optional<QString> modelLoadError() const override { return std::nullopt; }
    void setModelLoadError(const std::optional<QString>&) override { log << QStringLiteral("modelLoadError"); }
    double zoom() const override { return 1.6; }
    void setZoom(double) override { log << QStringLiteral("zoom"); }
    double light() const override { return 1.0; }
    void setLight(double) override { log << QStringLiteral("light"); }
    double focusX() const override { return 0; }
    void setFocusX(double) override { log << QStringLiteral("focusX"); }
    double focusY() const override { return 0; }
    void setFocusY(double) override { log << QStringLiteral("focusY"); }
    bool showLabels() const override { return true; }
    void setShowLabels(bool) override { log << QStringLiteral("showLabels"); }
    bool showInstructor() const override { return false; }
    void setShowInstructor(bool) override { log << QStringLiteral("showInstructor"); }
    QString trackingStatus() const override { return QStringLiteral("Жесты системы"); }
    std::vector<VideoBookmark> bookmarks() const override { return bookmarkList; }
    const EventScheduler* scheduler() const override { return nullptr; }

    void contact(const QString& target, const Point3&) override { log << QStringLiteral("contact:") + target; }
    void advance() override { log << QStringLiteral("advance"); }
    void inject(Complication) override { log << QStringLiteral("inject"); }
    void randomEvent() override { log << QStringLiteral("randomEvent"); }
    void reset() override { log << QStringLiteral("reset"); }
    void persist() override { log << QStringLiteral("persist"); }

    void open(PracticeSection section) override {
        // Any section other than practice is logged as review.
        log << (section == PracticeSection::practice ? QStringLiteral("open:practice") : QStringLiteral("open:review"));
    }
    void seekVideo(double seconds) override { log << QStringLiteral("seek:%1").arg(seconds); }
    QByteArray report() const override { return QByteArrayLiteral("{}"); }
    bool exportJournal(const QString& path) override {
        log << QStringLiteral("export:") + path;
        return exportSucceeds;
    }
};

}  // namespace varnholt::test
