// spider-volume-signature --archive SPIDER29-DICOM.zip --header OUT.h
//
// Builds the volume of the teaching study's series the way the viewer does (the ZIP
// reader, the header scan, the series grouping and the volume assembly of the core)
// and writes its signature (volume/volume_signature.h) into a header, so the teaching
// mask recognises exactly the volume the program builds at run time.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dicom/dicom_import.h"
#include "dicom/dicom_series.h"
#include "volume/dicom_volume.h"
#include "volume/volume_signature.h"
#include "zip/dicom_zip.h"

namespace fs = std::filesystem;
using namespace varnholt;

namespace {

constexpr std::size_t kTeachingFrames = 26;

struct Arguments {
    fs::path archive, header;
};

Arguments parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        if (name == "--archive")
            arguments.archive = argv[i + 1];
        else if (name == "--header")
            arguments.header = argv[i + 1];
    }
    if (arguments.archive.empty() || arguments.header.empty()) {
        std::fprintf(stderr, "usage: spider-volume-signature --archive ZIP --header OUT.h\n");
        std::exit(2);
    }
    return arguments;
}

std::string signatureOf(const fs::path& archive) {
    std::string pattern = (fs::temp_directory_path() / "varnholt-signature-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    const fs::path folder = pattern;
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{folder};

    const auto unpacked = DICOMZIP::extract(archive, folder / "study");
    const DICOMImportResult scanned = DICOMImport::scan(unpacked, {});
    for (const DICOMSeries& series : DICOMSeries::group(scanned.documents)) {
        if (series.frames().size() != kTeachingFrames) continue;
        return volumeSignature(DICOMVolume::build(series.frames()));
    }
    throw std::runtime_error("the archive holds no series of 26 frames");
}

void writeHeader(const fs::path& header, const std::string& signature) {
    fs::create_directories(header.parent_path());
    const fs::path partial = header.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << "#pragma once\n"
               "// Written by spider-volume-signature while building; do not edit.\n"
               "#include <array>\n"
               "#include <string_view>\n\n"
               "namespace varnholt {\n\n"
               "/// Signatures of the teaching series' volume as the viewer builds it.\n"
               "inline constexpr std::array<std::string_view, 1> kSpiderVolumeSignatures = {\""
            << signature << "\"};\n\n}  // namespace varnholt\n";
        if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, header);
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parse(argc, argv);
    try {
        writeHeader(arguments.header, signatureOf(arguments.archive));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "spider-volume-signature: %s\n", error.what());
        return 1;
    }
    return 0;
}
