#include "field/field_layer_list.h"

#include "field/field_stage.h"

namespace varnholt {

FieldLayerList::FieldLayerList(FieldStage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {}

}  // namespace varnholt
