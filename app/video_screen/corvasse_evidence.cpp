/*
 * Keeps the evidence texts in three constant in-memory tables and answers lookups by linear
 * search, handing out pointers into the tables or nullptr. A stage entry stores just the keys of
 * its guidelines and videos, so a reader first fetches the entry with byStage and then resolves
 * the keys through guideline and video. Nothing here checks that a key resolves; a mistyped one
 * shows up as a nullptr at the later lookup. The tables are function-local constants, so returned
 * pointers stay valid until static objects are destroyed at exit. The key listers walk the same
 * tables, so a new row is listed without further change.
 */
#include "video_screen/corvasse_evidence.h"

#include <algorithm>
#include <utility>

#include "video_screen/reference_cues.h"

namespace varnholt {

namespace {

// The addresses are the program's own stand-in pages for the guidelines and the article.
const QString kStandInPages = QStringLiteral("https://example.org/varnholt/");

// Appends the path with no separator, because the base already ends in a slash; a path must
// therefore not start with one. The bytes are read as Latin-1, so other characters would come out
// wrong. A fragment such as #page=12 is carried over unchanged.
QString standIn(const char* path) { return kStandInPages + QLatin1String(path); }

using Cue = CorvasseEvidence::Cue;

// Pairs a stage id with its entry. The rows below are filled by position: summary, question,
// guidance, ao, related, videos, cues. Since guidance, related and videos share one type, swapping
// two of them still compiles, and the mistake surfaces only when the keys are looked up or shown.
struct StageRow {
    // A view, not a copy. The table passes string literals, which live as long as the program; a
    // view of a temporary string would dangle once the row was built.
    std::string_view id;
    // The ao field inside is display text, not a number: optics holds "2, 5" and closure "7–8", so
    // it cannot be parsed as a single value. The related ids, such as G02 or M02, are keys of
    // neither table below, and guideline and video return nullptr for them.
    CorvasseEvidence evidence;
};

// Row order is the order stageKeys returns, so moving a row moves the stage in that list. Cue
// times are seconds into V03, which no stage names among its videos. They must rise within a stage
// but need not across stages: access has its cue at 217.19, while the next row, corridor, starts
// at 172.11.
const std::vector<StageRow>& stageTable() {
    // Built on the first call, and the language makes concurrent first callers wait for that
    // build. Being const, the vector never reallocates afterwards, which is what lets byStage hand
    // out addresses of its elements.
    static const std::vector<StageRow> table = {
        {"plan",
         {QStringLiteral("Сопоставьте жалобы, неврологический осмотр и МРТ. По пункту 1.3.8 NICE NG59 декомпрессию "
                         "при ишиасе рассматривают, когда боль или выпадение функции сохраняются после "
                         "неоперативного лечения, а снимки соответствуют клинике. WFNS отдельно разбирает "
                         "нарастающий неврологический дефицит и синдром конского хвоста."),
          QStringLiteral("Что подтверждает выбор этого уровня и стороны? Какие признаки потребовали бы отдельной "
                         "срочной оценки?"),
          {QStringLiteral("nice"), QStringLiteral("wf"), QStringLiteral("diagnosis"), QStringLiteral("ru")},
          QStringLiteral("1"),
          {QStringLiteral("G02"), QStringLiteral("G05")},
          {QStringLiteral("V01"), QStringLiteral("V02"), QStringLiteral("V12")},
          {{77.9, QStringLiteral("Клиническая картина из публикации")},
           {89.57, QStringLiteral("Описание МРТ L5–S1")},
           {98.39, QStringLiteral("Обоснование и альтернативы")}}}},
        {"level",
         {QStringLiteral("ВОЗ предусматривает командную проверку пациента, вмешательства и стороны. При операциях "
                         "на позвоночнике к ней добавляются сверка нумерации позвонков и подтверждение уровня. Для "
                         "учебного исследования SPIDER 29 абсолютная нумерация не подтверждена."),
          QStringLiteral("Какие данные могут изменить нумерацию уровней? Где в сценарии не хватает "
                         "интраоперационной проверки уровня?"),
          {QStringLiteral("who"), QStringLiteral("diagnosis")},
          QStringLiteral("4"),
          {QStringLiteral("A01"), QStringLiteral("A07")},
          {QStringLiteral("V08"), QStringLiteral("V13")},
          {{161.16, QStringLiteral("Разбор оснащения и локализации уровня")},
           {212.28, QStringLiteral("Контроль уровня в обзоре этапов")}}}},
        {"access",
         {QStringLiteral("Сверьте контрольную паузу команды перед разрезом по перечню ВОЗ. Раздел 5 AO описывает "
                         "обзор поля при тубулярном доступе. Модель меняет показанный слой, но не воспроизводит "
                         "реакцию тканей."),
          QStringLiteral("Какие подтверждения должны прозвучать до начала этапа?"),
          {QStringLiteral("who"), QStringLiteral("wf")},
          QStringLiteral("5"),
          {QStringLiteral("M02")},
          {QStringLiteral("V01"), QStringLiteral("V02")},
          {{217.19, QStringLiteral("Упоминание разреза в обзоре этапов")}}}},
        {"corridor",
         {QStringLiteral("WFNS указывает на недостаточность доказательств в пользу какой-либо одной малоинвазивной "
                         "техники. Сравнивайте обзор при тубулярном и эндоскопическом доступе. Давление "
                         "ретрактора модель не рассчитывает."),
          QStringLiteral("Какие ориентиры видны в выбранном доступе, а какие скрыты?"),
          {QStringLiteral("wf")},
          QStringLiteral("5"),
          {QStringLiteral("M02")},
          {QStringLiteral("V06"), QStringLiteral("V09"), QStringLiteral("V11")},
          {{172.11, QStringLiteral("Система тубулярного доступа в описанном случае")},
           {224.19, QStringLiteral("Проверка положения ретрактора")}}}},
        {"optics",
         {QStringLiteral("Вопрос об оборудовании входит в проверку ВОЗ. Разделы 2 и 5 AO описывают оснащение и "
                         "обзор поля. В публикации к V03 микроскоп и ультразвук решают разные задачи."),
          QStringLiteral("Отличите увеличение уже видимого поля от получения изображения другой модальностью."),
          {QStringLiteral("who")},
          QStringLiteral("2, 5"),
          {QStringLiteral("T10"), QStringLiteral("T11")},
          {QStringLiteral("V10")},
          {{180.45, QStringLiteral("Перечень оборудования")},
           {228.81, QStringLiteral("Переход к операционному микроскопу")}}}},
        {"bone",
         {QStringLiteral("Различайте изолированную грыжу и поясничный стеноз. Рекомендации WFNS по стенозу "
                         "рассматривают декомпрессию и стабилизацию отдельно. Костная мишень тренажёра не задаёт "
                         "объём резекции."),
          QStringLiteral("Какие признаки нестабильности требуют отдельного обсуждения с преподавателем?"),
          {QStringLiteral("stenosis"), QStringLiteral("wf")},
          QStringLiteral("6"),
          {QStringLiteral("G03"), QStringLiteral("M03")},
          {QStringLiteral("V05"), QStringLiteral("V13")},
          {{269.75, QStringLiteral("Описание поля под микроскопом")},
           {273.92, QStringLiteral("Костный этап в публикации")}}}},
        {"ligament",
         {QStringLiteral("Для связи между анатомией и тубулярным доступом используйте раздел 6 AO. Отличайте "
                         "описанную технику от рекомендаций WFNS о выборе метода. Сигнал МРТ при выбранном пороге "
                         "не определяет жёлтую связку."),
          QStringLiteral("На каком изображении можно обосновать идентификацию слоя?"),
          {QStringLiteral("wf"), QStringLiteral("diagnosis")},
          QStringLiteral("6"),
          {QStringLiteral("A02"), QStringLiteral("T12")},
          {QStringLiteral("V05"), QStringLiteral("V10")},
          {{277.91, QStringLiteral("Упоминание жёлтой связки")},
           {322.18, QStringLiteral("Сагиттальный ультразвуковой обзор после связочного этапа")}}}},
        {"root",
         {QStringLiteral("В учебном случае указан проходящий корешок S1. Сопоставьте клинические признаки с "
                         "локализацией на МРТ. Авторы V03 говорят о проходящем корешке, а V04 посвящено другой "
                         "локализации, поэтому выводы одного случая на другой не переносятся."),
          QStringLiteral("Отличите проходящий корешок от выходящего и объясните ограничения имеющейся разметки."),
          {QStringLiteral("diagnosis"), QStringLiteral("nice")},
          QStringLiteral("6"),
          {QStringLiteral("A06"), QStringLiteral("A01")},
          {QStringLiteral("V04"), QStringLiteral("V13")},
          {{286.96, QStringLiteral("Проходящий корешок и дуральный мешок")},
           {332.27, QStringLiteral("Описание компрессии корешка по УЗИ")}}}},
        {"fragment",
         {QStringLiteral("WFNS рассматривает объём удаления дискового материала и показания к стабилизации при "
                         "первичной грыже. Рецидиву посвящена отдельная публикация. Индивидуальный объём операции "
                         "тренажёр не задаёт."),
          QStringLiteral("Какие данные нужны, чтобы отличить первичный случай от рецидива?"),
          {QStringLiteral("wf"), QStringLiteral("recurrence")},
          QStringLiteral("6"),
          {QStringLiteral("G02")},
          {QStringLiteral("V06"), QStringLiteral("V07"), QStringLiteral("V11")},
          {{346.73, QStringLiteral("Описание дискового материала")},
           {354.28, QStringLiteral("Фрагменты диска в публикации")}}}},
        {"inspect",
         {QStringLiteral("В V03 послеоперационная МРТ показала небольшой бессимптомный остаточный фрагмент. Авторы "
                         "сопоставили его с данными ультразвука уже после операции. Остаточный фрагмент и "
                         "клинический рецидив обсуждайте отдельно."),
          QStringLiteral("Почему исчезновение объекта в тренажёре не подтверждает клинический результат?"),
          {QStringLiteral("recurrence"), QStringLiteral("diagnosis")},
          QStringLiteral("6"),
          {QStringLiteral("A03")},
          {QStringLiteral("V07"), QStringLiteral("V08")},
          {{363.18, QStringLiteral("Первичная оценка после удаления фрагментов")},
           {378.03, QStringLiteral("Повторная ультразвуковая оценка")},
           {441.42, QStringLiteral("Послеоперационная МРТ")},
           {448.89, QStringLiteral("Остаточный фрагмент и ретроспективный разбор")}}}},
        {"field",
         {QStringLiteral("Сопоставьте обсуждение рисков кровопотери и обзор поля с проверками ВОЗ и разделом 7 AO. "
                         "В V03 разобраны риски и акустическая тень. Эпизода остановки активного кровотечения в "
                         "расшифровке нет."),
          QStringLiteral("Что мешает оценить видимость структур и как передать эту неопределённость "
                         "операционной бригаде?"),
          {QStringLiteral("who")},
          QStringLiteral("7"),
          {QStringLiteral("A02"), QStringLiteral("A04")},
          {QStringLiteral("V10")},
          {{134.06, QStringLiteral("Перечень рисков до вмешательства")},
           {510.91, QStringLiteral("Акустическая тень и ограничения УЗИ")}}}},
        {"closure",
         {QStringLiteral("ВОЗ включает заключительную сверку процедуры, материалов и оборудования и обсуждение "
                         "послеоперационного ведения. Разделы 7–8 AO описывают завершение вмешательства и "
                         "наблюдение. Физическое ушивание в эту версию не входит."),
          QStringLiteral("Что операционная бригада передаёт следующей смене? Какие данные об исходе пока "
                         "неизвестны?"),
          {QStringLiteral("who"), QStringLiteral("recurrence")},
          QStringLiteral("7–8"),
          {QStringLiteral("A03")},
          {QStringLiteral("V12")},
          {{422.7, QStringLiteral("Переносимость вмешательства и исход")},
           {430.56, QStringLiteral("Состояние при выписке. Ушивание в расшифровке не описано")}}}},
    };
    return table;
}

// A vector of pairs keeps the rows as written, so guidelineKeys starts with nice and ends with ru
// instead of sorting them. Uniqueness of keys is not enforced: with a repeated key the search
// stops at the earlier row and the later one is never reached. A key added to a stage's guidance
// needs a row here to resolve.
const std::vector<std::pair<QString, CorvasseEvidence::Source>>& guidelineTable() {
    // standIn reads the base string while this table is being built. The first call therefore has
    // to come after the file's namespace-level strings are initialised; a call made from another
    // file's static initialiser could come too early.
    static const std::vector<std::pair<QString, CorvasseEvidence::Source>> table = {
        {QStringLiteral("nice"),
         {QStringLiteral("NICE NG59 · ишиас и боль в пояснице"),
          QStringLiteral("Пункт 1.3.8 редакции 2016 года. Руководство обновлено 11.12.2020. Относится к пациентам "
                         "старше 16 лет."),
          standIn("guidelines/nice-ng59.pdf#page=12")}},
        {QStringLiteral("wf"),
         {QStringLiteral("WFNS · хирургия первичной грыжи диска"),
          QStringLiteral("Консенсус 2024 года о показаниях и выборе техники. Идентификатор PubMed в учебной "
                         "карточке не указан."),
          standIn("guidelines/wfns-primary-herniation")}},
        {QStringLiteral("diagnosis"),
         {QStringLiteral("WFNS · клиническая и лучевая диагностика"),
          QStringLiteral("Консенсус 2024 года. Сопоставление МРТ с клиническими данными."),
          standIn("guidelines/wfns-diagnosis")}},
        {QStringLiteral("recurrence"),
         {QStringLiteral("WFNS · предупреждение и лечение рецидива"),
          QStringLiteral("Консенсус 2024 года, идентификатор PubMed в учебной карточке не указан. Рецидив грыжи "
                         "после операции."),
          standIn("guidelines/wfns-recurrence")}},
        {QStringLiteral("stenosis"),
         {QStringLiteral("WFNS · поясничный стеноз"),
          QStringLiteral("Страница рекомендаций комитета; дата последнего пересмотра неизвестна. Для обсуждения "
                         "стеноза и стабилизации."),
          standIn("guidelines/wfns-lumbar-stenosis")}},
        {QStringLiteral("who"),
         {QStringLiteral("ВОЗ · хирургическая безопасность"),
          QStringLiteral("Русская версия чек-листа, редакция 01.2009. Общие проверки команды; техника операций на "
                         "позвоночнике не описана."),
          standIn("guidelines/who-surgical-safety-checklist.pdf")}},
        {QStringLiteral("ru"),
         {QStringLiteral("Минздрав России · дискогенная пояснично-крестцовая радикулопатия"),
          QStringLiteral("КР 777_1. Пересмотр был запланирован не позднее 2025 года. Статус действующей редакции не "
                         "подтверждён."),
          standIn("guidelines/minzdrav-kr-777-1")}},
    };
    return table;
}

// Shared by V10 and V11. V01, V12 and V13 spell out a similar sentence inside their own notes, so
// an edit here does not reach them.
const QString kUnopenedYouTube = QStringLiteral("Название из каталога. Страница YouTube при проверке не открылась.");

// Holds V01 to V13 without a gap. V03 has a row although no stage lists it as a further video, so
// looking up the reference recording succeeds too. Unlike a guideline, a video entry carries no
// address, just a title and a note.
const std::vector<std::pair<QString, CorvasseEvidence::Video>>& videoTable() {
    // The rows copy kUnopenedYouTube during this one-time build, so the first call depends on that
    // string being initialised already, just as the guideline table depends on its base string.
    static const std::vector<std::pair<QString, CorvasseEvidence::Video>> table = {
        {QStringLiteral("V01"),
         {QStringLiteral("М. Ковальски · микродискэктомия L5–S1"),
          QStringLiteral("Метаданные каталога. Страница YouTube при проверке не открылась.")}},
        {QStringLiteral("V02"),
         {QStringLiteral("AAOS · малоинвазивная поясничная микродискэктомия"),
          QStringLiteral("Проверена карточка AAOS. Для просмотра может потребоваться вход в учётную запись.")}},
        {QStringLiteral("V03"),
         {QStringLiteral("УЗИ при тубулярной микродискэктомии L5–S1"),
          QStringLiteral("Публикация 2024 года и субтитры издателя. Один клинический случай; покадровой клинической "
                         "разметки нет.")}},
        {QStringLiteral("V04"),
         {QStringLiteral("Таннер и соавт. · эндоскопический доступ L5–S1"),
          QStringLiteral("Дополнение к A06, отдельный случай с выходящим корешком. Прямая ссылка издателя не "
                         "открылась.")}},
        {QStringLiteral("V05"),
         {QStringLiteral("EndoSpine · эндоскопическая дискэктомия и стеноз"),
          QStringLiteral("Описание каталога. Страница YouTube не открылась, полнота записи не подтверждена.")}},
        {QStringLiteral("V06"),
         {QStringLiteral("Arthrex · интерламинарная эндоскопия L5–S1"),
          QStringLiteral("Карточка производителя. В описании указан левосторонний случай.")}},
        {QStringLiteral("V07"),
         {QStringLiteral("Open Operating Theatre · рецидив грыжи L5–S1"),
          QStringLiteral("Подтверждена карточка повторного вмешательства. Издатель просит войти или оформить "
                         "подписку.")}},
        {QStringLiteral("V08"),
         {QStringLiteral("Orthobullets · микродискэктомия на двух уровнях"),
          QStringLiteral("Название из каталога. Сайт перенаправляет на вход в учётную запись.")}},
        {QStringLiteral("V09"),
         {QStringLiteral("VuMedi · интерламинарная эндоскопия L5–S1"),
          QStringLiteral("Карточка доступна. Для просмотра предлагается войти в учётную запись.")}},
        {QStringLiteral("V10"), {QStringLiteral("Обзор инструментария спинального хирурга"), kUnopenedYouTube}},
        {QStringLiteral("V11"), {QStringLiteral("Д. Ренар · интерламинарная эндоскопия L5–S1"), kUnopenedYouTube}},
        {QStringLiteral("V12"),
         {QStringLiteral("EUROSPINE · вебинар о курсе эндоскопии"),
          QStringLiteral("Организационный вебинар по каталогу. Страница YouTube при проверке не открылась.")}},
        {QStringLiteral("V13"),
         {QStringLiteral("CNS · грудопоясничная анатомия"),
          QStringLiteral("Анатомическая лекция по каталогу. Страница YouTube при проверке не открылась.")}},
    };
    return table;
}

// Serves the two tables made of pairs; StageRow has named fields instead of first and second, so
// byStage runs its own search. The return type is deduced as a pointer to the table's value type,
// Source or Video. The pointer refers into the table passed in, so that table must outlive it: a
// temporary would leave it dangling.
template <typename Table>
const auto* findIn(const Table& table, const QString& key) {
    // Compares exactly and case-sensitively from the top. "who" is met at the sixth guideline row,
    // whereas "WHO" runs through to the end.
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& row) { return row.first == key; });
    // The end iterator must be ruled out before it is dereferenced. The address taken is that of
    // the pair's second member in place, so no strings are copied.
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

// Formatting is left to cueTimestamp. In the form the header gives, 441.42 reads 07:21.420: seven
// minutes take 420 seconds and 21.42 remain.
QString EvidenceCue::time() const { return cueTimestamp(seconds); }

// Compares the characters of the two views, so the caller's text needs no terminating zero and
// need not outlive the call. "root" matches the eighth row, "Root" matches none. Callers have to
// handle nullptr; the evidence sheet does so by showing a placeholder instead of the column.
const CorvasseEvidence* CorvasseEvidence::byStage(std::string_view stageID) {
    const auto& table = stageTable();
    const auto found = std::find_if(table.begin(), table.end(), [&](const StageRow& row) { return row.id == stageID; });
    // Points at the entry inside the row, so the caller gets the texts without the id and must
    // keep the id itself if it needs it later.
    return found == table.end() ? nullptr : &found->evidence;
}

// Resolves one element of a stage's guidance list. For level, the keys who and diagnosis give the
// sixth and the third row, so the display order comes from the stage's list and not from this
// table.
const CorvasseEvidence::Source* CorvasseEvidence::guideline(const QString& key) {
    return findIn(guidelineTable(), key);
}

// Expects a video id such as V05. Library ids from a stage's related list, such as A01 or T10,
// have no row and give nullptr.
const CorvasseEvidence::Video* CorvasseEvidence::video(const QString& id) { return findIn(videoTable(), id); }

// The returned views point at the table's literals and not into the vector, so they stay valid
// after the vector is gone. Any of them passed to byStage finds its row.
std::vector<std::string_view> CorvasseEvidence::stageKeys() {
    std::vector<std::string_view> keys;
    for (const StageRow& row : stageTable()) keys.push_back(row.id);
    return keys;
}

// Returns copies, so a caller may reorder or edit the result without touching the table. QString
// shares its characters until one side changes, which keeps the copies cheap.
std::vector<QString> CorvasseEvidence::guidelineKeys() {
    std::vector<QString> keys;
    for (const auto& row : guidelineTable()) keys.push_back(row.first);
    return keys;
}

// The list comes from the video table and not from the stages, so it includes V03, which a list
// gathered from the stages' videos would miss.
std::vector<QString> CorvasseEvidence::videoKeys() {
    std::vector<QString> keys;
    for (const auto& row : videoTable()) keys.push_back(row.first);
    return keys;
}

}  // namespace varnholt
