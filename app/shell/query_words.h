#pragma once
// The words of an assistant question that are worth looking up in the catalogue.
#include <QString>
#include <QStringList>

namespace varnholt {

/// The query in lower case and NFC, cut into maximal runs of user-perceived characters
/// that are letters or numbers; every other character separates words. Words shorter
/// than three user-perceived characters are dropped; repeats stay, in query order.
/// "L5–S1" gives no word; "Диск, диск" gives {"диск", "диск"}.
QStringList queryWords(const QString& query);

/// `text` in lower case and NFC, the form the query words are compared in.
QString searchForm(const QString& text);

}  // namespace varnholt
