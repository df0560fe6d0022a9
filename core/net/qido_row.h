#pragma once
// One study or series of a QIDO-RS answer as the search tables show it.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace varnholt {

struct QIDORow {
    std::string id;  // Study Instance UID of a study row, Series Instance UID of a series row
    std::string name;
    std::string patientID;
    std::string accession;
    std::string date;  // ДД.ММ.ГГГГ when the server sent eight characters
    std::string modality;
    std::string number;
    std::string title;
    std::string count;

    friend bool operator==(const QIDORow&, const QIDORow&) = default;

    /// The row of one DICOM JSON record (attribute key → attribute object); a series
    /// row when `study` is given. Throws DICOMError for a bad identifier or a series of
    /// another study.
    static QIDORow fromRecord(const nlohmann::json& record, const std::optional<std::string>& study);
};

}  // namespace varnholt
