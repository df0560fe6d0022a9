#pragma once
// The atlas picture of one pain record: a choice of three viewpoints (the back first), the
// grey body surface from the chosen one with the record's sites drawn on it, a click that
// chooses the nearest site, and the lines that say what could be placed. The picture comes
// from the shared cache; a new viewpoint cancels the load before it, and what arrives for
// another viewpoint is never shown.
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "cabinet_screen/pain_drawing.h"
#include "pain/pain_atlas.h"
#include "pain/pain_history.h"
#include "platform/tasks/task_handle.h"
#include "support/resource_locator.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

class CorvasseButton;
class PainReferenceCache;
class PainSiteSelection;
class SegmentedPicker;

class PainReferenceView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPictureHeight = 410;

    /// `cache` (the shared one unless a test gives its own) must outlive the view.
    PainReferenceView(PainHistory::Frame frame, std::vector<PainHistory::Site> sites, PainSiteSelection& selection,
                      ResourceLocator resources, QWidget* parent = nullptr, PainReferenceCache* cache = nullptr);
    ~PainReferenceView() override;

    PainAtlas::Viewpoint viewpoint() const { return view_; }
    void setViewpoint(PainAtlas::Viewpoint view);
    const std::optional<PainDrawing>& drawing() const { return drawing_; }
    bool failed() const { return failed_; }

    CorvasseButton* segment(PainAtlas::Viewpoint view) const;
    /// The picture with its shapes, or nothing while another state is shown.
    QWidget* picture() const { return picture_; }
    /// The lines under the picture or the state shown instead of it, in order.
    std::vector<QLabel*> lines() const;
    /// "Нет совместимых координат", "Поверхность атласа недоступна" or the waiting notice.
    QWidget* stateLine() const { return state_; }


signals:
    void drawingChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void rebuild();
    /// Gives each wrapped line the height it needs at the view's width, so that the view
    /// asks for exactly the height of its content.
    void fitLines();

    const PainHistory::Frame frame_;
    const std::vector<PainHistory::Site> sites_;
    PainSiteSelection& selection_;
    const ResourceLocator resources_;
    PainReferenceCache& cache_;
    PainAtlas::Viewpoint view_ = PainAtlas::Viewpoint::back;
    std::optional<PainDrawing> drawing_;
    bool failed_ = false;
    platform::TaskHandle task_;

    SegmentedPicker* picker_;
    QVBoxLayout* area_;
    QWidget* picture_ = nullptr;
    QWidget* state_ = nullptr;
};

}  // namespace varnholt
