#include "cabinet/wire.h"

#include <stdexcept>

namespace varnholt::wire {

const nlohmann::json* member(const nlohmann::json&, std::string_view) { throw std::logic_error("wire: not built yet"); }
std::string trimmed(std::string_view) { throw std::logic_error("wire: not built yet"); }
nlohmann::json envelope(std::string_view, const std::optional<std::string>&, bool) { throw std::logic_error("wire: not built yet"); }
bool boolean(const nlohmann::json*) { throw std::logic_error("wire: not built yet"); }
int64_t integer(const nlohmann::json*, int64_t) { throw std::logic_error("wire: not built yet"); }
std::string uuid(const nlohmann::json*) { throw std::logic_error("wire: not built yet"); }
std::string string(const nlohmann::json*) { throw std::logic_error("wire: not built yet"); }
std::string required(const nlohmann::json*) { throw std::logic_error("wire: not built yet"); }
std::string digest(const nlohmann::json*) { throw std::logic_error("wire: not built yet"); }
bool date(const nlohmann::json*) { throw std::logic_error("wire: not built yet"); }
std::string join(std::initializer_list<std::string_view>) { throw std::logic_error("wire: not built yet"); }
std::vector<const nlohmann::json*> objects(const nlohmann::json*) { throw std::logic_error("wire: not built yet"); }
std::string numberText(const nlohmann::json&) { throw std::logic_error("wire: not built yet"); }

}  // namespace varnholt::wire
