#pragma once
// The images and documents the signed-in account may download, read from the patient's
// upload list (JSON), the own imaging page and a doctor's imaging and patient pages (HTML,
// through fixed markup anchors) and one upload receipt (JSON). Pure functions of the bytes;
// they throw SessionError (session_failure.h) rather than guess.
#include <cstdint>
#include <string_view>
#include <vector>

#include "cabinet/cabinet_records.h"

namespace varnholt {

struct OmbriskImages {
    std::vector<CabinetFile> files;  ///< in the order found; paths unique
    bool limited = false;            ///< the service's list reached its cap of 100

    friend bool operator==(const OmbriskImages&, const OmbriskImages&) = default;
};

/// The upload list of "/api/patient/uploads/" for the account `subject`.
OmbriskImages readOwnImages(std::string_view data, std::string_view subject);
/// `images` with the further files of the own imaging page "/patient/imaging/" appended.
OmbriskImages appendingOwnGallery(const OmbriskImages& images, std::string_view page);
/// A doctor's view of patient `patientID`: its imaging page and its patient page.
OmbriskImages readDoctorImages(std::string_view gallery, std::string_view documents, int64_t patientID);
/// The listed own file with the size and digest its upload receipt confirms.
CabinetFile verifiedReceipt(std::string_view data, const CabinetFile& file);

/// A name ending (in lower case) in a supported extension, or else a supported media type.
bool supportedCabinetFile(std::string_view name, std::string_view mediaType);

}  // namespace varnholt
