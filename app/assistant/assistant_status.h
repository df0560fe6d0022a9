/*
 * Null-terminated UTF-16 texts that the assistant turns into a QString with QString::fromUtf16 and
 * shows one at a time through its status property, a new line replacing the one before.
 */
#pragma once
// The assistant's status lines, as the doctor reads them.
namespace varnholt::assistant_status {

inline constexpr char16_t kNotChecked[] = u"Подключение к модели не проверено";
// Also the outcome when no URL can be made from the endpoint, when the reply's status is not 200,
// or when the model list cannot be read.
inline constexpr char16_t kUnavailable[] = u"Сервис модели недоступен. Проверьте адрес и доступ к Mac Vozuvu.";
inline constexpr char16_t kModelMissing[] = u"Сервис доступен; выбранный идентификатор модели не найден.";
inline constexpr char16_t kModelFound[] =
    u"Модель найдена в сервисе. Клиническая квалификация отдельно не подтверждена.";
// send() puts the question into the chat before the exchange starts, so it is still there when no
// answer comes.
inline constexpr char16_t kNoAnswer[] =
    u"Ответ не получен. Сообщение сохранено в текущем чате; фиктивный ответ не создаётся.";
inline constexpr char16_t kAnswered[] = u"Ответ получен от выбранного сервиса модели";

inline constexpr char16_t kNoSpeechPermission[] = u"Нет разрешения на распознавание речи";
inline constexpr char16_t kNoMicrophonePermission[] = u"Нет разрешения на микрофон";
inline constexpr char16_t kNoLocalRecognition[] =
    u"Локальное распознавание русского языка на этом устройстве недоступно. Облачная отправка не включена.";
// For an input format without channels or sample rate; kMicrophoneFailed is for a usable format
// whose start() returned false.
inline constexpr char16_t kNoMicrophone[] = u"Микрофон недоступен";
inline constexpr char16_t kMicrophoneFailed[] = u"Не удалось запустить микрофон";
inline constexpr char16_t kDictating[] = u"Идёт локальная диктовка. Проверьте текст перед отправкой.";

inline constexpr char16_t kFeedbackQueued[] =
    u"Комментарий сохранён в очередь экспертного разбора. Изменение весов ещё не выполнялось.";
inline constexpr char16_t kFeedbackNotExported[] = u"Очередь комментариев не выгружена.";
inline constexpr char16_t kFeedbackExported[] = u"Очередь комментариев выгружена.";

}  // namespace varnholt::assistant_status
