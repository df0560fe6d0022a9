#pragma once
// Qt's own file dialogs list their entries in Russian whatever the system's language.
class QFileDialog;

namespace varnholt::platform {

/// Lets `dialog` (one of Qt's own, not the system's) list its entries in Russian: kinds by
/// FileKindNames, sizes and times through RussianFileDetails, and the detail view's size,
/// kind and date columns as wide as their longest texts. The kinds' provider lives as long
/// as the program.
void useRussianFileListing(QFileDialog& dialog);

}  // namespace varnholt::platform
