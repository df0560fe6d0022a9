/*
 * Defines the image and receipt functions so that each call throws std::logic_error whatever its
 * arguments; this is not a SessionError, so a handler for that type doesn't catch it.
 */
#include "cabinet/ombrisk_images.h"

#include <stdexcept>

namespace varnholt {
OmbriskImages readOwnImages(std::string_view, std::string_view) { throw std::logic_error("not built yet"); }
OmbriskImages appendingOwnGallery(const OmbriskImages&, std::string_view) { throw std::logic_error("not built yet"); }
OmbriskImages readDoctorImages(std::string_view, std::string_view, int64_t) { throw std::logic_error("not built yet"); }
CabinetFile verifiedReceipt(std::string_view, const CabinetFile&) { throw std::logic_error("not built yet"); }
bool supportedCabinetFile(std::string_view, std::string_view) { throw std::logic_error("not built yet"); }
}  // namespace varnholt
