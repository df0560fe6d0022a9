#pragma once
// The 3D field's screen on the root model's viewer.
#include <QWidget>

#include "field/field_screen_header.h"
#include "shell/lab_section.h"

namespace varnholt {

class LabModel;

/// The section of a simulator lesson the field screen leaves for.
LabSection labSection(FieldSimulatorLesson lesson);

/// The field screen of `model`'s viewer, with the atlas of its resource bundle; leaving
/// for a simulator lesson switches the window to that lesson's section.
QWidget* makeFieldScreen(LabModel* model, QWidget* parent);

}  // namespace varnholt
