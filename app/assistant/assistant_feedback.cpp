#include "assistant/corvasse_assistant.h"

// Interim: the queue comes with the client's own work.
namespace varnholt {

void CorvasseAssistant::readFeedback() {}

void CorvasseAssistant::storeFeedback() {}

void CorvasseAssistant::addFeedback(const QString&, const QString&) {}

QByteArray CorvasseAssistant::exportFeedback() const { return {}; }

}  // namespace varnholt
