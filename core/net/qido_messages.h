/*
 * Holds the fixed Russian sentences that the search code throws as DICOMError text. They are
 * string literals, valid for the whole run, so the search can keep a bare pointer to one and use
 * nullptr for "no failure". The sentence for other HTTP statuses is built in the search itself,
 * because it contains the number.
 */
#pragma once
// What a PACS search tells the user when it fails.
namespace varnholt::qido_message {

inline constexpr const char* kAddress =
    "Введите адрес DICOMweb без логина, пароля и параметров поиска. HTTP доступен только в локальной сети.";
inline constexpr const char* kDate = "Проверьте даты исследования. Укажите день, месяц и год в формате ДД.ММ.ГГГГ.";
inline constexpr const char* kDateOrder = "Дата начала позже даты окончания.";
inline constexpr const char* kUID = "Сервер вернул недопустимый идентификатор DICOM.";
inline constexpr const char* kUnreadableAddress = "Не удалось прочитать адрес DICOMweb.";
inline constexpr const char* kUnbuildableRequest = "Не удалось составить запрос DICOMweb.";
inline constexpr const char* kNoResponse = "Нет ответа DICOMweb.";
inline constexpr const char* kRedirect =
    "Введите прямой адрес DICOMweb. Поиск не пересылает сведения пациента по перенаправлениям.";
inline constexpr const char* kAuthorization = "Сервер требует авторизации. Вход в PACS в этом окне недоступен.";
inline constexpr const char* kOtherFormat =
    "Сервер вернул данные другого формата. Нужен адрес DICOMweb с поддержкой QIDO-RS.";
// Used both when the declared Content-Length exceeds the limit and when the bytes received do.
inline constexpr const char* kTooLarge = "Слишком большой список результатов. Уточните фильтры поиска.";
inline constexpr const char* kNotDICOMJSON = "Некорректный ответ DICOM JSON.";
inline constexpr const char* kForeignSeries =
    "Ответ содержит серию другого исследования. Проверьте выбранное исследование.";
// Also covers JSON that is nested too deeply or does not parse.
inline constexpr const char* kTransport =
    "Не удалось получить список из PACS. Проверьте адрес DICOMweb, доступ к сети и формат ответа.";

}  // namespace varnholt::qido_message
