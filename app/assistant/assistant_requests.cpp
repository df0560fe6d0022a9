#include "assistant/corvasse_assistant.h"

// Interim: the service exchange comes with the client's own work.
namespace varnholt {

void CorvasseAssistant::check() { emit checkFinished(); }

void CorvasseAssistant::send(const QString&) {}

}  // namespace varnholt
