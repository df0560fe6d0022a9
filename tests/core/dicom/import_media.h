#pragma once
// Small media for the import tests: image files with their own UIDs, DICOMDIR files
// written by hand or by dcmmkdir, and a temporary folder that cleans up after itself.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/dicom_writer.h"
#include "support/file_bytes.h"

namespace varnholt {

namespace importmedia {

namespace fs = std::filesystem;

inline constexpr const char* kSecondaryCapture = "1.2.840.10008.5.1.4.1.1.7";
inline constexpr const char* kMediaDirectory = "1.2.840.10008.1.3.10";

inline std::string instanceUID(int number) { return "1.2.826.0.1.3680043.10.99." + std::to_string(number); }

/// An image data set with its own SOP Instance UID, patient and study, as dcmmkdir wants.
inline DicomTestDataSet imageDataSet(int number, int rows = 2, int columns = 2) {
    DicomTestDataSet d = greyImage16(rows, columns, std::vector<uint16_t>(size_t(rows) * columns, 7));
    d.set(0x0008, 0x0018, "UI", instanceUID(number));
    d.set(0x0010, 0x0010, "PN", "TEST^PATIENT");
    d.set(0x0010, 0x0020, "LO", "12345");
    return d;
}

inline void writeDataSet(const fs::path& path, const DicomTestDataSet& dataSet, int number,
                         const char* sopClass = kSecondaryCapture) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << dicomFileBytes(dataSet, kExplicitLittle, sopClass, instanceUID(number));
}

inline void writeImage(const fs::path& path, int number) { writeDataSet(path, imageDataSet(number), number); }

/// A DICOMDIR holding one image record per reference text.
inline void writeDICOMDIR(const fs::path& path, const std::vector<std::string>& references) {
    std::vector<DicomTestDataSet> records;
    for (const auto& reference : references) {
        DicomTestDataSet record;
        record.set(0x0004, 0x1430, "CS", "IMAGE");
        record.set(0x0004, 0x1500, "CS", reference);
        records.push_back(record);
    }
    DicomTestDataSet directory;
    directory.set(0x0004, 0x1130, "CS", "TEST");
    directory.sequence(0x0004, 0x1220, records);
    writeDataSet(path, directory, 0, kMediaDirectory);
}

/// dcmmkdir over the folder `images` inside `medium`, writing medium/DICOMDIR.
inline bool makeDICOMDIRWithDcmtk(const fs::path& medium, const std::string& images) {
    const std::string command =
        "cd '" + medium.string() + "' && dcmmkdir -q --invent --recurse " + images + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::is_regular_file(medium / "DICOMDIR");
}

/// `count` empty files named 0…count−1, created without buffered streams.
inline void makeEmptyFiles(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const int descriptor = ::open((folder / std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (descriptor >= 0) ::close(descriptor);
    }
}

}  // namespace importmedia

}  // namespace varnholt
