#pragma once
// What the operative video screens (the workbench, the library, the evidence sheet and
// its cue player) read from the root model and do to it. The screens keep no state of
// their own beyond their controls: they draw from this model on every change and write
// back through it. The shell binds it to the root model.
#include <QObject>
#include <QString>

#include <vector>

#include "simulator/source_record.h"
#include "simulator/surgical_tool.h"
#include "simulator/training_session.h"
#include "simulator/video_bookmark.h"

namespace varnholt {

class OperativeMediaController;

class VideoScreenModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~VideoScreenModel() override = default;

    /// The one recording controller of the process; outlives the screens.
    virtual OperativeMediaController* media() const = 0;
    /// The source catalogue in catalogue order.
    virtual const std::vector<SourceRecord>& sources() const = 0;
    /// Every bookmark in insertion order.
    virtual std::vector<VideoBookmark> bookmarks() const = 0;
    virtual const TrainingSession& session() const = 0;
    /// Writes the simulator session's selected instrument (notifies only on a change).
    virtual void setSelectedTool(SurgicalTool tool) = 0;
    virtual void setStatus(const QString& status) = 0;
    /// Saves the session (preferences and the active rehearsal version).
    virtual void persist() = 0;
    /// A bookmark of the current source and time with `text` trimmed; nothing when blank.
    virtual void addBookmark(const QString& text) = 0;
    /// The library section is the one the window shows.
    virtual bool libraryShown() const = 0;
    /// Switches the window to the library section.
    virtual void openLibrary() = 0;

signals:
    void sourcesChanged();
    void bookmarksChanged();
    void sessionChanged();
};

}  // namespace varnholt
