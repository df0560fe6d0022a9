#include "lesson/lantrel_mask_file.h"

#include <system_error>

namespace varnholt {

LantrelMaskFile::LantrelMaskFile(const std::filesystem::path& base) {
    throw std::system_error(std::make_error_code(std::errc::function_not_supported), base.string());
}

LantrelMaskFile::~LantrelMaskFile() = default;

bool LantrelMaskFile::validMask() const { return false; }

bool LantrelMaskFile::permits(std::string_view, std::string_view, std::string_view) { return false; }

void LantrelMaskFile::publish(std::string_view, const std::vector<std::filesystem::path>&) const {
    throw LantrelMaskPublishError(LantrelMaskPublishError::Kind::invalidFileName, 0, "not built yet");
}

}  // namespace varnholt
