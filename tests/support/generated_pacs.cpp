/*
 * Makes a repeatable set of patient studies and loads it into a server. The descriptions are built
 * first as plain data, which a test can compare with search results; storing then turns each
 * series into one tiny DICOM file and uploads it. UIDs come from running numbers, so the same
 * filler count gives the same studies.
 */
#include "support/generated_pacs.h"

#include <cstdio>
#include <fstream>

#include "support/dicom_writer.h"
#include "support/orthanc_server.h"

namespace varnholt {

namespace {

constexpr const char* kUIDRoot = "1.2.826.0.1.3680043.10.777";
constexpr const char* kMRImage = "1.2.840.10008.5.1.4.1.1.4";

// A zero level is left out, so uid(2) ends in ".2" and uid(2, 1) in ".2.1". Real series and images
// therefore count from 1.
std::string uid(int study, int series = 0, int image = 0) {
    std::string made = std::string(kUIDRoot) + "." + std::to_string(study);
    if (series > 0) made += "." + std::to_string(series);
    if (image > 0) made += "." + std::to_string(image);
    return made;
}

// Takes a day counted from zero, up to 364. Day 31 uses up January's 31 days, leaving month 1 and
// day 0, which prints as "20230201".
std::string dayOf2023(int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (day >= kDays[month]) day -= kDays[month++];
    char text[9];
    std::snprintf(text, sizeof text, "2023%02d%02d", month + 1, day + 1);
    return text;
}

}  // namespace

std::vector<GeneratedStudy> generatedStudies(int fillers) {
    std::vector<GeneratedStudy> studies;
    const auto add = [&](std::string name, std::string id, std::string date, std::string modality, int seriesCount) {
        // The position in the list becomes the study's number, which keeps UIDs and accession
        // numbers distinct even where patient and date repeat.
        const int number = int(studies.size()) + 1;
        GeneratedStudy study{uid(number),
                             std::move(name),
                             std::move(id),
                             std::move(date),
                             std::move(modality),
                             "ACC" + std::to_string(number),
                             "Поясница " + std::to_string(number),
                             {}};
        for (int s = 1; s <= seriesCount; ++s)
            study.series.push_back({uid(number, s), std::to_string(s), "T2 SAG " + std::to_string(s)});
        studies.push_back(std::move(study));
    };
    add("PETROV^IVAN", "P-100", "20240301", "MR", 2);
    add("PETROV^IVAN", "P-100", "20240315", "MR", 2);
    add("PETROV^IVAN", "P-100", "20240420", "MR", 1);
    add("PETROVA^OLGA", "P-200", "20240310", "CT", 1);
    for (int i = 0; i < fillers; ++i) add("SIDOROV^ANNA", "P-300", dayOf2023(i), "CT", 1);
    return studies;
}

bool storeStudies(const OrthancServer& server, const std::vector<GeneratedStudy>& studies,
                  const std::filesystem::path& folder) {
    // Counts on across studies, so no image overwrites another's file.
    int file = 0;
    for (const GeneratedStudy& study : studies)
        for (const GeneratedSeries& series : study.series) {
            // Supplies the pixels and image elements; the set calls below replace its fixed UIDs
            // and modality, which would otherwise be the same in all images.
            DicomTestDataSet image = greyImage16(4, 4, std::vector<uint16_t>(16, 100));
            const std::string instance = series.uid + ".1";
            // Goes into both the data set and the file's meta group, as does the instance UID, so
            // the two agree.
            const std::string sopClass = study.modality == "MR" ? kMRImage : "1.2.840.10008.5.1.4.1.1.7";
            image.set(0x0008, 0x0005, "CS", "ISO_IR 192");  // the descriptions are Russian
            image.set(0x0008, 0x0016, "UI", sopClass);
            image.set(0x0008, 0x0018, "UI", instance);
            image.set(0x0008, 0x0020, "DA", study.date);
            image.set(0x0008, 0x0050, "SH", study.accession);
            image.set(0x0008, 0x0060, "CS", study.modality);
            image.set(0x0008, 0x1030, "LO", study.description);
            image.set(0x0008, 0x103E, "LO", series.description);
            image.set(0x0010, 0x0010, "PN", study.patientName);
            image.set(0x0010, 0x0020, "LO", study.patientID);
            image.set(0x0020, 0x000D, "UI", study.uid);
            image.set(0x0020, 0x000E, "UI", series.uid);
            image.set(0x0020, 0x0011, "IS", series.number);
            image.set(0x0020, 0x0013, "IS", "1");
            const std::filesystem::path path = folder / ("image" + std::to_string(++file) + ".dcm");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the upload starts.
            std::ofstream(path, std::ios::binary) << dicomFileBytes(image, kExplicitLittle, sopClass, instance);
            // Stops at the first refusal; images uploaded earlier are not removed.
            if (!server.upload(path)) return false;
        }
    return true;
}

}  // namespace varnholt
