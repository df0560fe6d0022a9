#include "cabinet/cabinet_failure.h"

namespace varnholt {

const char* cabinetFailureText(CabinetFailure failure) {
    switch (failure) {
        case CabinetFailure::busy:
            return "Сначала завершите текущее подключение.";
        case CabinetFailure::invalidRoute:
            return "Этот адрес недоступен для подключения к кабинету.";
        case CabinetFailure::pairingExpired:
            return "Срок подтверждения истёк. Начните подключение заново.";
        case CabinetFailure::sessionExpired:
            return "Сеанс кабинета завершён. Подключитесь заново.";
        case CabinetFailure::accessDenied:
            return "Доступ отозван или материал недоступен. Проверьте согласие пациента и права в кабинете.";
        case CabinetFailure::invalidResponse:
            return "Кабинет вернул неожиданный ответ. Данные не приняты.";
        case CabinetFailure::unavailable:
            return "Не удалось связаться с кабинетом Ombrisk. Проверьте соединение.";
        case CabinetFailure::tooLarge:
            return "Ответ кабинета превышает допустимый размер.";
        case CabinetFailure::integrity:
            return "Файл изменился или получен не полностью. Обновите список материалов.";
        case CabinetFailure::localStorage:
            return "Не удалось сохранить файл. Проверьте путь и свободное место.";
    }
    return "Кабинет вернул неожиданный ответ. Данные не приняты.";
}

}  // namespace varnholt
