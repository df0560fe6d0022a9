#pragma once
// What the user reads when the codec bridge cannot open a file. The bridge reports in
// English (its messages belong to its C interface); the imaging core shows a Russian
// sentence instead, never the bridge's or GDCM's own text.
#include <string>
#include <string_view>

namespace varnholt {

/// Which read of dcb_open failed: the header alone, or the image with its pixels.
enum class CodecRead { header, image };

/// The sentence for a failed dcb_open whose error buffer holds `bridgeMessage`:
/// "Не удалось прочитать заголовок DICOM: " (header) or "Не удалось декодировать снимок: "
/// (image), followed by the reason the message names ("Truncated pixel buffer" — "пиксельные
/// данные короче, чем указано в заголовке"). A message the bridge does not list (an exception
/// from GDCM or the standard library) gives the general reason.
std::string codecFailureSentence(std::string_view bridgeMessage, CodecRead read);

}  // namespace varnholt
