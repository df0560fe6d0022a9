#include "net/curl_transfer.h"

// Interim: POST comes with the assistant's transport work.
namespace varnholt {

CURLcode CurlTransfer::post(CURLU*, std::string_view, std::string_view, const TransferHooks&,
                            std::chrono::milliseconds) {
    return CURLE_UNSUPPORTED_PROTOCOL;
}

}  // namespace varnholt
