/*
 * Builds the help dialog from constant tables of keys and texts. The constructor puts a fixed
 * header above a scroll area and fills that area from mouse(), from section() for each shortcut
 * table, from the layout note and from the measurement table. All tables pass through section(),
 * which lays their rows out as a two-column grid, so a change of wording needs a change of table
 * only. The static accessors return the same tables the sheet is built from. Everything is created
 * once, and Qt parents own all the widgets.
 */
#include "dicom_screen/dicom_help.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>
#include <set>

#include "dicom_screen/dicom_toolbar_glyph.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

// The dialog opens at the ideal size and can be shrunk only to the minimum; below the ideal height
// more of the text is reached by scrolling.
constexpr QSize kMinimumSize{550, 420};
constexpr QSize kIdealSize{680, 630};
constexpr int kMargin = 16;
constexpr int kHeaderGlyph = 28;
constexpr int kSectionGlyph = 24;
constexpr int kMouseGlyph = 30;

// Rows appear in table order. A section's span takes its length from the array, so a row added
// here shows up with no count to update.
constexpr DICOMHelpRow kImagesRows[] = {
    {"Панели", "Выберите мышью от 1×1 до 4×4 окон или страницу соседних срезов."},
    {"Перенос среза",
     "Потяните кадр из списка слева или за сетку у заголовка. В режиме «По отдельности» остальные окна остаются на "
     "месте."},
    {"Цепочка", "Вернуть окно в группу или исключить его. Жёлтая цепочка показывает связь по координатам."},
    {"Миниатюра", "Открыть серию в активной панели."},
    {"Ctrl + щелчок", "Открыть серию по миниатюре во второй панели."},
    {"Правый щелчок", "В меню миниатюры выберите панель, MPR или 3D."},
    {"Перетаскивание", "Перетащите миниатюру в нужную панель."},
    {"Двойной щелчок", "На снимке сравнения или MPR развернуть панель и вернуть общий вид."},
    {"Колесо", "Листать срезы. В 3D меняется масштаб."},
    {"Трекпад", "Ведите двумя пальцами по горизонтали для смены серии или по вертикали для смены среза."},
    {"Ctrl + колесо", "Менять масштаб у указателя. На трекпаде разведите или сведите пальцы."},
    {"Ctrl + протяжка", "Левой кнопкой меняйте ширину окна по горизонтали и уровень по вертикали."},
    {"Shift + протяжка", "Левой кнопкой сдвигайте изображение."},
};

// Ctrl+Alt+T, Ctrl+Alt+F2 and Ctrl+Alt+F3 are often taken by the Linux desktop; their
// twins with Shift are shown beside them.
constexpr DICOMHelpRow kOpeningRows[] = {
    {"Ctrl + O", "Открыть файлы, DICOMDIR или ZIP."},
    {"Ctrl + Shift + O", "Выбрать папку исследования."},
    {"Ctrl + Alt + O", "Выбрать флешку, диск или CD/DVD."},
    {"Ctrl + U", "Загрузить DICOM, ZIP или исследование по ссылке WADO-RS."},
    {"Ctrl + F", "Открыть поиск PACS."},
    {"F8", "Открыть список исследований."},
    {"Esc", "Отменить текущий импорт."},
    {"Ctrl + Alt + T\nCtrl + Shift + T", "Показать теги активного снимка."},
    {"Ctrl + E", "Сохранить активный снимок в PNG с выбранным окном яркости, без разметки."},
};

constexpr DICOMHelpRow kPanelRows[] = {
    {"← / →", "Предыдущая или следующая серия."},
    {"Home / End", "Первая или последняя серия."},
    {"↑ / ↓", "Предыдущий или следующий срез."},
    {"PgUp / PgDn", "Перейти на десять срезов назад или вперёд."},
    {"Пробел", "Запустить или остановить кинопетлю активной серии в 2D."},
    {"F4 / Shift + F4", "Сравнить две серии или оставить одну активную серию в 2D."},
    {"Tab / Shift + Tab", "Активировать соседнюю панель сравнения или MPR."},
    {"Enter или Ctrl + M", "Развернуть или восстановить активную панель."},
    {"F5", "Включить или отключить синхронизацию совместимых серий."},
    {"F", "Переключить полноэкранный режим."},
};

// Where a row names several keys, the text lists their actions in the same order: in "B / W", B is
// the slice scrolling and W the window setting.
constexpr DICOMHelpRow kToolRows[] = {
    {"B / W", "Прокрутка срезов или настройка окна."},
    {"M / Z", "Перемещение или масштабирование."},
    {"L / E", "Линейка или эллиптическая область."},
    {"A / C", "Угол или угол Кобба."},
    {"Y / P", "Стрелка или карандаш."},
    {"Ctrl + Z", "Отменить незавершённую или последнюю разметку активного кадра."},
    {"Ctrl + Delete", "Убрать все измерения и рисунки активного кадра."},
};

constexpr DICOMHelpRow kWindowRows[] = {
    {"0 / 1", "Исходное окно DICOM или полный диапазон значений."},
    {"2 / 4 / 5 / 7", "Окна КТ для мягких тканей, кости, мозга или лёгких."},
    {"F11 / Ctrl + F11", "Инверсия яркости или ручная настройка окна."},
    {"Ctrl + плюс / минус", "Увеличить или уменьшить масштаб."},
    {"Ctrl + 0", "Вписать снимок в панель."},
    {"Ctrl + [ / ]", "Повернуть на 90° влево или вправо."},
    {"Ctrl + Shift + [ / ]", "Отразить по горизонтали или по вертикали."},
    {"Ctrl + Shift + \\", "Сбросить преобразования изображения."},
};

constexpr DICOMHelpRow kReconstructionRows[] = {
    {"Ctrl + Alt + 1 / 2 / 3", "Открыть MPR и выбрать фронтальную, сагиттальную или аксиальную панель."},
    {"Alt + стрелки", "Наклонить плоскости MPR."},
    {"F2", "В MPR переключать одиночный срез, MIP, MinIP и усреднение."},
    {"Плюс / минус", "Изменить толщину слоя для объёмной проекции MPR."},
    {"Ctrl + F3", "Перенести перекрестие MPR в центр объёма."},
    {"F3", "Открыть или закрыть предоперационное поле на весь экран."},
    {"R или стрелки", "В 3D назначить вращение левой кнопке или вращать объём стрелками."},
    {"Ctrl + R", "Вернуть исходный ракурс и настройки вида."},
};

// A line break inside `keys` stacks two alternative chords in one cell. section() turns word wrap
// on for the texts only, so the breaks of the key column are written here by hand.
constexpr DICOMHelpRow kOverlayRows[] = {
    {"F12", "Переключить разметку и экранные подписи."},
    {"Shift + F12", "Показать или скрыть данные пациента."},
    {"Ctrl + F12", "Показать или скрыть линии пересечения серий."},
    {"Ctrl + Alt + F2\nCtrl + Shift + F2", "Показать или скрыть миниатюры."},
    {"Ctrl + Alt + F3\nCtrl + Shift + F3", "Показать или скрыть ленту и строку состояния."},
    {"F1", "Открыть эту памятку."},
};

// Shown after the layout note and not returned by shortcuts(), because these rows describe
// gestures with the tools, not keys.
constexpr DICOMHelpRow kMeasurementRows[] = {
    {"Контур находки",
     "Отметьте от 3 до 128 точек на одном срезе. Замкните контур двойным щелчком или щелчком по первой точке. В "
     "«Находках» выберите контур для просмотра в 3D. Разметка хранится до закрытия исследования."},
    {"Длина и область", "Проведите линию или растяните рамку прямоугольника либо эллипса."},
    {"Угол", "Укажите первую точку, вершину и последнюю точку."},
    {"Угол Кобба", "Укажите концы двух отрезков по порядку, всего четыре точки."},
    {"Поправка", "Выберите тот же инструмент и перетащите опорную точку."},
    {"Единицы", "Без калибровки расстояния и площади указаны в пикселях. В объёмном виде 3D измерения отключены."},
};

// The order here is both the order on the sheet and the order shortcuts() returns. Each entry
// holds a span into a table above, not a copy, so those tables need static storage, which
// namespace scope gives them.
constexpr DICOMHelpSection kShortcutSections[] = {
    {"folder", "Открытие и экспорт", kOpeningRows},        {"grid", "Панели и навигация", kPanelRows},
    {"zoom", "Назначения левой кнопки", kToolRows},        {"window", "Окно и ориентация", kWindowRows},
    {"mpr", "Реконструкция и объём", kReconstructionRows}, {"overlays", "Подписи и панели", kOverlayRows},
};

constexpr DICOMHelpSection kMouseSection{"browse", "Снимки и миниатюры", kImagesRows};
constexpr DICOMHelpSection kMeasurementSection{"length", "Измерения", kMeasurementRows};

// One glyph and label pair of the mouse diagram; `button` becomes the single marked button of the
// glyph.
struct MouseButtonItem {
    const char* glyph;
    int button;
    const char* label;
};
/// A toolbar glyph in a square of `side`, with the mouse marking `buttons` when any.
QWidget* helpGlyph(const QString& name, std::set<int> buttons, int side, QWidget* parent) {
    auto* glyph = new DICOMToolbarGlyph(name, std::move(buttons), parent);
    // The fixed size keeps the row layouts from stretching the square.
    glyph->setFixedSize(side, side);
    return glyph;
}

// The buttons are numbered 0 left, 1 right, 2 middle. These are not Qt::MouseButton values, where
// left is 1, right is 2 and middle is 4.
constexpr MouseButtonItem kMouseButtons[] = {
    {"browse", 0, "Левая"},
    {"length", 1, "Правая · меню"},
    {"window", 2, "Средняя"},
};

// Decodes a table string when the dialog is built, which lets the tables stay constexpr and hold
// plain UTF-8 pointers.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// With word wrap the label's height depends on its width, so long Russian texts grow downwards
// instead of widening the sheet.
QLabel* wrapped(const QString& content, const QFont& font, const QColor& colour, QWidget* parent) {
    QLabel* label = makeLabel(content, font, colour, parent);
    label->setWordWrap(true);
    return label;
}

// Returns an empty widget and, through `layout`, the vertical layout it owns. The margins are
// zeroed so that nested blocks keep one left edge; the caller sets the spacing and, for the
// scrolled body, the outer margin.
QWidget* column(QWidget* parent, QVBoxLayout** layout) {
    auto* widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return widget;
}

}  // namespace

// The span and the two references below point at constants that live as long as the program, so
// callers may keep them.
std::span<const DICOMHelpSection> DICOMHelp::shortcuts() { return kShortcutSections; }
const DICOMHelpSection& DICOMHelp::mouseSection() { return kMouseSection; }
const DICOMHelpSection& DICOMHelp::measurementSection() { return kMeasurementSection; }

// The tables name letter keys by their Latin caps while keys are matched by their place, hence the
// advice to press the same physical keys under the Russian layout.
QString DICOMHelp::layoutNote() {
    return QStringLiteral(
        "Буквы указаны по латинской раскладке. В русской раскладке нажимайте те же физические клавиши. Если система "
        "перехватывает сочетание с Ctrl + Alt, нажмите вместо него Ctrl + Shift с той же клавишей.");
}

DICOMHelp::DICOMHelp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Как работать со снимками"));
    // Blocks input to the parent window and its ancestors only; other top-level windows of the
    // application stay usable.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kMinimumSize);
    resize(kIdealSize);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    header->addWidget(helpGlyph(QStringLiteral("help"), {}, kHeaderGlyph, this));
    header->addWidget(makeLabel(QStringLiteral("Как работать со снимками"), themeFont(TextStyle::title2, QFont::Bold),
                                CorvasseTheme::text(), this));
    header->addStretch(1);
    done_ = new CorvasseButton(QStringLiteral("Готово"), QStringLiteral("checkmark"), this);
    // Return presses the default button. Escape needs no code here, since QDialog answers it with
    // reject().
    done_->setDefault(true);
    connect(done_, &QAbstractButton::clicked, this, &QDialog::accept);
    header->addWidget(done_);
    // The header and the divider stay outside the scroll area, so the closing button is in view
    // however far the text is scrolled.
    stack->addLayout(header);
    stack->addWidget(makeDivider(CorvasseTheme::line(), this));

    auto* scroll = new QScrollArea(this);
    // Makes the body follow the width of the viewport. Without it the body would keep its own
    // size, and the wrapped texts would not reflow when the dialog is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent vertical bar keeps the viewport width constant, so the texts do not wrap anew
    // because a bar appears or goes. No horizontal bar is needed, since the long texts wrap.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QVBoxLayout* content = nullptr;
    QWidget* body = column(scroll, &content);
    content->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    content->setSpacing(kMargin);
    // mouse() and section() create their blocks as children of the dialog; adding a block to this
    // layout moves it under `body`.
    content->addWidget(mouse());
    for (const DICOMHelpSection& keys : kShortcutSections) content->addWidget(section(keys));
    content->addWidget(wrapped(layoutNote(), themeFont(TextStyle::callout), CorvasseTheme::muted(), body));
    content->addWidget(section(kMeasurementSection));
    // Takes up spare height at the bottom, so the sections stay packed at the top of a tall
    // window.
    content->addStretch(1);
    // The scroll area owns the body from here on. QScrollArea expects the widget to have its
    // layout before this call, which is why it comes last.
    scroll->setWidget(body);
    // The stretch factor gives the scroll area all the height the header and divider leave.
    stack->addWidget(scroll, 1);
}

// Puts an introductory paragraph, a row of three mouse pictures and the mouse table into one
// block. The table comes from section(), so it looks like the keyboard sections below it.
QWidget* DICOMHelp::mouse() {
    QVBoxLayout* layout = nullptr;
    QWidget* block = column(this, &layout);
    layout->setSpacing(10);
    layout->addWidget(
        wrapped(QStringLiteral("Правая кнопка на снимке открывает меню измерений. Выберите длину и "
                               "потяните отрезок, для угла отметьте три точки, для угла Кобба проведите "
                               "две линии. Левой и средней кнопками можно назначить инструмент на ленте."),
                themeFont(TextStyle::callout), CorvasseTheme::text(), block));
    auto* diagram = new QHBoxLayout;
    diagram->setSpacing(8);
    for (const MouseButtonItem& item : kMouseButtons) {
        // The braces make a set of one number. For the left button that is {0}, which differs from
        // the empty set the headings pass for a glyph without a mouse.
        diagram->addWidget(helpGlyph(text(item.glyph), {item.button}, kMouseGlyph, block));
        diagram->addWidget(makeLabel(text(item.label), themeFont(TextStyle::callout), CorvasseTheme::text(), block));
        // A wider gap between pairs, so that each label reads with the glyph on its left and not
        // with the next one.
        diagram->addSpacing(12);
    }
    diagram->addStretch(1);
    layout->addLayout(diagram);
    layout->addWidget(section(kMouseSection));
    return block;
}

// Makes a block with a heading line and a grid of one line per row, keys on the left and text on
// the right. The strings are copied into labels, so `group` is needed during the call only.
QWidget* DICOMHelp::section(const DICOMHelpSection& group) {
    QVBoxLayout* layout = nullptr;
    QWidget* block = column(this, &layout);
    layout->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->addWidget(helpGlyph(text(group.glyph), {}, kSectionGlyph, block));
    heading->addWidget(makeLabel(text(group.title), themeFont(TextStyle::headline), CorvasseTheme::text(), block));
    heading->addStretch(1);
    layout->addLayout(heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    // Only the text column stretches. The key column stays as wide as its longest entry, and since
    // each section has a grid of its own, that width differs from section to section.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const DICOMHelpRow& entry : group.rows) {
        // Top alignment keeps the keys level with the first line of a text that wraps over several
        // lines.
        grid->addWidget(makeLabel(text(entry.keys), themeMonospacedFont(TextStyle::callout, QFont::Medium),
                                  CorvasseTheme::mint(), block),
                        row, 0, Qt::AlignTop | Qt::AlignLeft);
        // No horizontal alignment is given, so the label fills the whole column and wraps at its
        // full width; with a left alignment it would be laid out at its preferred width.
        grid->addWidget(wrapped(text(entry.text), themeFont(TextStyle::callout), CorvasseTheme::text(), block), row, 1,
                        Qt::AlignTop);
        ++row;
    }
    layout->addLayout(grid);
    return block;
}

}  // namespace varnholt
