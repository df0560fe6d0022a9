// The disc description editor on a display over a real review session: which pickers each
// kind shows, the sides a zone offers, and what a pick clears, all through the pickers.
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "review/mri_disc_editor.h"
#include "review/review_editor_fixture.h"

namespace varnholt {
namespace {

using Kind = MRIDiscDescription::Kind;
using review_test::entries;
using review_test::pick;

// The side picker's entries in the order the user sees them; whole lists are compared, so order
// and wording count as well as content. The two lists differ only in the midline entry, which the
// lateral zones take away.
const QStringList kAllSides = {"Не указано", "Слева", "Справа", "По средней линии", "С обеих сторон"};
const QStringList kLateralSides = {"Не указано", "Слева", "Справа", "С обеих сторон"};

// Builds an editor bound to one record of a session. The tests act on the pickers and read the
// result back from the session, so an expectation on disc() holds only if the pick went through
// the binding and was stored.
class DiscEditorTest : public ::testing::Test {
protected:
    // The id is taken before the editor is built because both binding functions look the record up
    // by id_ when called. std::get throws if the fixture's item is not a contour, which ends the
    // test here.
    void SetUp() override {
        const MRIReviewItem contour = review_test::reviewContour();
        id_ = contour.id();
        const MRIFinding finding = std::get<MRIReviewContour>(contour.source).finding;
        editor_ = std::make_unique<MRIDiscEditor>(
            finding, MRIReviewBinding<MRIDiscDescription>{[this] { return session_.record(id_).disc; },
                                                          [this](MRIDiscDescription disc) {
                                                              // The record is read, changed and written back
                                                              // whole, so an edit of the disc carries the record's
                                                              // other parts along unchanged.
                                                              MRIReviewRecord record = session_.record(id_);
                                                              record.setDisc(std::move(disc));
                                                              session_.setRecord(id_, record);
                                                          }});
        review_test::showOver(session_, *editor_);
    }

    // Reads the stored description, not what the editor's widgets display; tests that care about
    // both check both.
    MRIDiscDescription disc() const { return session_.record(id_).disc; }
    MRIDiscEditor& editor() { return *editor_; }
    // isVisibleTo leaves out whether the editor itself is on screen: it is false only if the field
    // or a parent between it and the editor is hidden.
    bool shown(QWidget* field) { return field->isVisibleTo(editor_.get()); }
    void typeLevel(const QString& text) {
        // With a mouse reason QLineEdit does not select its text on focus, as it would for Tab, so
        // typing does not replace what is there by way of a selection.
        editor().levelField()->setFocus(Qt::MouseFocusReason);
        review_test::type(editor().levelField(), text);
    }
    /// A herniation with every part filled.
    void fillHerniation() {
        // The order matters. The kind comes first because a change of kind clears the rest, the
        // form comes before the migration because only an extrusion shows that picker, and the
        // zone comes before the side because a lateral zone would drop the midline.
        pick(editor().kindPicker(), "Грыжа диска");
        typeLevel("L4–L5");
        pick(editor().formPicker(), "Экструзия");
        pick(editor().zonePicker(), "Центральная");
        pick(editor().migrationPicker(), "Каудальная");
        pick(editor().sidePicker(), "По средней линии");
    }

    // Members are destroyed in reverse order, so the editor goes first, while the session and id
    // its binding uses still exist. Keep editor_ last.
    MRIReviewSession session_;
    MRIReviewItemID id_;
    std::unique_ptr<MRIDiscEditor> editor_;
};

// One kind and which fields it shows. The level title stays empty for the free description, whose
// level field is hidden and whose title is therefore not compared.
struct KindCase {
    QString kind;
    bool level, endplate, form, zone, side;
    QString levelTitle;
};

TEST_F(DiscEditorTest, EachKindShowsItsOwnPickers) {
    // The cases run through one editor in turn, so each also checks that the fields of the kind
    // before it are hidden again.
    const KindCase cases[] = {
        {"Свободное описание", false, false, false, false, false, {}},
        {"Выбухание диска", true, false, false, false, true, "Уровень диска"},
        {"Узел Шморля", true, true, false, false, true, "Тело позвонка"},
        {"Грыжа диска", true, false, true, true, true, "Уровень диска"},
    };
    EXPECT_EQ(entries(editor().kindPicker()),
              QStringList({"Свободное описание", "Грыжа диска", "Узел Шморля", "Выбухание диска"}));
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        pick(editor().kindPicker(), c.kind);
        EXPECT_EQ(editor().kindPicker()->currentText(), c.kind);
        EXPECT_EQ(shown(editor().levelField()), c.level);
        EXPECT_EQ(shown(editor().endplatePicker()), c.endplate);
        EXPECT_EQ(shown(editor().formPicker()), c.form);
        EXPECT_EQ(shown(editor().zonePicker()), c.zone);
        // No case picks a form, so the migration picker stays hidden even for the herniation, the
        // one kind that can show it.
        EXPECT_FALSE(shown(editor().migrationPicker()));
        EXPECT_EQ(shown(editor().sidePicker()), c.side);
        // The citation comes and goes with the level: shown for the three structured kinds, hidden
        // for the free description.
        EXPECT_EQ(shown(editor().citation()), c.level);
        if (c.level) {
            EXPECT_EQ(editor().levelTitle()->text(), c.levelTitle);
            EXPECT_EQ(entries(editor().sidePicker()), kAllSides);
        }
    }
}

TEST_F(DiscEditorTest, AnotherKindClearsEveryPartForGood) {
    fillHerniation();
    // The expected description is built with the setters and compared whole, so a part that is
    // missing or was stored by mistake fails the test as surely as a wrong one.
    MRIDiscDescription filled;
    filled.setKind(Kind::herniation);
    filled.setLevel("L4–L5");
    filled.setForm(MRIDiscDescription::Form::extrusion);
    filled.setZone(MRIDiscDescription::Zone::central);
    filled.setMigration(MRIDiscDescription::Migration::caudal);
    filled.setSide(MRIDiscDescription::Side::midline);
    ASSERT_EQ(disc(), filled);

    pick(editor().kindPicker(), "Грыжа диска");  // the kind it already has
    // Picking the current kind again must not count as a change, or it would wipe all that was
    // entered.
    EXPECT_EQ(disc(), filled);

    pick(editor().kindPicker(), "Выбухание диска");
    MRIDiscDescription bulge;
    // Only the kind is set. A bulge shows a level and a side too, so equality proves that even
    // parts both kinds share are cleared, not carried over.
    bulge.setKind(Kind::bulge);
    EXPECT_EQ(disc(), bulge);
    EXPECT_EQ(editor().levelField()->text(), "");
    EXPECT_EQ(editor().sidePicker()->currentText(), "Не указано");

    // Going back shows whether the old parts were removed or merely hidden: with the form gone,
    // the migration picker must stay hidden as well.
    pick(editor().kindPicker(), "Грыжа диска");
    MRIDiscDescription bare;
    bare.setKind(Kind::herniation);
    EXPECT_EQ(disc(), bare);
    EXPECT_EQ(editor().formPicker()->currentText(), "Не указано");
    EXPECT_EQ(editor().zonePicker()->currentText(), "Не указано");
    EXPECT_FALSE(shown(editor().migrationPicker()));
}

TEST_F(DiscEditorTest, ALateralZoneDropsTheMidline) {
    pick(editor().kindPicker(), "Грыжа диска");
    pick(editor().zonePicker(), "Центральная");
    pick(editor().sidePicker(), "По средней линии");
    // Without this check a midline that was never stored would let the later expectation of no
    // side pass for nothing.
    ASSERT_EQ(disc().side(), MRIDiscDescription::Side::midline);

    // The first lateral zone is what clears the side; the next two passes check that the shorter
    // list stays when moving between lateral zones.
    for (const char* lateral : {"Субартикулярная", "Фораминальная", "Экстрафораминальная"}) {
        SCOPED_TRACE(lateral);
        pick(editor().zonePicker(), lateral);
        EXPECT_EQ(entries(editor().sidePicker()), kLateralSides);
    }
    EXPECT_EQ(disc().side(), std::nullopt);
    EXPECT_EQ(editor().sidePicker()->currentText(), "Не указано");

    // No zone at all counts as open, so it offers the midline just as the central and anterior
    // zones do.
    for (const char* open : {"Центральная", "Передняя", "Не указано"}) {
        SCOPED_TRACE(open);
        pick(editor().zonePicker(), open);
        EXPECT_EQ(entries(editor().sidePicker()), kAllSides);
        EXPECT_EQ(disc().side(), std::nullopt);  // the cleared side does not come back
    }

    // The opposite case: a side found in both lists must survive the change of list when the zone
    // goes from lateral to central.
    pick(editor().zonePicker(), "Фораминальная");
    pick(editor().sidePicker(), "С обеих сторон");
    pick(editor().zonePicker(), "Центральная");
    EXPECT_EQ(disc().side(), MRIDiscDescription::Side::bilateral);  // a side every zone allows stays
}

TEST_F(DiscEditorTest, OnlyAnExtrudedHerniationMigrates) {
    pick(editor().kindPicker(), "Грыжа диска");
    EXPECT_EQ(entries(editor().formPicker()),
              QStringList({"Не указано", "Протрузия", "Экструзия", "Экструзия с секвестрацией"}));
    // Two ways to leave the extrusion: for another form and for none. The second pass picks the
    // extrusion again, so it also checks that the migration picker comes back.
    for (const char* form : {"Протрузия", "Не указано"}) {
        SCOPED_TRACE(form);
        pick(editor().formPicker(), "Экструзия");
        ASSERT_TRUE(shown(editor().migrationPicker()));
        pick(editor().migrationPicker(), "Каудальная");
        ASSERT_EQ(disc().migration(), MRIDiscDescription::Migration::caudal);
        pick(editor().formPicker(), form);
        EXPECT_FALSE(shown(editor().migrationPicker()));
        EXPECT_EQ(disc().migration(), std::nullopt);
    }
    // Extrusion with sequestration allows migration too. The caudal value was cleared in the loop,
    // so the picker has to start unspecified.
    pick(editor().formPicker(), "Экструзия с секвестрацией");
    EXPECT_TRUE(shown(editor().migrationPicker()));
    EXPECT_EQ(editor().migrationPicker()->currentText(), "Не указано");
    EXPECT_EQ(entries(editor().migrationPicker()),
              QStringList({"Не указано", "Без миграции", "Краниальная", "Каудальная", "Краниальная и каудальная",
                           "Другое направление"}));
}

TEST_F(DiscEditorTest, ASchmorlNodeNamesItsVertebraAndEndplate) {
    pick(editor().kindPicker(), "Узел Шморля");
    typeLevel("L3");
    pick(editor().endplatePicker(), "Нижняя");
    EXPECT_EQ(entries(editor().endplatePicker()), QStringList({"Не указано", "Верхняя", "Нижняя"}));
    // The summary joins its parts with a middle dot and uses the level as a vertebral body here,
    // so a typed L3 reads as the body of L3, not as a disc level.
    EXPECT_EQ(disc().summary(), "Узел Шморля · тело позвонка L3 · Нижняя замыкательная пластинка");
    EXPECT_EQ(editor().levelField()->placeholderText(), "Ввод врача");
    EXPECT_LE(editor().levelField()->width(), 140);
}

}  // namespace
}  // namespace varnholt
