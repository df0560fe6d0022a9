#pragma once
// A PACS filled for search tests: small generated studies of several patients, dates and
// modalities, each of one or two series of one image, stored in a DICOMweb server.
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

class OrthancServer;

struct GeneratedSeries {
    std::string uid;
    std::string number;
    std::string description;
};

struct GeneratedStudy {
    std::string uid;
    std::string patientName;  // DICOM form, "PETROV^IVAN"
    std::string patientID;
    std::string date;  // YYYYMMDD
    std::string modality;
    std::string accession;
    std::string description;
    std::vector<GeneratedSeries> series;
};

/// The studies: three MR studies of PETROV^IVAN (1, 15 and 20 March, then April 2024),
/// one CT study of PETROVA^OLGA (10 March 2024), and `fillers` one-series CT studies of
/// SIDOROV^ANNA on days from 1 January 2023 on.
std::vector<GeneratedStudy> generatedStudies(int fillers);

/// Writes every image of `studies` into `folder` and stores it in `server`; false when the
/// server refused one.
bool storeStudies(const OrthancServer& server, const std::vector<GeneratedStudy>& studies,
                  const std::filesystem::path& folder);

}  // namespace varnholt
