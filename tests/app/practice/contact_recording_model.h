/*
 * Holds what a screen reads and sets, and stores contacts for a test to look at afterwards. A
 * changed session, load error or optics value is stored before its signal goes out, so a listener
 * that reads the model during the signal sees the new value. changeSession goes through setSession
 * and setOptic serves the zoom, light, focus and visibility setters, so each group has one place
 * that compares and notifies. Operations such as advance and reset do nothing, so the session
 * moves only when a test sets it.
 */
#pragma once
// A practice model that holds its state in plain members, notifies like the real one
// (only on a change) and records the contacts it is asked for instead of applying the
// session's rules.
#include <utility>
#include <vector>

#include "practice/practice_model.h"

namespace varnholt {

class RecordingPracticeModel final : public PracticeModel {
public:
    struct Contact {
        QString target;
        Point3 point;
    };

    const TrainingSession& session() const override { return session_; }
    void setSession(const TrainingSession& session) override {
        if (session == session_) return;
        session_ = session;
        emit sessionChanged();
    }
    QString status() const override { return status_; }
    void setStatus(const QString& status) override { status_ = status; }
    std::optional<QString> modelLoadError() const override { return modelLoadError_; }
    void setModelLoadError(const std::optional<QString>& error) override {
        if (error == modelLoadError_) return;
        modelLoadError_ = error;
        emit modelLoadErrorChanged();
    }
    double zoom() const override { return zoom_; }
    void setZoom(double zoom) override { setOptic(zoom_, zoom); }
    double light() const override { return light_; }
    void setLight(double light) override { setOptic(light_, light); }
    double focusX() const override { return focusX_; }
    void setFocusX(double focusX) override { setOptic(focusX_, focusX); }
    double focusY() const override { return focusY_; }
    void setFocusY(double focusY) override { setOptic(focusY_, focusY); }
    bool showLabels() const override { return showLabels_; }
    void setShowLabels(bool show) override { setOptic(showLabels_, show); }
    bool showInstructor() const override { return showInstructor_; }
    void setShowInstructor(bool show) override { setOptic(showInstructor_, show); }
    QString trackingStatus() const override { return QStringLiteral("Жесты системы"); }
    std::vector<VideoBookmark> bookmarks() const override { return {}; }
    // A null scheduler means there is none, so callers have to check before they use it.
    const EventScheduler* scheduler() const override { return nullptr; }

    void contact(const QString& target, const Point3& point) override { contacts.push_back({target, point}); }
    void advance() override {}
    void inject(Complication) override {}
    void randomEvent() override {}
    void reset() override {}
    void persist() override {}

    void open(PracticeSection) override {}
    void seekVideo(double) override {}
    QByteArray report() const override { return {}; }
    bool exportJournal(const QString&) override { return false; }

    /// Changes the session through `change` and notifies once.
    template <class Change>
    void changeSession(Change change) {
        // The change is made on a copy because setSession compares with session_. Edited in place,
        // the two would already be equal and no signal would go out. A change that ends in an
        // equal session stays silent for the same reason.
        TrainingSession session = session_;
        change(session);
        setSession(session);
    }

    // Kept in call order, with repeats, until a test clears it.
    std::vector<Contact> contacts;

private:
    template <class Value>
    void setOptic(Value& member, Value value) {
        // zoom_ starts at 1.6, so setZoom(1.6) on a new model emits nothing, while setZoom(2)
        // stores 2 and emits once. The signal is shared by all optics values and does not say
        // which of them changed.
        if (member == value) return;
        member = value;
        emit opticsChanged();
    }

    TrainingSession session_;
    QString status_;
    std::optional<QString> modelLoadError_;
    double zoom_ = 1.6;
    double light_ = 1.0;
    double focusX_ = 0;
    double focusY_ = 0;
    bool showLabels_ = true;
    bool showInstructor_ = false;
};

}  // namespace varnholt
