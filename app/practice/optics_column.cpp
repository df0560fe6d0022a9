/*
 * Builds a scrolling column of controls and keeps them in step with the practice model in both
 * directions. User input goes straight to the model through setters or a changed copy of the
 * session. The model's signals then lead back into three refresh methods, which put the model's
 * current values on the controls. The constructor creates the controls first, then connects the
 * signals, then runs the three refreshes once, because they use the controls without null checks.
 * PracticeView may move the column's content into another layout; the refreshes still work there,
 * since they reach the controls through member pointers.
 */
#include "practice/optics_column.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "practice/event_card.h"
#include "practice/instructor_panel.h"
#include "theme/model_slider.h"
#include "practice/session_button.h"
#include "practice/side_column.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kColumnWidth = 215;
constexpr int kPadding = 8;
constexpr int kSpacing = 15;

// The ranges of the view's settings, each in steps of 1 / its scale.
constexpr double kZoomMinimum = 1.0;
constexpr double kZoomMaximum = 3.0;
constexpr int kZoomScale = 100;
constexpr double kLightMinimum = 0.4;
constexpr double kLightMaximum = 1.6;
constexpr int kLightScale = 100;
// The field moves far less than the other settings, so it needs the finer scale: ±0.05 in steps of
// 1/1000 gives 100 steps across the range, where a scale of 100 would leave just 10.
constexpr double kFocusLimit = 0.05;
constexpr int kFocusScale = 1000;

QCheckBox* makeToggle(const QString& text, const QFont& font, QWidget* parent) {
    auto* toggle = new QCheckBox(text, parent);
    toggle->setFont(font);
    return toggle;
}

}  // namespace

// The slider moves in hundredths but the caption rounds to one decimal, so 2.34 reads "×2.3".
// asprintf() writes a decimal point whatever the user's locale.
QString magnificationCaption(double zoom) {
    return QStringLiteral("Увеличение вида ×") + QString::asprintf("%.1f", zoom);
}

OpticsColumn::OpticsColumn(PracticeModel& model, QWidget* parent) : QScrollArea(parent), model_(model) {
    QVBoxLayout* column = makeSideColumn(*this, QStringLiteral("opticsColumn"), kColumnWidth, kPadding, kSpacing,
                                         QStringLiteral("ОПТИКА И ПОЛЕ"), 1);
    // Valid once makeSideColumn() has run. The content is held in a local here because
    // PracticeView can take it out of this scroll area later, and widget() then returns null.
    QWidget* content = widget();
    const QFont caption = themeFont(TextStyle::caption);

    microscope_ = new QCheckBox(QStringLiteral("Микроскоп"), content);
    // clicked() comes from the user and not from setChecked(), so a refresh that sets the box does
    // not write back to the model. The session is read afresh at the click and copied, so the
    // other fields keep their current values when the copy replaces it.
    connect(microscope_, &QCheckBox::clicked, this, [this](bool checked) {
        TrainingSession session = model_.session();
        session.microscope = checked;
        model_.setSession(session);
    });
    column->addWidget(microscope_);

    zoomLabel_ = makeLabel(QString(), caption, CorvasseTheme::text(), content);
    column->addWidget(zoomLabel_);
    zoom_ = new ModelSlider(
        kZoomMinimum, kZoomMaximum, kZoomScale, QStringLiteral("Увеличение вида"),
        [this](double value) { model_.setZoom(value); }, content);
    column->addWidget(zoom_);
    column->addWidget(makeLabel(QStringLiteral("Освещение"), caption, CorvasseTheme::text(), content));
    light_ = new ModelSlider(
        kLightMinimum, kLightMaximum, kLightScale, QStringLiteral("Освещение"),
        [this](double value) { model_.setLight(value); }, content);
    column->addWidget(light_);
    column->addWidget(makeLabel(QStringLiteral("Положение поля"), caption, CorvasseTheme::text(), content));
    focusX_ = new ModelSlider(
        -kFocusLimit, kFocusLimit, kFocusScale, QStringLiteral("Положение поля по горизонтали"),
        [this](double value) { model_.setFocusX(value); }, content);
    column->addWidget(focusX_);
    focusY_ = new ModelSlider(
        -kFocusLimit, kFocusLimit, kFocusScale, QStringLiteral("Положение поля по вертикали"),
        [this](double value) { model_.setFocusY(value); }, content);
    column->addWidget(focusY_);

    labels_ = makeToggle(QStringLiteral("Учебные метки"), caption, content);
    connect(labels_, &QCheckBox::clicked, this, [this](bool checked) { model_.setShowLabels(checked); });
    column->addWidget(labels_);
    tracking_ = makeLabel(QString(), themeFont(TextStyle::caption2), CorvasseTheme::muted(), content);
    tracking_->setWordWrap(true);
    column->addWidget(tracking_);
    column->addWidget(makeDivider(CorvasseTheme::line(), content));

    instructor_ = makeToggle(QStringLiteral("Панель инструктора"), caption, content);
    connect(instructor_, &QCheckBox::clicked, this, [this](bool checked) { model_.setShowInstructor(checked); });
    column->addWidget(instructor_);
    instructorPanel_ = new InstructorPanel(model_, content);
    column->addWidget(instructorPanel_);
    eventCard_ = new EventCard(model_, content);
    column->addWidget(eventCard_);
    column->addWidget(makeDivider(CorvasseTheme::line(), content));

    newSession_ = makeSessionButton(QStringLiteral("Начать новую сессию"), ControlSize::small, content);
    connect(newSession_, &QAbstractButton::clicked, this, [this] { model_.reset(); });
    column->addWidget(newSession_);
    column->addStretch(1);

    // The signals report later changes, so the direct calls below supply the first values. Until
    // then the zoom and tracking labels are empty.
    connect(&model_, &PracticeModel::sessionChanged, this, &OpticsColumn::refreshSession);
    connect(&model_, &PracticeModel::opticsChanged, this, &OpticsColumn::refreshOptics);
    connect(&model_, &PracticeModel::trackingStatusChanged, this, &OpticsColumn::refreshTracking);
    refreshSession();
    refreshOptics();
    refreshTracking();
}

void OpticsColumn::refreshSession() { microscope_->setChecked(model_.session().microscope); }

// One signal stands for all six optics values without telling which changed, so all of them are
// shown again. A new value covered by opticsChanged() must be added here, or its control goes
// stale when the model changes from elsewhere.
void OpticsColumn::refreshOptics() {
    zoomLabel_->setText(magnificationCaption(model_.zoom()));
    zoom_->showValue(model_.zoom());
    light_->showValue(model_.light());
    focusX_->showValue(model_.focusX());
    focusY_->showValue(model_.focusY());
    labels_->setChecked(model_.showLabels());
    instructor_->setChecked(model_.showInstructor());
}

void OpticsColumn::refreshTracking() { tracking_->setText(model_.trackingStatus()); }

}  // namespace varnholt
