#pragma once
// The review editors on a display over a real review session: the session owns the record
// of the item, the binding reads and writes it there, and the session's change refreshes
// the editor as the review panel does.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reconstruction/mri_finding.h"
#include "typed_text.h"
#include "review/mri_review_binding.h"
#include "workspace/mri_review_item.h"
#include "workspace/mri_review_record.h"
#include "workspace/mri_review_session.h"

namespace varnholt::review_test {

using test::type;

/// A 10 × 10 mm square on one axial slice.
inline MRIFinding squareContour() {
    return MRIFinding::build("1.2.3", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}});
}

inline MRIReviewItem reviewContour() { return {squareContour(), 1}; }

inline MRIReviewItem reviewGrading(std::string field = "Disc herniation", std::string title = "Грыжа диска") {
    return SPIDERObservation{3, std::move(field), 1, std::move(title), {10, 20, 30}};
}

/// The session's record of one item as the binding the editors take.
inline MRIReviewBinding<MRIReviewRecord> sessionRecord(MRIReviewSession& session, MRIReviewItemID item) {
    return {[&session, item] { return session.record(item); },
            [&session, item](MRIReviewRecord record) { session.setRecord(item, record); }};
}

/// Shows `widget` at a panel's width and refreshes it on every change of the records.
template <class Editor>
void showOver(MRIReviewSession& session, Editor& editor) {
    QObject::connect(&session, &MRIReviewSession::recordsChanged, &editor, &Editor::refresh);
    editor.resize(340, editor.sizeHint().height());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
}

/// A click on a button the user can see; a disabled one ignores it, as it does the user's.
inline void press(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

/// Types `text` at the end of a multi-line field, as the user does after clicking there.
inline void typeAtEnd(QPlainTextEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    field->moveCursor(QTextCursor::End);
    type(field, text);
}

/// Picks the entry of `picker` that reads `text`, as the user does from its list.
inline void pick(QComboBox* picker, const QString& text) {
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

/// The entries `picker` offers, in order.
inline QStringList entries(const QComboBox* picker) {
    QStringList texts;
    for (int at = 0; at < picker->count(); ++at) texts.append(picker->itemText(at));
    return texts;
}

}  // namespace varnholt::review_test
