/*
 * Builds a toolbar that switches viewing modes and adjusts oblique slices and volume rendering.
 * The workspace holds the values: a control writes through a workspace setter, the workspace
 * signals the change, and the bar's handler copies the value back into the control and asks for a
 * new picture if the change can be seen. Changes made elsewhere come back by the same signals, so
 * the bar follows them too. Free functions map mode and projection to the adjustment rows that
 * apply, and each row to its range, getter and setter; the constructor creates all rows once, and
 * a refresh only shows, hides and updates them.
 */
#include "panels/dicom_reconstruction_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

#include "platform/utf8_text.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_volume_view.h"

namespace varnholt {

namespace {

constexpr int kBarTextSize = 12;
constexpr int kPickerWidth = 100;

// Also the left-to-right order of the adjustments on the bar. A row left out here gets no widget,
// so a new one has to be added here as well as in the switches below and in the constructor's
// signal table.
constexpr DICOMReconstructionRow kAllRows[] = {DICOMReconstructionRow::slab, DICOMReconstructionRow::pitch,
                                               DICOMReconstructionRow::yaw, DICOMReconstructionRow::threshold,
                                               DICOMReconstructionRow::opacity};

// Without a focus policy, a click leaves keyboard focus where it was, so the bar does not take key
// presses from the widget in use. The parent owns the button.
CorvasseButton* barButton(const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new CorvasseButton(title, symbol, parent);
    button->setControlSize(ControlSize::small);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Picks the rows that affect the current picture; both visibility and re-rendering depend on this
// answer. For example, mpr with the slice projection gives pitch and yaw, any other mpr projection
// puts slab in front of them, and original or compare gives an empty list.
std::vector<DICOMReconstructionRow> reconstructionRows(DICOMViewMode mode, DICOMProjection projection) {
    switch (mode) {
        case DICOMViewMode::mpr:
            if (projection == DICOMProjection::slice)
                return {DICOMReconstructionRow::pitch, DICOMReconstructionRow::yaw};
            return {DICOMReconstructionRow::slab, DICOMReconstructionRow::pitch, DICOMReconstructionRow::yaw};
        case DICOMViewMode::volume:
            return {DICOMReconstructionRow::threshold, DICOMReconstructionRow::opacity};
        case DICOMViewMode::original:
        case DICOMViewMode::compare:
            break;
    }
    return {};
}

// Ranges are the limits handed to the adjustment widget, and formats follow printf rules: a slab
// of 12 reads "12 мм", a threshold of 0.25 reads "0.25". Title and format are UTF-8 literals,
// which is why the constructor decodes the title with fromUtf8.
DICOMReconstructionRowSpec reconstructionRowSpec(DICOMReconstructionRow row) {
    switch (row) {
        case DICOMReconstructionRow::slab:
            return {"Слой", {1, 100}, "%.0f мм"};
        case DICOMReconstructionRow::pitch:
            return {"Наклон", {-45, 45}, "%.0f°"};
        case DICOMReconstructionRow::yaw:
            return {"Поворот", {-45, 45}, "%.0f°"};
        case DICOMReconstructionRow::threshold:
            return {"Порог", {0.01, 0.9}, "%.2f"};
        case DICOMReconstructionRow::opacity:
            return {"Плотность", {0.02, 0.8}, "%.2f"};
    }
    // Reached only by a value outside the listed rows. With no default case in the switch, a
    // compiler that checks enum switches can point out a newly added row.
    return {"", {0, 1}, "%.2f"};
}

double reconstructionValue(const DICOMWorkspace& workspace, DICOMReconstructionRow row) {
    switch (row) {
        case DICOMReconstructionRow::slab:
            return workspace.slab();
        case DICOMReconstructionRow::pitch:
            return workspace.obliquePitch();
        case DICOMReconstructionRow::yaw:
            return workspace.obliqueYaw();
        case DICOMReconstructionRow::threshold:
            return workspace.volumeThreshold();
        case DICOMReconstructionRow::opacity:
            return workspace.volumeOpacity();
    }
    return 0;
}

// Writes to the workspace and nothing else; the widget and the picture follow through the change
// signal handled by rowValueChanged. It must stay paired with reconstructionValue, or a row would
// show one value and edit another.
void setReconstructionValue(DICOMWorkspace& workspace, DICOMReconstructionRow row, double value) {
    switch (row) {
        case DICOMReconstructionRow::slab:
            workspace.setSlab(value);
            break;
        case DICOMReconstructionRow::pitch:
            workspace.setObliquePitch(value);
            break;
        case DICOMReconstructionRow::yaw:
            workspace.setObliqueYaw(value);
            break;
        case DICOMReconstructionRow::threshold:
            workspace.setVolumeThreshold(value);
            break;
        case DICOMReconstructionRow::opacity:
            workspace.setVolumeOpacity(value);
            break;
    }
}

void resetReconstruction(DICOMWorkspace& workspace) {
    // The start values of the workspace's volume view; the setters announce only changes.
    const DICOMVolumeView start;
    workspace.setObliqueYaw(start.obliqueYaw);
    workspace.setObliquePitch(start.obliquePitch);
    workspace.setProjection(start.projection);
    workspace.setVolumeYaw(start.volumeYaw);
    workspace.setVolumePitch(start.volumePitch);
    workspace.setVolumeOpacity(start.volumeOpacity);
    workspace.setVolumeThreshold(start.volumeThreshold);
    workspace.resetView();
    // The centre comes from the volume itself, so with none loaded the crosshair is left alone.
    if (const auto& volume = workspace.volume()) workspace.moveCrosshair(volume->center());
}

DICOMReconstructionBar::DICOMReconstructionBar(DICOMWorkspace* workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("dicomReconstructionBar"));
    setFixedHeight(kHeight);
    setBackground(this, CorvasseTheme::pine());
    setForeground(this, CorvasseTheme::text());
    setFont(themeFontOfSize(kBarTextSize, QFont::Normal));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);

    original_ = barButton(QStringLiteral("2D"), QStringLiteral("square"), this);
    connect(original_, &QPushButton::clicked, this, [this] { workspace_->chooseMode(DICOMViewMode::original); });
    row->addWidget(original_);

    field_ = barButton(QStringLiteral("Поле"), QStringLiteral("cube.transparent"), this);
    connect(field_, &QPushButton::clicked, this,
            [this] { workspace_->openField(false, std::nullopt, false, false, false); });
    row->addWidget(field_);

    projection_ = new QComboBox(this);
    projection_->setAccessibleName(QStringLiteral("Проекция"));
    projection_->setFixedWidth(kPickerWidth);
    projection_->setFocusPolicy(Qt::NoFocus);
    for (DICOMProjection projection : kAllDICOMProjections)
        projection_->addItem(platform::utf8Text(rawValue(projection)));
    // The activated signal fires only on a user's choice, so setCurrentIndex in refresh does not
    // write the projection back. Items were added in the order of kAllDICOMProjections, which lets
    // the index select directly from that array.
    connect(projection_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kAllDICOMProjections.size()))
            workspace_->setProjection(kAllDICOMProjections[static_cast<std::size_t>(index)]);
    });
    row->addWidget(projection_);

    for (DICOMReconstructionRow each : kAllRows) {
        const DICOMReconstructionRowSpec spec = reconstructionRowSpec(each);
        auto* adjustment = new DICOMAdjustment(QString::fromUtf8(spec.title), spec.range, spec.format, this);
        // The lambda copies the row and reaches the workspace through this; the adjustment is a
        // child of the bar, so it does not outlive it.
        adjustment->setOnChange([this, each](double value) { setReconstructionValue(*workspace_, each, value); });
        rows_.emplace_back(each, adjustment);
        row->addWidget(adjustment);
    }

    volumeNote_ = makeLabel(QStringLiteral("Объём по интенсивности"), font(), CorvasseTheme::muted(), this);
    row->addWidget(volumeNote_);

    reset_ = barButton(QStringLiteral("Сброс"), QStringLiteral("arrow.counterclockwise"), this);
    connect(reset_, &QPushButton::clicked, this, [this] { resetReconstruction(*workspace_); });
    row->addWidget(reset_);

    // The stretch takes the spare width, keeping the notes button and activity indicator at the
    // right end.
    row->addStretch(1);

    notes_ = new QToolButton(this);
    notes_->setText(QStringLiteral("Геометрия"));
    notes_->setIcon(symbolIcon(QStringLiteral("exclamationmark.triangle")));
    notes_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    notes_->setPopupMode(QToolButton::InstantPopup);
    notes_->setAutoRaise(true);
    notes_->setFocusPolicy(Qt::NoFocus);
    notes_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The menu has to exist before the first refresh, which fills it through notes_->menu().
    notes_->setMenu(new QMenu(notes_));
    row->addWidget(notes_);

    activity_ = new QProgressBar(this);
    activity_->setRange(0, 0);  // indeterminate
    activity_->setTextVisible(false);
    activity_->setFixedSize(48, 6);
    row->addWidget(activity_);

    using W = DICOMWorkspace;
    for (auto signal : {&W::modeChanged, &W::volumeChanged, &W::renderingChanged})
        connect(workspace_, signal, this, &DICOMReconstructionBar::refresh);
    // A projection change can add or remove the slab row, so the whole bar is refreshed, and a new
    // picture is requested only in a mode that uses these controls.
    connect(workspace_, &W::projectionChanged, this, [this] {
        refresh();
        if (shown()) workspace_->render();
    });
    const std::pair<DICOMReconstructionRow, void (W::*)()> valueSignals[] = {
        {DICOMReconstructionRow::slab, &W::slabChanged},
        {DICOMReconstructionRow::pitch, &W::obliquePitchChanged},
        {DICOMReconstructionRow::yaw, &W::obliqueYawChanged},
        {DICOMReconstructionRow::threshold, &W::volumeThresholdChanged},
        {DICOMReconstructionRow::opacity, &W::volumeOpacityChanged},
    };
    // The init-capture makes a copy of the row, since capturing a structured binding directly is
    // not allowed before C++20.
    for (const auto& [each, signal] : valueSignals)
        connect(workspace_, signal, this, [this, each = each] { rowValueChanged(each); });
    // The signals report only later changes, so the starting state is read here, once all the
    // widgets exist.
    refresh();
}

DICOMReconstructionBar::~DICOMReconstructionBar() = default;

// Tells whether the mode is one the reconstruction controls serve, not whether the widget is
// visible.
bool DICOMReconstructionBar::shown() const {
    return workspace_->mode() == DICOMViewMode::mpr || workspace_->mode() == DICOMViewMode::volume;
}

DICOMAdjustment* DICOMReconstructionBar::adjustment(DICOMReconstructionRow row) const {
    for (const auto& [each, adjustment] : rows_)
        if (each == row) return adjustment;
    return nullptr;
}

// Updates the control in every mode, but renders only if the row applies now. For example, a slab
// change during the slice projection moves the slab control, yet the present rows are pitch and
// yaw, so no render is requested.
void DICOMReconstructionBar::rowValueChanged(DICOMReconstructionRow row) {
    if (DICOMAdjustment* shownRow = adjustment(row)) shownRow->setValue(reconstructionValue(*workspace_, row));
    if (!shown()) return;
    const auto present = reconstructionRows(workspace_->mode(), workspace_->projection());
    if (std::find(present.begin(), present.end(), row) != present.end()) workspace_->render();
}

// Brings all controls in line with the workspace and never requests a render, so it can run on
// renderingChanged without starting another one.
void DICOMReconstructionBar::refresh() {
    const DICOMViewMode mode = workspace_->mode();
    const bool mpr = mode == DICOMViewMode::mpr;
    const auto& volume = workspace_->volume();
    field_->setEnabled(volume.has_value());

    projection_->setVisible(mpr);
    const auto current = std::find(kAllDICOMProjections.begin(), kAllDICOMProjections.end(), workspace_->projection());
    projection_->setCurrentIndex(static_cast<int>(current - kAllDICOMProjections.begin()));

    const auto present = reconstructionRows(mode, workspace_->projection());
    // Hidden rows get their values too, so they are already right when a mode or projection change
    // reveals them.
    for (const auto& [each, adjustment] : rows_) {
        adjustment->setValue(reconstructionValue(*workspace_, each));
        adjustment->setVisible(std::find(present.begin(), present.end(), each) != present.end());
    }
    volumeNote_->setVisible(mode == DICOMViewMode::volume);

    const std::vector<std::string> notes = volume ? volume->notes : std::vector<std::string>{};
    // Refresh also runs when rendering starts or stops, so the menu is rebuilt only when the notes
    // differ; otherwise an open menu would lose its entries. Without a volume the list is empty
    // and the button is hidden.
    if (notes != shownNotes_) {
        shownNotes_ = notes;
        QMenu* menu = notes_->menu();
        menu->clear();
        for (const std::string& note : notes) menu->addAction(QString::fromStdString(note));  // information only
    }
    notes_->setVisible(!notes.empty());
    activity_->setVisible(workspace_->rendering());
}

}  // namespace varnholt
