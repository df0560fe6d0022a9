#pragma once
// The screen on which the doctor watches and annotates operative recordings: the source
// menu, the title and the tiles «Открыть файл», «Источник», «Инструменты» above; the 16:9
// picture, the source and time line, the time slider and the transport (not while a
// publisher's page is shown) and the note row; the side panel with the instrument grid
// and the bookmarks; the footer. Every playback state lives in the model's controller,
// which outlives the screen; the screen keeps only its note and whether the side panel is
// shown. Shown without a recording, it loads the reference recording once.
#include <QTimer>
#include <QWidget>

#include <optional>

class QMenu;
class QLabel;

namespace varnholt {

class ActionIcon;
class CorvasseButton;
class CorvasseInput;
class ElidedLabel;
class ModelSlider;
class OperativeMediaController;
class SymbolLabel;
class VideoPictureArea;
class VideoScreenModel;
class WorkbenchSidePanel;
class WorkbenchTransport;
struct SourceRecord;

class VideoWorkbenchView final : public QWidget {
    Q_OBJECT

public:
    /// `model` and its controller must outlive the screen.
    explicit VideoWorkbenchView(VideoScreenModel& model, QWidget* parent = nullptr);

    bool showsTools() const { return showTools_; }
    void setShowsTools(bool shown);

    CorvasseButton* sourceMenuButton() const { return sourceMenuButton_; }
    QMenu* sourceMenu() const { return sourceMenu_; }
    ElidedLabel* titleLabel() const { return title_; }
    ActionIcon* openFileTile() const { return openFile_; }
    ActionIcon* sourcePageTile() const { return sourcePage_; }
    ActionIcon* toolsTile() const { return tools_; }
    VideoPictureArea* picture() const { return picture_; }
    SymbolLabel* sourceLine() const { return sourceLine_; }
    QLabel* timeLine() const { return timeLine_; }
    ModelSlider* slider() const { return slider_; }
    WorkbenchTransport* transport() const { return transport_; }
    CorvasseInput* noteField() const { return note_; }
    ActionIcon* saveTile() const { return save_; }
    WorkbenchSidePanel* sidePanel() const { return side_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildPlayerColumn();
    void rebuildSourceMenu();
    void refreshTitle();
    void refreshTimes();
    void refreshPublisherPage();
    void refreshSaveTile();
    void openFileDialog();
    void frameMark();
    void saveNote();
    void retry();
    void firstLoad();
    /// The first record of the catalogue with `id`.
    std::optional<SourceRecord> recordNamed(const QString& id) const;

    VideoScreenModel& model_;
    OperativeMediaController& media_;
    bool showTools_ = true;
    QTimer firstLoad_;
    CorvasseButton* sourceMenuButton_ = nullptr;
    QMenu* sourceMenu_ = nullptr;
    ElidedLabel* title_ = nullptr;
    ActionIcon* openFile_ = nullptr;
    ActionIcon* sourcePage_ = nullptr;
    ActionIcon* tools_ = nullptr;
    VideoPictureArea* picture_ = nullptr;
    SymbolLabel* sourceLine_ = nullptr;
    QLabel* timeLine_ = nullptr;
    ModelSlider* slider_ = nullptr;
    WorkbenchTransport* transport_ = nullptr;
    CorvasseInput* note_ = nullptr;
    ActionIcon* save_ = nullptr;
    WorkbenchSidePanel* side_ = nullptr;
};

}  // namespace varnholt
