// The header scan reads files on every codec worker at once; the workers share one
// address-space budget, so files whose damaged headers would have each worker fill
// gigabytes are refused quickly and take little memory together.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dicom/dicom_import.h"
#include "process_memory.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "support/unknown_vr_file.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// The kernel keeps 15 characters of varnholt-dicom-worker.
constexpr const char* kWorkerName = "varnholt-dicom-";

TEST(ImportScanMemory, DamagedHeadersOnEveryWorkerStayWithinOneBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized worker runs without the address-space limits this test checks";
#endif
    const TestFolder folder("scan-unknown-vr");
    for (int i = 0; i < 8; ++i) writeUnknownVRFile(folder / ("damaged-" + std::to_string(i) + ".dcm"));
    fs::copy_file(pydicomTestFile("CT_small.dcm"), folder / "intact.dcm");
    for (pid_t worker : childProcesses(kWorkerName)) resetPeakResident(worker);

    const auto start = std::chrono::steady_clock::now();
    const DICOMImportResult result = DICOMImport::scan({folder.path()}, {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    const std::vector<pid_t> workers = childProcesses(kWorkerName);
    ASSERT_FALSE(workers.empty());
    const std::optional<AddressSpaceLimits> limits = addressSpaceLimits(workers.front());
    ASSERT_TRUE(limits);
    const int64_t budget = limits->hard;  // each worker's hard limit is the whole budget
    int64_t together = 0;
    for (pid_t worker : workers) together += peakResidentBytes(worker);
    EXPECT_LT(together, budget) << workers.size() << " workers";

    EXPECT_EQ(result.examined, 9);
    EXPECT_EQ(result.rejected, 8);  // each damaged header fails as unreadable
    ASSERT_EQ(result.documents.size(), 1u);
    EXPECT_EQ(result.documents.front()->path.filename(), "intact.dcm");
}

}  // namespace

}  // namespace varnholt
