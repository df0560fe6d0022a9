// The field's layer list on a display, in its column 270 px wide over a real stage on the
// ball: the rows of the teaching mask and of an installed one, a refused ninth label with
// its warning pinned in view, the note of a label the shown render left empty, the
// mask section's statistics and buttons, the parts the scope shows, the atlas buttons and
// pose, the threshold, and the contour stack's section. Every text shown is Russian and
// whole; with VARNHOLT_FIELD_SHOTS naming a folder the list is saved there as a PNG.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/reconstruction/field_volumes.h"
#include "field/field_atlas_group.h"
#include "field/field_contour_section.h"
#include "field/field_layer_list.h"
#include "field/field_layer_row.h"
#include "field/field_mask_section.h"
#include "field/field_side_column.h"
#include "field/field_signal_section.h"
#include "field/field_slider_row.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_widget_fixture.h"
#include "reconstruction/spider_credit.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/disclosure_group.h"
#include "theme/model_slider.h"
#include "theme/symbol_label.h"
#include "theme/theme_widgets.h"

namespace varnholt {
namespace {

/// A press as the user makes it, then the turn of the event loop the list follows it on.
void press(QAbstractButton* button) {
    test::press(button);
    QCoreApplication::processEvents();
}

constexpr int kColumnWidth = 270;
const QString kLimitWarning = QStringLiteral("Одновременно доступны до восьми меток. Скройте одну из видимых.");

/// A mask on the ball whose i-th label fills the column x = 2 + 2i on slices 0 … 11 (each
/// 288 voxels, touching the first slice), unnamed but for the names given.
MRISegmentation slabMask(const DICOMVolume& volume, const std::vector<std::uint8_t>& labels,
                         const std::map<std::uint8_t, std::string>& names = {}) {
    const auto [nx, ny, nz] = volume.dimensions;
    std::vector<std::uint8_t> mask(std::size_t(nx * ny * nz), 0);
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (int z = 0; z < 12; ++z)
            for (int y = 0; y < ny; ++y) mask[std::size_t(int(2 + 2 * i) + nx * (y + ny * z))] = labels[i];
    return MRISegmentation::fromMask(std::move(mask), names, volume);
}

/// The core's preparation with a slab mask as the teaching mask.
FieldPreparationStep slabPreparation(std::vector<std::uint8_t> labels) {
    return [labels](const DICOMVolume& volume, const DICOMVector& point, const FieldResources& resources,
                    std::stop_token stop) {
        FieldPreparation preparation = prepareField(volume, point, resources, stop);
        preparation.mask = slabMask(volume, labels);
        return preparation;
    };
}

/// Latin words the list shows by design: names, abbreviations, the atlas parts' Latin.
bool latinByDesign(const QString& text) {
    static const QRegularExpression allowed(QStringLiteral(
        "^(SPIDER|MPR|3D|BodyParts3D|CC|BY|Database|Center|for|Life|Science|van|der|Graaf|et|al|https|zenodo|org|"
        "records|L[45]|S1|Vertebra|lumbalis|Discus|intervertebralis|Os|sacrum|Ossa|coxae|Mm|psoas|majores|"
        "piriformes|Aorta|abdominalis|Aa|iliacae|V|cava|inferior|Vv)$"));
    return allowed.match(text).hasMatch();
}

QStringList foreignWords(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[0-9]*[A-Za-z][A-Za-z0-9]*"));
    QStringList found;
    for (auto match = word.globalMatch(text); match.hasNext();)
        if (const QString w = match.next().captured(); !latinByDesign(w)) found << w;
    return found;
}

/// The options of the ball: the labelled teaching mask unless a preparation is given.
struct ListOptions {
    test::Ball ball = test::Ball::labelled;
    FieldPreparationStep preparation;
    std::optional<MRIContourStack> stack;
};

/// The list in its column as the stage view hosts it, over a prepared and rendered stage on
/// the ball.
class LayerListTest : public ::testing::Test {
protected:
    void open(ListOptions options = {}) {
        host_.reset();  // a list of an earlier stage goes first
        test::FieldViewStageOptions viewOptions = test::ballOptions(options.ball);
        if (options.preparation) viewOptions.preparation = options.preparation;
        // A stack is an input of the stage; the view fixture's stage has none, so it is
        // made here with the same inputs.
        FieldStageInputs inputs = test::FieldStageHarness::ballInputs();
        inputs.volume = viewOptions.volume;
        inputs.studyFirst = true;
        inputs.preparation = viewOptions.preparation;
        inputs.resources = test::testBundle();
        inputs.stack = options.stack;
        inputs.returnToMPR = [this](DICOMVector point) { handedToMPR_ = point; };
        harness_.make(std::move(inputs));
        ASSERT_TRUE(harness_.prepared());
        ASSERT_TRUE(harness_.rendered());

        list_ = new FieldLayerList(stage());
        host_ = std::make_unique<FieldSideColumn>(list_, kColumnWidth, 0, nullptr, list_->pinned());
        host_->setPalette(corvasseDarkPalette());
        host_->resize(kColumnWidth, 2400);
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    /// An installed mask: the request carries a revision.
    void install() {
        editSettings(stage(), [](FieldSettings& s) { s.maskRevision = UUID::random(); });
        settle();
    }
    /// The turn of the event loop on which the list follows the stage.
    static void settle() { QCoreApplication::processEvents(); }

    FieldStage& stage() { return *harness_.stage; }
    FieldLayerList& list() { return *list_; }
    FieldSideColumn& column() { return *host_; }
    FieldMaskSection& mask() { return *list_->signalSection()->maskSection(); }
    FieldAtlasGroup& atlas() { return *list_->atlasGroup(); }
    bool render() {
        const bool rendered = harness_.rendered();
        settle();
        return rendered;
    }
    const std::optional<DICOMVector>& handedToMPR() const { return handedToMPR_; }

    static std::vector<int> labelsOf(const std::vector<FieldLayerRow*>& rows) {
        std::vector<int> labels;
        for (const FieldLayerRow* row : rows) labels.push_back(row->layer().label);
        return labels;
    }
    FieldLayerRow* maskRow(std::uint8_t label) {
        for (FieldLayerRow* row : mask().rows())
            if (row->layer() == FieldLayer::mask(label)) return row;
        return nullptr;
    }
    void click(FieldLayerRow* row) {
        ASSERT_NE(row, nullptr);
        if (!row->isVisible() && mask().otherLabels()) mask().otherLabels()->setExpanded(true);
        press(row);
    }

    /// Every shown text Russian (Latin only where it is a name) and whole; saved as `name`
    /// when asked to.
    void look(const char* name) {
        QApplication::processEvents();
        for (const QLabel* label : list_->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_TRUE(foreignWords(label->text()).isEmpty()) << foreignWords(label->text()).join(' ').toStdString();
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "a wrapped line cut off";
            else
                EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_LE(label->mapTo(list_, QPoint(label->width(), 0)).x(), kColumnWidth) << "beyond the column";
        }
        for (const QAbstractButton* button : list_->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_TRUE(foreignWords(button->text()).isEmpty());
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
        for (const QComboBox* picker : list_->findChildren<QComboBox*>()) {
            if (!picker->isVisible()) continue;
            for (int index = 0; index < picker->count(); ++index) {
                SCOPED_TRACE(picker->itemText(index).toStdString());
                EXPECT_TRUE(foreignWords(picker->itemText(index)).isEmpty());
                // Whichever item it shows, the closed picker shows it whole.
                QStyleOptionComboBox option;
                option.initFrom(picker);
                option.currentText = picker->itemText(index);
                const QSize text(picker->fontMetrics().horizontalAdvance(option.currentText),
                                 picker->fontMetrics().height());
                EXPECT_GE(picker->width(),
                          picker->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, picker).width());
            }
        }
        EXPECT_LE(list_->width(), kColumnWidth);
        const QString folder = qEnvironmentVariable("VARNHOLT_FIELD_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // The list down to its last item.
            list_->layout()->invalidate();
            list_->layout()->activate();
            const int height = list_->layout()->hasHeightForWidth() ? list_->layout()->totalHeightForWidth(kColumnWidth)
                                                                    : list_->layout()->totalSizeHint().height();
            EXPECT_TRUE(list_->grab(QRect(0, 0, kColumnWidth, height))
                            .save(QDir(folder).filePath(QString::fromUtf8(name) + ".png")));
        }
    }

private:
    test::RussianLocale russian_;  // first: it outlives the stage and the list
    test::FieldStageHarness harness_;
    std::optional<DICOMVector> handedToMPR_;
    std::unique_ptr<FieldSideColumn> host_;
    FieldLayerList* list_ = nullptr;
};

struct MaskCase {
    const char* name;
    std::vector<std::uint8_t> labels;  // empty: the labelled ball's teaching mask (1, 201)
    bool external;
    std::vector<int> rows;
    std::vector<int> others;  // empty: no "Другие метки"
};

void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.name; }

class MaskRows : public LayerListTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskRows, ListTheirLabelsAndFoldTheRest) {
    const MaskCase& c = GetParam();
    ListOptions options;
    if (!c.labels.empty()) options.preparation = slabPreparation(c.labels);
    open(options);
    if (c.external) install();

    const auto& rows = mask().rows();
    const std::size_t own = c.rows.size();
    EXPECT_EQ(labelsOf({rows.begin(), rows.begin() + std::ptrdiff_t(std::min(own, rows.size()))}), c.rows);
    EXPECT_EQ(labelsOf({rows.begin() + std::ptrdiff_t(std::min(own, rows.size())), rows.end()}), c.others);
    ASSERT_EQ(mask().otherLabels() != nullptr, !c.others.empty());
    if (mask().otherLabels()) {
        EXPECT_EQ(mask().otherLabels()->title()->text(), QStringLiteral("Другие метки"));
        EXPECT_FALSE(mask().otherLabels()->expanded());  // collapsed at first
        EXPECT_FALSE(rows.back()->isVisible());
    }
    EXPECT_EQ(mask().headline()->text(), c.external ? QStringLiteral("Внешняя маска") : QStringLiteral("SPIDER 29"));
    EXPECT_EQ(mask().note()->text().startsWith(QStringLiteral("Номер метки задаёт автор файла")), c.external);
    EXPECT_EQ(mask().unloadButton()->isVisible(), c.external);
    EXPECT_EQ(mask().credit()->isVisible(), !c.external);
    if (!c.external) {
        EXPECT_TRUE(mask().credit()->text().contains(QStringLiteral("SPIDER")));
        EXPECT_TRUE(mask().credit()->text().contains(QStringLiteral("CC BY 4.0")));
        // The address on a line of its own, never broken.
        EXPECT_TRUE(
            mask().credit()->text().endsWith(QStringLiteral("\n") + QString::fromUtf8(kTeachingDatasetAddress)));
    }
    look(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskRows,
    ::testing::Values(MaskCase{"Teaching", {}, false, {1, 201, 100, 2, 202}, {}},
                      MaskCase{"TeachingWithAnotherLabel", {1, 5, 201}, false, {1, 201, 100, 2, 202}, {5}},
                      MaskCase{"ExternalOfThree", {3, 7, 12}, true, {3, 7, 12}, {}},
                      MaskCase{"ExternalOfNine", {9, 8, 7, 6, 5, 4, 3, 2, 1}, true, {1, 2, 3, 4, 5}, {6, 7, 8, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerListTest, TheTeachingRowsNameTheirLabelsOrTheLayer) {
    open();
    std::vector<QString> titles;
    for (const FieldLayerRow* row : mask().rows()) titles.push_back(row->title());
    EXPECT_EQ(titles, (std::vector<QString>{QString::fromUtf8(test::kVertebraName), QString::fromUtf8(test::kDiscName),
                                            QStringLiteral("Метка 100"), QStringLiteral("Метка 2"),
                                            QStringLiteral("Метка 202")}));
    // The study opens on labels 1, 2, 201 and 202.
    // Screen readers hear the title and whether the layer is shown.
    for (const auto [label, value] : {std::pair(1, QStringLiteral("Виден")), std::pair(100, QStringLiteral("Скрыт"))}) {
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(maskRow(std::uint8_t(label)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::Button);
        EXPECT_EQ(row->text(QAccessible::Name), maskRow(std::uint8_t(label))->title());
        EXPECT_EQ(row->text(QAccessible::Value), value);
    }
    // Its colour is the request's: orange for the disc under review.
    editSettings(stage(), [](FieldSettings& s) { s.reviewDisc = 201; });
    settle();
    EXPECT_EQ(maskRow(201)->swatchColour(), CorvasseTheme::orange());
}

// The rule itself is the stage's (its tests): here a click on a row goes through it.
TEST_F(LayerListTest, ANinthLabelClickedIsRefusedWithTheWarningUntilOneIsHidden) {
    open({.preparation = slabPreparation({1, 2, 3, 4, 5, 6, 7, 8, 9})});
    install();
    editSettings(stage(), [](FieldSettings& s) {
        s.visible.clear();
        for (std::uint8_t label = 1; label <= 8; ++label) s.visible.insert(FieldLayer::mask(label));
    });
    settle();
    EXPECT_FALSE(list().importWarning()->isVisible());

    click(maskRow(9));
    EXPECT_EQ(maskRow(9)->stateText(), QStringLiteral("Скрыт"));
    EXPECT_TRUE(list().importWarning()->isVisible());
    EXPECT_EQ(list().importWarning()->text(), kLimitWarning);

    click(maskRow(4));
    click(maskRow(9));
    EXPECT_EQ(maskRow(9)->stateText(), QStringLiteral("Виден"));
    EXPECT_FALSE(list().importWarning()->isVisible());
    // The label shown is the picker's choice, with its statistics at once.
    EXPECT_EQ(mask().labelPicker()->currentText(), QStringLiteral("Метка 9"));
    EXPECT_EQ(mask().statistics()->text(), QStringLiteral("288 вокс. · срезы 1–12"));
    EXPECT_TRUE(mask().boundaryWarning()->isVisible());
}

TEST_F(LayerListTest, TheWarningStaysInViewOverAListScrolledToItsEndAndLeavesTheRowsWhereTheyWere) {
    open();
    column().resize(kColumnWidth, 320);
    settle();
    QScrollBar* bar = column().scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list must scroll";
    bar->setValue(bar->maximum());
    QWidget* last = mask().credit();  // the list's last item in the study scope
    const QPoint before = last->mapTo(&column(), QPoint());

    stage().importFailed();  // a pick that failed warns
    settle();
    QLabel* warning = list().importWarning();
    ASSERT_TRUE(warning->isVisible());
    const QRect shown(warning->mapTo(&column(), QPoint()), warning->size());
    EXPECT_TRUE(column().rect().contains(shown)) << "the warning is out of view";
    EXPECT_EQ(last->mapTo(&column(), QPoint()), before) << "the rows moved";
    EXPECT_FALSE(warning->visibleRegion().isEmpty());
}

// When a layer counts as missing is the stage's rule (its tests): here the row shows it.
TEST_F(LayerListTest, AnEmptyLabelIsNotedOnceItsRenderIsShown) {
    open();
    FieldLayerRow* absent = maskRow(100);  // the ball's mask has no label 100
    click(absent);
    EXPECT_FALSE(absent->missingNote()->isVisible());
    ASSERT_TRUE(render());
    EXPECT_TRUE(absent->missingNote()->isVisible());
    EXPECT_EQ(absent->missingNote()->text(), QStringLiteral("Нет в текущем сечении"));
    EXPECT_FALSE(maskRow(201)->missingNote()->isVisible());
    look("missing");
    // Another request: the note waits for its render.
    press(mask().smoothSurfaces());
    EXPECT_FALSE(absent->missingNote()->isVisible());
}

TEST_F(LayerListTest, TheMaskSectionShowsTheSelectedLabelAndActsOnIt) {
    open();
    // Label 201, the ball's disc: inside the series.
    EXPECT_EQ(mask().labelPicker()->currentText(), QString::fromUtf8(test::kDiscName));
    EXPECT_TRUE(mask().statistics()->text().endsWith(QStringLiteral(" вокс. · срезы 9–17")))
        << mask().statistics()->text().toStdString();
    EXPECT_FALSE(mask().boundaryWarning()->isVisible());
    EXPECT_FALSE(mask().smoothingWarning()->isVisible());

    press(mask().smoothSurfaces());
    EXPECT_FALSE(stage().settings().nativeMask);
    EXPECT_TRUE(mask().smoothingWarning()->isVisible());
    press(mask().voxelSurfaces());
    EXPECT_TRUE(stage().settings().nativeMask);
    EXPECT_FALSE(mask().smoothingWarning()->isVisible());

    press(mask().checkButton());
    ASSERT_TRUE(stage().reviewing().has_value());
    EXPECT_EQ(*stage().reviewing(), (FieldReviewLabel{201, std::nullopt}));

    // The picker chooses the label; a label without statistics offers no line or buttons.
    mask().labelPicker()->setCurrentIndex(mask().labelPicker()->findData(1));
    emit mask().labelPicker()->activated(mask().labelPicker()->currentIndex());
    settle();
    EXPECT_EQ(stage().selectedLabel(), 1);
    EXPECT_EQ(mask().statistics()->text(), QStringLiteral("1728 вокс. · срезы 3–5"));
    EXPECT_TRUE(mask().boundaryWarning()->isVisible());
    stage().setSelectedLabel(100);
    settle();
    EXPECT_FALSE(mask().statistics()->isVisible());
    EXPECT_FALSE(mask().focusButton()->isVisible());
    EXPECT_FALSE(mask().checkButton()->isVisible());
}

/// What the list shows in a scope.
struct ScopeCase {
    const char* name;
    FieldMode scope;
    bool atlasShown;
    bool registered;
    bool signal, atlasGroup, scopeButtons, alignment, hideAtlas;
    QString overlayNote;  // empty: none shown
};

void PrintTo(const ScopeCase& c, std::ostream* out) { *out << c.name; }

const QString kManualNote =
    QStringLiteral("Для ручного сравнения включите нужные слои. Для привязки отметьте от трёх ориентиров в MPR.");
const QString kRegisteredNote = QStringLiteral("Совмещение по точкам. Геометрия МРТ сохранена.");

class ScopeParts : public LayerListTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(ScopeParts, AreTheScopesOwn) {
    const ScopeCase& c = GetParam();
    open({.ball = test::Ball::plain});
    editSettings(stage(), [&](FieldSettings& s) {
        s.scope = c.scope;
        s.visible = c.atlasShown ? FieldLayer::anatomicSet() : std::set<FieldLayer>{FieldLayer::signal()};
        if (c.registered) s.registration = MRIAtlasRegistration{};
    });
    FieldPanels panels = stage().panels();
    panels.atlasOpen = true;
    stage().setPanels(panels);
    settle();

    EXPECT_EQ(list().signalSection()->isVisible(), c.signal);
    EXPECT_EQ(atlas().isVisible(), c.atlasGroup);
    EXPECT_EQ(list().hideAtlasButton()->isVisible(), c.hideAtlas);
    if (c.atlasGroup) {
        EXPECT_EQ(atlas().allButton()->isVisible(), c.scopeButtons);
        EXPECT_EQ(atlas().spineButton()->isVisible(), c.scopeButtons);
        EXPECT_EQ(atlas().alignment()->isVisible(), c.alignment);
        EXPECT_EQ(atlas().resetButton()->isVisible(), c.alignment);
        EXPECT_EQ(atlas().overlayNote()->isVisible(), !c.overlayNote.isEmpty());
        if (!c.overlayNote.isEmpty()) EXPECT_EQ(atlas().overlayNote()->text(), c.overlayNote);
        EXPECT_TRUE(atlas().credit()->text().contains(QStringLiteral("BodyParts3D")));
        EXPECT_TRUE(atlas().credit()->text().contains(QStringLiteral("CC BY 4.0")));
    }
    look(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, ScopeParts,
    ::testing::Values(
        ScopeCase{"Atlas", FieldMode::atlas, true, false, false, true, true, false, false, {}},
        ScopeCase{"Study", FieldMode::study, false, false, true, false, false, false, false, {}},
        ScopeCase{"OverlayByHand", FieldMode::overlay, true, false, true, true, false, true, true, kManualNote},
        ScopeCase{"OverlayRegistered", FieldMode::overlay, true, true, true, true, false, false, true, kRegisteredNote},
        ScopeCase{"OverlayWithoutAtlasParts", FieldMode::overlay, false, false, true, true, false, false, false,
                  kManualNote}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerListTest, TheAtlasButtonsReplaceTheLayersAndThePoseSlidersWriteThePose) {
    open({.ball = test::Ball::plain});
    stage().chooseMode(FieldMode::atlas);
    editSettings(stage(), [](FieldSettings& s) { s.visible.insert(FieldLayer::signal()); });
    settle();
    // A part's row switches it like any other.
    press(atlas().rows()[0]);
    EXPECT_FALSE(stage().settings().visible.contains(atlas().rows()[0]->layer()));
    press(atlas().rows()[0]);
    EXPECT_TRUE(stage().settings().visible.contains(atlas().rows()[0]->layer()));
    press(atlas().spineButton());
    EXPECT_EQ(stage().settings().visible.size(), 5u);
    for (const FieldLayer& layer : stage().settings().visible) EXPECT_TRUE(layer.isAtlas());
    press(atlas().allButton());
    EXPECT_EQ(stage().settings().visible, FieldLayer::anatomicSet());

    // The group folds with the stage's state.
    press(atlas().group()->header());
    EXPECT_FALSE(stage().panels().atlasOpen);
    press(atlas().group()->header());
    EXPECT_TRUE(stage().panels().atlasOpen);

    editSettings(stage(), [](FieldSettings& s) { s.scope = FieldMode::overlay; });
    settle();
    ASSERT_TRUE(atlas().alignment()->isVisible());
    const std::vector<std::pair<QString, std::pair<double, double>>> ranges{
        {QStringLiteral("-70 мм"), {-70, 70}}, {QStringLiteral("-70 мм"), {-70, 70}},
        {QStringLiteral("-70 мм"), {-70, 70}}, {QStringLiteral("-90°"), {-90, 90}},
        {QStringLiteral("-90°"), {-90, 90}},   {QStringLiteral("-90°"), {-90, 90}},
        {QStringLiteral("0,6×"), {0.6, 1.4}}};
    QSignalSpy requests(&stage(), &FieldStage::settingsChanged);
    for (std::size_t index = 0; index < FieldAtlasGroup::kPoseSliders; ++index) {
        FieldSliderRow* row = atlas().poseRow(index);
        EXPECT_DOUBLE_EQ(row->minimum(), ranges[index].second.first);
        EXPECT_DOUBLE_EQ(row->maximum(), ranges[index].second.second);
        row->slider()->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_EQ(requests.count(), int(index) + 1) << "one request per slider action";
        settle();
        EXPECT_EQ(row->valueText(), ranges[index].first) << index;
    }
    const FieldPose& pose = stage().settings().pose;
    EXPECT_EQ(pose, (FieldPose{-70, -70, -70, -90, -90, -90, 0.6}));
    press(atlas().resetButton());
    EXPECT_TRUE(stage().settings().pose.isIdentity());
    EXPECT_EQ(atlas().poseRow(6)->valueText(), QStringLiteral("1×"));

    // A pose drag in progress survives the render of the request it made.
    ModelSlider* shift = atlas().poseRow(0)->slider();
    shift->setSliderDown(true);
    shift->triggerAction(QAbstractSlider::SliderToMaximum);
    const int held = shift->value();
    ASSERT_TRUE(render());
    EXPECT_EQ(atlas().poseRow(0)->slider(), shift);
    EXPECT_EQ(shift->value(), held);
    EXPECT_DOUBLE_EQ(stage().settings().pose.x, 70);
    shift->setSliderDown(false);

    // "Скрыть атлас" leaves the study layers.
    press(list().hideAtlasButton());
    EXPECT_EQ(stage().settings().scope, FieldMode::study);
    EXPECT_FALSE(stage().usingAtlas());
}

TEST_F(LayerListTest, TheThresholdCarriesTheUnitsAndWaitsForTheSurface) {
    for (const auto [ball, suffix] :
         {std::pair(test::Ball::plain, QStringLiteral(" у.е.")), std::pair(test::Ball::unitless, QString())}) {
        open({.ball = ball});
        FieldSliderRow* threshold = list().signalSection()->thresholdRow();
        ASSERT_TRUE(threshold->isVisible());
        EXPECT_EQ(threshold->valueText(), fieldSliderValue(stage().settings().level, suffix));
        EXPECT_TRUE(suffix.isEmpty() ? !threshold->valueText().contains(QLatin1Char(' '))
                                     : threshold->valueText().endsWith(suffix))
            << threshold->valueText().toStdString();
        EXPECT_DOUBLE_EQ(threshold->minimum(), std::round(stage().prep()->rangeLower * 100) / 100);
        EXPECT_TRUE(threshold->isEnabled());  // the ball's study shows its signal
        press(list().signalSection()->signalRow());
        EXPECT_FALSE(threshold->isEnabled());
        // It looks disabled: its title and value muted.
        for (const QLabel* label : threshold->findChildren<QLabel*>())
            EXPECT_EQ(label->palette().color(QPalette::WindowText), CorvasseTheme::muted())
                << label->text().toStdString();
    }

    // A drag in progress survives the list following other changes of the request.
    ModelSlider* slider = list().signalSection()->thresholdRow()->slider();
    press(list().signalSection()->signalRow());
    slider->setSliderDown(true);
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    const int held = slider->value();
    editSettings(stage(), [](FieldSettings& s) { s.level = s.level / 2; });
    settle();
    EXPECT_EQ(list().signalSection()->thresholdRow()->slider(), slider);
    EXPECT_EQ(slider->value(), held);
    slider->setSliderDown(false);
}

TEST_F(LayerListTest, TheContourSectionReadsTheMarkedContourOnItsSlice) {
    MRIContourStack stack;
    stack.contours = {test::drawnFinding({12, 12, 11}, 3), test::drawnFinding({12, 12, 12}, 4)};
    stack.center = {12, 12, 11.5};
    stack.radiusMM = 4;
    stack.spanMM = 1;
    stack.maxGapMM = 1;
    open({.ball = test::Ball::plain, .stack = stack});
    FieldContourSection& contours = *list().contourSection();
    EXPECT_EQ(contours.headline()->text(), QStringLiteral("Очаг · 2 срезов"));
    EXPECT_EQ(contours.span()->text(), QStringLiteral("Расстояние между крайними контурами · 1,0 мм"));
    EXPECT_TRUE(contours.legend()->text().startsWith(QStringLiteral("Шаг до 1,0 мм. Оранжевый — разметка врача.")));
    QComboBox& picker = *contours.contourPicker();
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("Срез 12"));
    EXPECT_EQ(picker.itemText(1), QStringLiteral("Срез 13"));
    const QString firstArea = QLocale().toString(stack.contours[0].area, 'f', 1);
    EXPECT_EQ(contours.readOut()->text(), QStringLiteral("Срез 12 · ") + firstArea + QStringLiteral(" мм²"));
    EXPECT_TRUE(contours.outlinesRow()->isVisible());
    look("contours");

    // The second contour: only the read-out and the targets move.
    const FieldSettings before = stage().settings();
    picker.setCurrentIndex(1);
    emit picker.activated(1);
    settle();
    EXPECT_EQ(stage().markedIndex(), 1);
    EXPECT_TRUE(contours.readOut()->text().startsWith(QStringLiteral("Срез 13 · ")));
    EXPECT_EQ(stage().settings(), before);
    press(contours.mprButton());
    ASSERT_TRUE(handedToMPR().has_value());
    EXPECT_EQ(*handedToMPR(), stack.contours[1].center);
    press(contours.sectionButton());
    EXPECT_EQ(stage().settings().finding, stack.contours[1]);

    stage().chooseMode(FieldMode::atlas);
    settle();
    EXPECT_FALSE(contours.outlinesRow()->isVisible());
    EXPECT_FALSE(contours.bridgeRow()->isVisible());
    EXPECT_TRUE(contours.contourPicker()->isVisible());
}

TEST_F(LayerListTest, AnInstalledMaskHasItsOwnRowsAndColoursUntilItIsUnloaded) {
    open();
    stage().install(slabMask(stage().inputs().volume, {12, 3, 7}));
    settle();
    EXPECT_EQ(labelsOf(mask().rows()), (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(mask().otherLabels(), nullptr);
    EXPECT_EQ(stage().selectedLabel(), 3);
    EXPECT_EQ(mask().statistics()->text(), QStringLiteral("288 вокс. · срезы 1–12"));
    // Each label its own hue.
    EXPECT_EQ(maskRow(7)->swatchColour(), QColor::fromHsvF(float((7 * 137) % 360) / 360, 0.63f, 0.95f).toRgb());
    EXPECT_TRUE(mask().unloadButton()->isVisible());
    EXPECT_FALSE(mask().credit()->isVisible());
    look("installed");

    press(mask().unloadButton());
    EXPECT_EQ(labelsOf(mask().rows()), (std::vector<int>{1, 201, 100, 2, 202}));
    EXPECT_EQ(stage().selectedLabel(), 201);
    EXPECT_FALSE(mask().unloadButton()->isVisible());
    EXPECT_TRUE(mask().credit()->isVisible());
}

TEST_F(LayerListTest, InThreeDTheSelectedLabelIsShownAlone) {
    open();
    press(mask().focusButton());
    EXPECT_EQ(stage().settings().scope, FieldMode::study);
    EXPECT_EQ(stage().settings().visible, (std::set<FieldLayer>{FieldLayer::mask(201)}));
}

TEST(FieldSliceNumber, CountsFromOneAndRoundsHalvesAwayFromZero) {
    const DICOMVolume& volume = test::ballField();
    for (const auto [z, slice] : {std::pair(11.0, 12), std::pair(12.0, 13), std::pair(11.5, 13), std::pair(11.49, 12),
                                  std::pair(0.0, 1), std::pair(-0.5, 0)})
        EXPECT_EQ(fieldSliceNumber(volume, {3, 4, z}), slice) << z;
}

}  // namespace
}  // namespace varnholt
