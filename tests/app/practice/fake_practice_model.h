/*
 * Stands in for the practice model and keeps two logs: calls holds the order across different
 * kinds of call, contacts holds the coordinates as numbers. Setters that log do so before they
 * compare with the stored value, so a repeated value still leaves a line although it raises no
 * signal. The state members are public: writing one directly emits nothing, while the arrange
 * functions write the same members and emit, so a connected screen hears of it. Operations such as
 * advance or reset only log, so a test that needs their effect must arrange the resulting state
 * itself.
 */
#pragma once
// A practice model in memory for the simulator's screens. It records every call the
// screens make of it, in order, as short lines ("setStatus <text>", "persist",
// "inject duralTear", "open review", "seekVideo 65.5", …) and every contact as a value.
// Its setters notify only on a change, like the root model's; its operations change
// nothing else. Tests arrange its state with the arrange… members, which record nothing.
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

#include "practice/practice_model.h"
#include "simulator/complication.h"

namespace varnholt::test {

class FakePracticeModel final : public PracticeModel {
public:
    struct Contact {
        QString target;
        Point3 point;
    };

    QStringList calls;
    std::vector<Contact> contacts;
    TrainingSession session_;
    QString status_;
    std::optional<QString> loadError_;
    double zoom_ = 1.6, light_ = 1.0, focusX_ = 0, focusY_ = 0;
    bool showLabels_ = true, showInstructor_ = false;
    QString tracking_ = QStringLiteral("Жесты системы");
    std::vector<VideoBookmark> bookmarks_;
    // While this is empty, scheduler() returns null. Otherwise it returns the address of the value
    // held here, which is good only until the optional is reset or the model is destroyed.
    std::optional<EventScheduler> scheduler_;
    // What exportJournal returns once it has logged the path. No file is written either way, so
    // set this to false to take a screen through its failure path.
    bool exportSucceeds = true;

    /// Replaces the session and notifies.
    void arrange(const TrainingSession& session) {
        // No comparison here, unlike setSession: an equal session is announced as well, which lets
        // a test force a refresh.
        session_ = session;
        emit sessionChanged();
    }
    /// Changes the session through `change` and notifies.
    template <class Change>
    void arrangeSession(Change change) {
        // The session is edited in place and the signal goes out once, after change returns, so
        // listeners never see a half-made edit.
        change(session_);
        emit sessionChanged();
    }
    void arrangeInstructor(bool show) {
        showInstructor_ = show;
        emit opticsChanged();
    }
    void arrangeBookmarks(std::vector<VideoBookmark> bookmarks) {
        bookmarks_ = std::move(bookmarks);
        emit bookmarksChanged();
    }

    const TrainingSession& session() const override { return session_; }
    void setSession(const TrainingSession& session) override {
        calls << QStringLiteral("setSession");
        if (session == session_) return;
        session_ = session;
        emit sessionChanged();
    }
    QString status() const override { return status_; }
    void setStatus(const QString& status) override {
        calls << QStringLiteral("setStatus ") + status;
        if (status == status_) return;
        status_ = status;
        emit statusChanged();
    }
    std::optional<QString> modelLoadError() const override { return loadError_; }
    void setModelLoadError(const std::optional<QString>& error) override {
        if (error == loadError_) return;
        loadError_ = error;
        emit modelLoadErrorChanged();
    }
    double zoom() const override { return zoom_; }
    void setZoom(double zoom) override { setOptic(zoom_, zoom, "setZoom"); }
    double light() const override { return light_; }
    void setLight(double light) override { setOptic(light_, light, "setLight"); }
    double focusX() const override { return focusX_; }
    void setFocusX(double focusX) override { setOptic(focusX_, focusX, "setFocusX"); }
    double focusY() const override { return focusY_; }
    void setFocusY(double focusY) override { setOptic(focusY_, focusY, "setFocusY"); }
    bool showLabels() const override { return showLabels_; }
    void setShowLabels(bool show) override { setOptic(showLabels_, show, "setShowLabels"); }
    bool showInstructor() const override { return showInstructor_; }
    void setShowInstructor(bool show) override { setOptic(showInstructor_, show, "setShowInstructor"); }
    QString trackingStatus() const override { return tracking_; }
    std::vector<VideoBookmark> bookmarks() const override { return bookmarks_; }
    const EventScheduler* scheduler() const override { return scheduler_ ? &*scheduler_ : nullptr; }

    void contact(const QString& target, const Point3& point) override {
        calls << QStringLiteral("contact %1 %2 %3 %4").arg(target).arg(point.x).arg(point.y).arg(point.z);
        contacts.push_back({target, point});
    }
    void advance() override { calls << QStringLiteral("advance"); }
    void inject(Complication event) override {
        // Passing data() alone makes fromUtf8 read up to a terminating zero, so the text behind
        // rawValue has to be zero-terminated.
        calls << QStringLiteral("inject ") + QString::fromUtf8(rawValue(event).data());
    }
    void randomEvent() override { calls << QStringLiteral("randomEvent"); }
    void reset() override { calls << QStringLiteral("reset"); }
    void persist() override { calls << QStringLiteral("persist"); }
    void open(PracticeSection section) override {
        // Two outcomes only: a section other than review is logged as "open practice".
        calls << (section == PracticeSection::review ? QStringLiteral("open review") : QStringLiteral("open practice"));
    }
    void seekVideo(double seconds) override { calls << QStringLiteral("seekVideo %1").arg(seconds); }
    QByteArray report() const override { return QByteArrayLiteral("{}"); }
    bool exportJournal(const QString& path) override {
        calls << QStringLiteral("exportJournal ") + path;
        return exportSucceeds;
    }

private:
    template <typename T>
    void setOptic(T& member, T value, const char* name) {
        // QVariant turns numbers and flags into text, so setZoom(2.0) logs "setZoom 2" and
        // setShowLabels(false) logs "setShowLabels false". Tests that compare calls depend on this
        // form.
        calls << QString::fromLatin1(name) + u' ' + QVariant::fromValue(value).toString();
        if (member == value) return;
        member = value;
        emit opticsChanged();
    }
};

}  // namespace varnholt::test
