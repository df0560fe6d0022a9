#pragma once
// Drives the PACS search sheet as a user does: typing into its inputs, pressing its
// buttons and waiting for a search to end.
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <set>
#include <string>

#include "dicom_screen/dicom_pacs_sheet.h"
#include "dicom_screen/dicom_pacs_table.h"
#include "spin_until.h"
#include "theme/corvasse_button.h"

namespace varnholt::test {

/// Replaces the input's text by typing.
inline void retype(QLineEdit* input, const QString& text) {
    input->setFocus();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, text);
}

inline void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

/// Waits until no search runs.
inline bool searched(const DICOMPACSSheet& sheet) {
    return spinUntil([&] { return !sheet.state().searching; }, 30000);
}

/// The ids of the rows a table shows.
inline std::set<std::string> shownIDs(const DICOMPACSTableModel& model) {
    std::set<std::string> ids;
    for (int row = 0; row < model.rowCount(); ++row) ids.insert(*model.idAt(row));
    return ids;
}

}  // namespace varnholt::test
