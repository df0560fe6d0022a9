#include "field/field_stage_view.h"

#include "field/field_stage.h"

namespace varnholt {

FieldStageView::FieldStageView(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {}

}  // namespace varnholt
