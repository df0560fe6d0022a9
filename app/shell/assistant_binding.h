#pragma once
// The assistant section's screen on the root model.
class QWidget;

namespace varnholt {

class LabModel;

/// The assistant screen over the root model's assistant, with the root model's context
/// for questions and comments. `model` must outlive the screen.
QWidget* makeAssistantScreen(LabModel* model, QWidget* parent);

}  // namespace varnholt
