/*
 * Maps each failure code to a fixed Russian sentence. SessionError calls it while constructing its
 * runtime_error base, so what() carries the sentence and failure() the code for callers that
 * branch on it.
 */
#include "cabinet/session_failure.h"

namespace varnholt {

const char* sessionFailureText(SessionFailure failure) {
    // Without a default label, compilers can warn when a new enumerator has no sentence here.
    switch (failure) {
        case SessionFailure::busy:
            return "Сначала завершите текущее подключение.";
        case SessionFailure::invalidRoute:
            return "Этот адрес недоступен для подключения к кабинету.";
        case SessionFailure::pairingExpired:
            return "Срок подтверждения истёк. Начните подключение заново.";
        case SessionFailure::sessionExpired:
            return "Сеанс кабинета завершён. Подключитесь заново.";
        case SessionFailure::accessDenied:
            return "Доступ отозван или материал недоступен. Проверьте согласие пациента и права в кабинете.";
        case SessionFailure::invalidResponse:
            return "Кабинет вернул неожиданный ответ. Данные не приняты.";
        case SessionFailure::unavailable:
            return "Не удалось связаться с кабинетом Ombrisk. Проверьте соединение.";
        case SessionFailure::tooLarge:
            return "Ответ кабинета превышает допустимый размер.";
        case SessionFailure::integrity:
            return "Файл изменился или получен не полностью. Обновите список материалов.";
        case SessionFailure::localStorage:
            return "Не удалось сохранить файл. Проверьте путь и свободное место.";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; it reads as
    // invalidResponse does.
    return "Кабинет вернул неожиданный ответ. Данные не приняты.";
}

}  // namespace varnholt
