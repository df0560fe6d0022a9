#pragma once
// The progress bar of a transfer: a fraction from 0 to 1 shown in a bar of fixed width,
// without a percentage text.
class QProgressBar;
class QWidget;

namespace varnholt {

/// A bar `width` wide showing no progress yet.
QProgressBar* makeFractionBar(int width, QWidget* parent);
/// Shows `fraction` (0…1) on a bar made by makeFractionBar.
void showFraction(QProgressBar* bar, double fraction);

}  // namespace varnholt
