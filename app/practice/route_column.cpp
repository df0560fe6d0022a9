/*
 * Lists the stages of the route and marks how far the session has come. The rows are created once,
 * in curriculum order, and later changes touch just their marks: refresh() takes the clamped stage
 * index from the session, stageMark() turns it into a symbol and colours for a position, and
 * StageRow::setMark() redraws if the result differs. The exam toggle goes the other way, from the
 * click into the session, and comes back through the same refresh.
 */
#include "practice/route_column.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "practice/practice_look.h"
#include "practice/side_column.h"
#include "simulator/curriculum.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kColumnWidth = 155;
constexpr int kSymbolSide = 13;

}  // namespace

// Both arguments count from zero. With `stageIndex` 3, positions 0 to 2 are done, 3 is current and
// 4 onwards lie ahead.
StageMark stageMark(int64_t position, int64_t stageIndex) {
    if (position < stageIndex)
        return {QStringLiteral("checkmark.circle.fill"), CorvasseTheme::mint(), CorvasseTheme::muted()};
    if (position == stageIndex)
        return {QStringLiteral("circle.inset.filled"), CorvasseTheme::mint(), CorvasseTheme::text()};
    return {QStringLiteral("circle"), CorvasseTheme::muted(), CorvasseTheme::muted()};
}

StageRow::StageRow(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(9);
    symbol_ = new QLabel(this);
    symbol_->setFixedSize(kSymbolSide, kSymbolSide);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    title_ = makeLabel(title, themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    title_->setWordWrap(true);
    row->addWidget(title_, 1, Qt::AlignTop);
    setAccessibleName(title);
}

void StageRow::setMark(const StageMark& mark) {
    // A session change often leaves most marks as they were, so equal ones skip the pixmap work.
    // The default mark has an empty symbol, which stageMark() does not return, so the first call
    // always draws.
    if (mark_ == mark) return;
    mark_ = mark;
    // The pixmap is made for the screen's pixel ratio at this moment, to stay sharp on
    // high-density displays.
    symbol_->setPixmap(symbolPixmap(mark.symbol, symbol_->size(), mark.symbolColour, devicePixelRatioF()));
    setForeground(title_, mark.titleColour);
}

RouteColumn::RouteColumn(PracticeModel& model, QWidget* parent) : QScrollArea(parent), model_(model) {
    QVBoxLayout* column =
        makeSideColumn(*this, QStringLiteral("routeColumn"), kColumnWidth, 12, 12, QStringLiteral("МАРШРУТ СЕССИИ"), 2);
    QWidget* content = widget();

    // The row count is fixed by the array, so Curriculum::stages() must hold at least twelve
    // entries. A stage added beyond them gets no row until the array grows too.
    for (size_t position = 0; position < rows_.size(); ++position) {
        const TrainingStage& stage = Curriculum::stages()[position];
        rows_[position] = new StageRow(practiceText(stage.title), content);
        rows_[position]->setObjectName(practiceText(stage.id));
        column->addWidget(rows_[position]);
    }
    column->addWidget(makeDivider(CorvasseTheme::line(), content));

    exam_ = new QCheckBox(QStringLiteral("Без подсказок"), content);
    exam_->setFont(themeFont(TextStyle::caption));
    connect(exam_, &QCheckBox::clicked, this, [this](bool checked) {
        TrainingSession session = model_.session();
        session.exam = checked;
        model_.setSession(session);
    });
    column->addWidget(exam_);

    QLabel* note = makeLabel(QStringLiteral("Физика резания, усилий и гемостаза пока не реализована."),
                             themeFont(TextStyle::caption2), CorvasseTheme::muted(), content);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(1);

    connect(&model_, &PracticeModel::sessionChanged, this, &RouteColumn::refresh);
    refresh();
}

void RouteColumn::refresh() {
    const TrainingSession& session = model_.session();
    // The clamped index is used so that an index outside the route still marks a row as current.
    const int64_t index = session.clampedStageIndex();
    for (size_t position = 0; position < rows_.size(); ++position)
        rows_[position]->setMark(stageMark(static_cast<int64_t>(position), index));
    // setChecked() does not emit clicked(), so showing the session's value does not write the
    // session again.
    exam_->setChecked(session.exam);
}

}  // namespace varnholt
