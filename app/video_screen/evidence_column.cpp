/*
 * Builds the widget tree that explains one training stage, from its title and question down to
 * further videos. makeEvidenceColumn creates a fresh content widget and passes its single vertical
 * layout to the section helpers, which append their blocks in reading order. Rows for library
 * cards go through makeCatalogLink, which looks the card up by id and falls back to a plain notice
 * when no usable address is found. No state is kept between calls, so a changed stage or catalogue
 * shows only once a new column is built. Clicks on a moment leave through the caller's openCue.
 */
#include "video_screen/evidence_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "simulator/training_stage.h"
#include "theme/corvasse_theme.h"
#include "theme/rounded_panel.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/catalogue_address.h"
#include "video_screen/evidence_cue_button.h"
#include "video_screen/evidence_link.h"
#include "video_screen/reference_publication.h"

namespace varnholt {

namespace {

constexpr int kColumnSpacing = 15;
constexpr int kColumnPadding = 20;
constexpr int kQuestionPadding = 12;
constexpr qreal kQuestionRadius = 10;
constexpr qreal kQuestionOpacity = 0.09;

// The length is passed with the pointer because a string_view need not end in a null byte.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

QString text(const std::string& value) { return QString::fromStdString(value); }

/// A column of `spacing` appended to `into`.
QVBoxLayout* column(int spacing, QVBoxLayout* into) {
    // addLayout below makes `into` the owner of this layout, so callers use the returned pointer
    // only to fill the block and must not delete it.
    auto* block = new QVBoxLayout;
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(spacing);
    into->addLayout(block);
    return block;
}

SymbolLabel* heading(const QString& symbol, const QString& title, QWidget* parent) {
    return new SymbolLabel(symbol, title, themeFont(TextStyle::headline), CorvasseTheme::text(), parent);
}

QLabel* note(const QString& value, QWidget* parent) {
    return makeWrappedLabel(value, themeFont(TextStyle::caption), CorvasseTheme::muted(), parent);
}

/// The card's address when it is an https address.
std::optional<QUrl> httpsAddress(const SourceRecord* card) {
    // The scheme as written: QUrl gives it in lower case whatever the card says.
    if (!card || !card->url.starts_with("https:")) return std::nullopt;
    return catalogueAddress(card->url);
}

void addHeader(QVBoxLayout* into, const TrainingStage& stage, const CorvasseEvidence& evidence, QWidget* parent) {
    QVBoxLayout* block = column(10, into);
    auto* titleRow = new QHBoxLayout;
    QLabel* title =
        makeWrappedLabel(text(stage.title), themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), parent);
    // The stretch gives the title the spare width, so a long title wraps while the instrument
    // stays at the right edge.
    titleRow->addWidget(title, 1);
    // The function is called with its namespace because the local label `title` hides it here.
    titleRow->addWidget(new SymbolLabel(text(icon(stage.tool)), text(varnholt::title(stage.tool)),
                                        themeFont(TextStyle::callout), CorvasseTheme::mint(), parent));
    block->addLayout(titleRow);
    block->addWidget(makeWrappedLabel(evidence.summary, themeFont(TextStyle::body), CorvasseTheme::text(), parent));
    QColor ground = CorvasseTheme::systemMint();
    ground.setAlphaF(kQuestionOpacity);
    auto* panel = new RoundedPanel(ground, kQuestionRadius, parent);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(kQuestionPadding, kQuestionPadding, kQuestionPadding, kQuestionPadding);
    auto* question = new SymbolLabel(QStringLiteral("person.2"), evidence.question,
                                     themeFont(TextStyle::callout, QFont::Medium), CorvasseTheme::text(), panel);
    question->setWordWrap(true);
    panelRow->addWidget(question);
    block->addWidget(panel);
}

// Adds the V03 link, one button for each cue of the stage in the order of evidence.cues, the note
// on timing and, where there is one, the article link. A stage without cues still gets the
// heading, link and note.
void addVideoBlock(QVBoxLayout* into, const CorvasseEvidence& evidence, const std::vector<SourceRecord>& sources,
                   const std::function<void(const CorvasseEvidence::Cue&)>& openCue, QWidget* parent) {
    QVBoxLayout* block = column(9, into);
    block->addWidget(heading(QStringLiteral("film"), QStringLiteral("Фрагменты V03"), parent));
    block->addWidget(makeCatalogLink(QStringLiteral("V03"), std::nullopt, sources, parent));
    // Playing needs only the V03 card itself, whatever its address, whereas the link row above
    // also needs an https address. Without the card the buttons stay visible but disabled, so the
    // times and titles can still be read.
    const bool playable = findSourceRecord(sources, QStringLiteral("V03")) != nullptr;
    for (const CorvasseEvidence::Cue& cue : evidence.cues) {
        auto* button = new EvidenceCueButton(cue, parent);
        button->setEnabled(playable);
        // Both openCue and cue are copied into the lambda, since the references passed to this
        // function may be gone by the time of a click. With `parent` as context, the connection
        // ends when the content widget is destroyed.
        QObject::connect(button, &QAbstractButton::clicked, parent, [openCue, cue] { openCue(cue); });
        block->addWidget(button);
    }
    block->addWidget(note(QStringLiteral("Время начала реплики по субтитрам издателя. Показанное действие может "
                                         "начинаться в другой момент. Для просмотра нужен интернет."),
                          parent));
    const QUrl article = ReferencePublication::articlePage();
    // An invalid article address leaves the link out altogether, unlike a library card, which
    // leaves a notice in its place.
    if (article.isValid()) {
        block->addWidget(new EvidenceLink(QStringLiteral("Статья и расшифровка"), QStringLiteral("doc.text"), article,
                                          themeFont(TextStyle::callout), parent),
                         0, Qt::AlignLeft);
    }
}

void addArticles(QVBoxLayout* into, const CorvasseEvidence& evidence, const std::vector<SourceRecord>& sources,
                 QWidget* parent) {
    QVBoxLayout* block = column(10, into);
    block->addWidget(heading(QStringLiteral("checklist"), QStringLiteral("Рекомендации и безопасность"), parent));
    for (const QString& key : evidence.guidance) {
        // A key without a guideline, or a guideline whose address is empty or fails strict
        // parsing, is skipped without a trace in the column. The entry widget is created only
        // after these checks, so a skipped key leaves no empty gap.
        const CorvasseEvidence::Source* guideline = CorvasseEvidence::guideline(key);
        if (!guideline) continue;
        const QUrl url(guideline->url, QUrl::StrictMode);
        if (guideline->url.isEmpty() || !url.isValid()) continue;
        // The link and its scope share a widget of their own, which keeps them 3 pixels apart
        // while separate guidelines stand 10 apart.
        auto* entry = new QWidget(parent);
        auto* entryStack = new QVBoxLayout(entry);
        entryStack->setContentsMargins(0, 0, 0, 0);
        entryStack->setSpacing(3);
        entryStack->addWidget(new EvidenceLink(guideline->title, QStringLiteral("arrow.up.right.square"), url,
                                               themeFont(TextStyle::callout), entry));
        // The scope of the guideline under the key "ru" is set in orange to stand out from the
        // muted scopes of the others.
        const bool national = key == QLatin1String("ru");
        entryStack->addWidget(makeWrappedLabel(guideline->scope, themeFont(TextStyle::caption),
                                               national ? CorvasseTheme::orange() : CorvasseTheme::muted(), entry));
        block->addWidget(entry);
    }
    block->addWidget(
        heading(QStringLiteral("book"), QStringLiteral("Технический справочник и материалы библиотеки"), parent));
    // The explicit subtitle replaces the card's own description and also suppresses its access
    // line; see makeCatalogLink.
    block->addWidget(makeCatalogLink(QStringLiteral("M01"),
                                     QStringLiteral("Разделы AO · ") + evidence.ao +
                                         QStringLiteral(". Учебное описание техники. Дата редакции не указана."),
                                     sources, parent));
    for (const QString& id : evidence.related) block->addWidget(makeCatalogLink(id, std::nullopt, sources, parent));
}

}  // namespace

// The result points into `sources`, so it is valid only until that vector is changed or destroyed.
// Ids are compared byte for byte: "v03" does not find "V03".
const SourceRecord* findSourceRecord(const std::vector<SourceRecord>& sources, const QString& id) {
    const std::string key = id.toStdString();
    const auto found =
        std::find_if(sources.begin(), sources.end(), [&](const SourceRecord& record) { return record.id == key; });
    return found == sources.end() ? nullptr : &*found;
}

// The title comes from the video entry for `id` if there is one, else from the card. The caption
// is chosen in the order subtitle, video note, card use. For example, a card with neither subtitle
// nor video entry shows its own title, its use and below that its access text.
QWidget* makeCatalogLink(const QString& id, const std::optional<QString>& subtitle,
                         const std::vector<SourceRecord>& sources, QWidget* parent) {
    const SourceRecord* card = findSourceRecord(sources, id);
    const auto address = httpsAddress(card);
    // httpsAddress gives nothing for a null card, so this one test covers both a missing card and
    // an unusable address. Past this block `card` can be dereferenced.
    if (!address) {
        auto* missing =
            new SymbolLabel(QStringLiteral("link.badge.plus"), id + QStringLiteral(" · нет ссылки в библиотеке"),
                            themeFont(TextStyle::body), CorvasseTheme::muted(), parent);
        missing->setWordWrap(true);
        return missing;
    }
    const CorvasseEvidence::Video* video = CorvasseEvidence::video(id);
    auto* row = new QWidget(parent);
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(new EvidenceLink(id + QStringLiteral(" · ") + (video ? video->title : text(card->title)),
                                      video ? QStringLiteral("arrow.up.right.video") : QStringLiteral("doc.text"),
                                      *address, themeFont(TextStyle::body), row));
    stack->addWidget(note(subtitle ? *subtitle : video ? video->note : text(card->use), row));
    // The access text belongs to the card's own description, so it is left out when a subtitle or
    // a video note has taken that description's place.
    if (!subtitle && !video) {
        stack->addWidget(
            makeWrappedLabel(text(card->access), themeFont(TextStyle::caption2), CorvasseTheme::muted(), row));
    }
    return row;
}

// The returned widget is a child of `parent` and owns everything built here, so deleting it
// removes the whole column with its connections. `sources`, `stage` and `evidence` are read during
// the call only.
QWidget* makeEvidenceColumn(const TrainingStage& stage, const CorvasseEvidence& evidence,
                            const std::vector<SourceRecord>& sources,
                            const std::function<void(const CorvasseEvidence::Cue&)>& openCue, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(kColumnPadding, kColumnPadding, kColumnPadding, kColumnPadding);
    stack->setSpacing(kColumnSpacing);
    addHeader(stack, stage, evidence, content);
    stack->addWidget(makeDivider(CorvasseTheme::line(), content));
    addVideoBlock(stack, evidence, sources, openCue, content);
    stack->addWidget(makeDivider(CorvasseTheme::line(), content));
    addArticles(stack, evidence, sources, content);
    stack->addWidget(makeDivider(CorvasseTheme::line(), content));
    stack->addWidget(
        heading(QStringLiteral("rectangle.stack.badge.play"), QStringLiteral("Другие видео по теме"), content));
    stack->addWidget(note(QStringLiteral("Тематическая подборка по описаниям. Совпадение конкретного фрагмента с "
                                         "этапом не проверено."),
                          content));
    for (const QString& id : evidence.videos) stack->addWidget(makeCatalogLink(id, std::nullopt, sources, content));
    // The stretch takes up the height left over when the content is shorter than its view, so the
    // sections stay together at the top.
    stack->addStretch(1);
    return content;
}

}  // namespace varnholt
