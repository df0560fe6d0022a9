/*
 * Builds the page on which a person approves a pairing for one of the demo accounts, and reads the
 * choice back. approvalPage writes a form per account with the account's name in a hidden field,
 * and formAccount takes that same field out of the posted body, so both must agree on the field
 * name.
 */
#include "standin_approval.h"

#include "standin_query.h"

namespace varnholt::standin {

namespace {

/// A label for each demo account on the approval page.
std::string accountLabel(std::string_view name) {
    if (name == "patient") return "Пациент";
    if (name == "doctor") return "Врач";
    if (name == "researcher") return "Исследователь";
    if (name == "doctor+researcher") return "Врач и исследователь";
    if (name == "patient+doctor") return "Пациент и врач";
    // Reached by each name not listed above, so an account added without a line here shows this
    // label.
    return "Без ролей";
}

}  // namespace

std::string approvalPage(std::string_view pairID, const std::vector<StandInAccount>& accounts,
                         std::string_view approvedFor) {
    std::string content;
    // An empty approvedFor means the pair still waits, so the choice is offered; otherwise the
    // page only confirms and holds no form.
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
    const auto items = queryItems(body);
    const auto account = items.find("account");
    return account == items.end() ? std::string{} : account->second;
}

}  // namespace varnholt::standin
