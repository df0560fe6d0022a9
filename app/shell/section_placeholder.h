#pragma once
// The stand-in of a screen that a later version of the program brings, and the colour in
// which the section screens write an error.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace varnholt {

/// The section's title and a note under it, centred; `noteLabel`, when given, receives
/// the note's label.
QWidget* makePlaceholder(const QString& title, const QString& note, QWidget* parent, QLabel** noteLabel = nullptr);

/// Orange: the dashboard's content error, a volume that could not be read.
inline QColor sectionErrorColour() { return QColor(0xFF, 0x95, 0x00); }

/// "Экран этого раздела появится в следующей версии программы."
QString laterScreenNote();

}  // namespace varnholt
