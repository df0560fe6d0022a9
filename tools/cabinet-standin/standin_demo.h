#pragma once
// The demo records the cabinet stand-in serves: their fixed identifiers (so tests can name
// them), the JSON of every native, preparation and upload route and the three HTML pages
// for a given account subject, and the demo files by download path.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "cabinet/cabinet_records.h"

namespace varnholt::standin {

// The doctor's patients.
inline constexpr std::string_view kCaseID = "5b1f0c9e-2a47-4d3b-9e61-0c8a7f3d2e10";
inline constexpr std::string_view kCaseFileZipID = "a3c2e1f0-4b5d-4c6e-8f70-91a2b3c4d5e6";
inline constexpr std::string_view kCaseFilePDFID = "b4d3f2a1-5c6e-4d7f-9a81-a2b3c4d5e6f7";
inline constexpr std::string_view kGrantID = "7e2d4c1b-9f8a-4e6d-b5c4-3a2918f7e6d5";
inline constexpr int64_t kAtlasPatientNumber = 3307;
// The clinical charts: two pages of one chart each.
inline constexpr std::string_view kChartID = "c1a2b3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
inline constexpr std::string_view kSecondChartID = "d2b3c4e5-f6a7-4b8c-9dae-1f2a3b4c5d6e";
inline constexpr int64_t kChartPatientNumber = 4812;
inline constexpr std::string_view kEvidenceID = "e3c4d5f6-a7b8-4c9d-aebf-2a3b4c5d6e7f";
inline constexpr std::string_view kDoctorSliceID = "f4d5e6a7-b8c9-4dae-bfc0-3b4c5d6e7f80";
inline constexpr std::string_view kDoctorZipID = "05e6f7a8-c9da-4ebf-80d1-4c5d6e7f8091";
inline constexpr std::string_view kDoctorPDFID = "16f7a8b9-daeb-4fc0-91e2-5d6e7f8091a2";
// The care preparation.
inline constexpr std::string_view kPlanID = "27a8b9ca-ebfc-40d1-a2f3-6e7f8091a2b3";
inline constexpr std::string_view kPlanDocumentID = "38b9cadb-fc0d-41e2-b304-7f8091a2b3c4";
// The research projects: 12 and 7 on the first page, 3 on the second.
inline constexpr int64_t kProjectIDs[] = {12, 7, 3};
// The patient's own uploads.
inline constexpr std::string_view kOwnSliceIDs[] = {"49cadbec-0d1e-42f3-8415-8091a2b3c4d5",
                                                    "5adbecfd-1e2f-4304-9526-91a2b3c4d5e6",
                                                    "6becfd0e-2f30-4415-a637-a2b3c4d5e6f7"};
inline constexpr std::string_view kOwnZipID = "7cfd0e1f-3041-4526-b748-b3c4d5e6f708";
inline constexpr std::string_view kOwnPDFID = "8d0e1f20-4152-4637-8859-c4d5e6f70819";
inline constexpr std::string_view kOwnJPEGID = "9e1f2031-5263-4748-996a-d5e6f708192a";
inline constexpr std::string_view kOwnPendingID = "af203142-6374-4859-aa7b-e6f708192a3b";
/// Shown on the own imaging page only (not in the upload list); its receipt is served.
inline constexpr std::string_view kOwnGalleryOnlyID = "b0314253-7485-496a-bb8c-f708192a3b4c";

/// A demo file: what it is served as.
struct DemoFile {
    std::string bytes;
    std::string mediaType;
    bool declareLength = true;  ///< send Content-Length (else the end of the connection ends it)
    bool chunked = false;       ///< chunked transfer coding
};

/// Every demo file by its download path.
const std::map<std::string, DemoFile>& demoFiles();

std::string capabilitiesReply(const CabinetCapabilities& roles, std::string_view subject);
std::string patientsReply(std::string_view subject);
std::string caseReply(std::string_view subject);
/// Page 1 or 2; nothing for another page.
std::string chartsReply(std::string_view subject, int page);
/// The detail of kChartID or kSecondChartID; empty for another id.
std::string chartReply(std::string_view subject, std::string_view chartID);
std::string plansReply();
/// The detail of kPlanID; empty for another id.
std::string planReply(std::string_view planID);
/// The first page (`before` 0) or the page before project `before`; empty for another cursor.
std::string projectsReply(std::string_view subject, int64_t before);
/// The detail of one of kProjectIDs; empty for another.
std::string projectReply(std::string_view subject, int64_t projectID);
/// The workbench and the document of one of kProjectIDs; empty for another.
std::string workbenchReply(std::string_view subject, int64_t projectID);
std::string researchDocumentReply(std::string_view subject, int64_t projectID);
std::string uploadsReply(std::string_view subject);
/// The receipt of one own upload (a listed or the gallery-only one); empty for another id.
std::string receiptReply(std::string_view uploadID);

/// The patient's own imaging page: every listed upload and kOwnGalleryOnlyID.
std::string ownImagingPage();
/// The doctor's imaging page and patient page of kChartPatientNumber.
std::string doctorImagingPage();
std::string doctorPatientPage();

}  // namespace varnholt::standin
