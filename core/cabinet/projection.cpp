#include "cabinet/projection.h"

#include <stdexcept>

namespace varnholt {
void Projection::add(std::string_view, std::string_view) { throw std::logic_error("not built yet"); }
void Projection::attach(CabinetFile) { throw std::logic_error("not built yet"); }
std::string Projection::describe(const nlohmann::json*, const nlohmann::json*, int) { throw std::logic_error("not built yet"); }
void Projection::collectEvidence(const nlohmann::json&, int64_t, std::string_view, int) { throw std::logic_error("not built yet"); }
void Projection::readCase(const nlohmann::json&, std::string_view) { throw std::logic_error("not built yet"); }
void Projection::readChart(const nlohmann::json&, const nlohmann::json&) { throw std::logic_error("not built yet"); }
void Projection::readPlan(const nlohmann::json&, std::string_view) { throw std::logic_error("not built yet"); }
void Projection::readProject(const nlohmann::json&) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
