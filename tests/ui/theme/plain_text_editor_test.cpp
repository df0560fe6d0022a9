// Pasting into the plain-text editors: nothing on the clipboard inserts nothing (Qt's own
// editor ends the program there), and formatted text goes in as its characters only.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "review/review_text_input.h"
#include "theme/plain_text_editor.h"
#include "typed_text.h"

namespace varnholt {
namespace {

// Puts each editor of a table through the same paste steps, so the base class and its review
// variant are held to one rule. An entry holds a factory rather than a widget, because the table
// is filled before main() creates the application and Qt widgets cannot exist without one. The
// test types a known prefix, then alternates between changing the system clipboard and pressing
// Ctrl+V. The text carries over from step to step, so the first two pastes must leave the prefix
// untouched for the last comparison to hold.
struct Editor {
    const char* name;
    std::function<std::unique_ptr<PlainTextEditor>()> make;
};

const Editor kEditors[] = {
    {"plain", [] { return std::make_unique<PlainTextEditor>(); }},
    {"review", [] { return std::make_unique<ReviewTextInput>(QStringLiteral("Заметка"), 500); }},
};

void paste(QWidget* editor) { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); }

TEST(PlainTextEditor, PastingNothingInsertsNothingAndMarkupGoesInAsItsText) {
    for (const Editor& kind : kEditors) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<PlainTextEditor> editor = kind.make();
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->setFocus();
        test::type(editor.get(), QStringLiteral("текст "));

        QGuiApplication::clipboard()->clear();
        paste(editor.get());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("текст "));

        // setMimeData() hands the object to the clipboard, which deletes it later; deleting it
        // here would free it twice.
        auto* empty = new QMimeData;  // data, but no text in it
        empty->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02"));
        QGuiApplication::clipboard()->setMimeData(empty);
        paste(editor.get());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("текст "));

        auto* formatted = new QMimeData;
        formatted->setHtml(QStringLiteral("<b>жирный</b> <i>курсив</i>"));
        formatted->setText(QStringLiteral("жирный курсив"));
        QGuiApplication::clipboard()->setMimeData(formatted);
        paste(editor.get());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("текст жирный курсив"));
        // Nothing of the markup's formatting entered the document either.
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                EXPECT_FALSE(fragment.fragment().charFormat().fontWeight() > QFont::Normal);
                EXPECT_FALSE(fragment.fragment().charFormat().fontItalic());
            }
        // The clipboard outlives the editor, so the formatted text is dropped before the next
        // editor or test starts.
        QGuiApplication::clipboard()->clear();
    }
}

}  // namespace
}  // namespace varnholt
