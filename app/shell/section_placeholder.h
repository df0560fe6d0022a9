#pragma once
// The stand-in of a screen that a later version of the program brings.
#include <QString>

class QLabel;
class QWidget;

namespace varnholt {

/// The section's title and a note under it, centred; `noteLabel`, when given, receives
/// the note's label.
QWidget* makePlaceholder(const QString& title, const QString& note, QWidget* parent, QLabel** noteLabel = nullptr);

/// "Экран этого раздела появится в следующей версии программы."
QString laterScreenNote();

}  // namespace varnholt
