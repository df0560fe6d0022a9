#include "standin_approval.h"

namespace varnholt::standin {

namespace {

/// A label for each demo account on the approval page.
std::string accountLabel(std::string_view name) {
    if (name == "patient") return "Пациент";
    if (name == "doctor") return "Врач";
    if (name == "researcher") return "Исследователь";
    if (name == "doctor+researcher") return "Врач и исследователь";
    if (name == "patient+doctor") return "Пациент и врач";
    return "Без ролей";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string approvalPage(std::string_view pairID, const std::vector<StandInAccount>& accounts,
                         std::string_view approvedFor) {
    std::string content;
    if (!approvedFor.empty()) {
        content =
            "<p>Устройство подключено к аккаунту «" + accountLabel(approvedFor) + "». Вернитесь в приложение.</p>\n";
    } else {
        content = "<p>Приложение Ombrisk Lantrel просит доступ к вашему кабинету. Выберите аккаунт:</p>\n";
        for (const StandInAccount& account : accounts) {
            content += "<form method=\"post\" action=\"/account/connect/" + std::string(pairID) +
                       "/\"><input type=\"hidden\" name=\"account\" value=\"" + account.name +
                       "\"><button type=\"submit\">Подключить как: " + accountLabel(account.name) +
                       "</button></form>\n";
        }
    }
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head><meta charset=\"utf-8\"><title>Подключение устройства"
           "</title></head>\n<body>\n<h1>Подключение устройства</h1>\n" +
           content + "</body>\n</html>\n";
}

std::string formAccount(std::string_view body) {
    constexpr std::string_view key = "account=";
    const size_t start = body.find(key);
    if (start == std::string_view::npos || (start > 0 && body[start - 1] != '&')) return {};
    std::string_view raw = body.substr(start + key.size());
    raw = raw.substr(0, raw.find('&'));
    std::string name;
    for (size_t index = 0; index < raw.size(); ++index) {
        if (raw[index] == '+') {
            name += ' ';
        } else if (raw[index] == '%' && index + 2 < raw.size() && hexValue(raw[index + 1]) >= 0 &&
                   hexValue(raw[index + 2]) >= 0) {
            name += static_cast<char>(hexValue(raw[index + 1]) * 16 + hexValue(raw[index + 2]));
            index += 2;
        } else {
            name += raw[index];
        }
    }
    return name;
}

}  // namespace varnholt::standin
