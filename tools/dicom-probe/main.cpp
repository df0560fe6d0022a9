// dicom-probe FILE [--png OUT]: prints what the DICOM core reads from one file (size,
// frames, photometric interpretation, series key, modality, patient, components and
// window) and, with --png, writes the middle frame as it is displayed.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_document.h"
#include "dicom/dicom_error.h"
#include "dicom/dicom_series.h"
#include "dicom/dicom_tag_keys.h"
#include "png_writer.h"

using namespace varnholt;

namespace {

struct Arguments {
    std::filesystem::path file;
    std::optional<std::filesystem::path> png;
};

// Takes one input file and at most one --png with its value, in either order. A second file, a
// repeated --png, another option or a --png without a value gives nullopt, which main answers with
// the usage line.
std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments arguments;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--png" && i + 1 < argc && !arguments.png) {
            // Stepping i here consumes the value, so the next turn does not take the output path
            // for a second input file.
            arguments.png = argv[++i];
        } else if (!haveFile && !argument.starts_with("--")) {
            arguments.file = argument;
            haveFile = true;
        } else {
            return std::nullopt;
        }
    }
    if (!haveFile) return std::nullopt;
    return arguments;
}

void printLine(std::string_view label, std::string_view value) { fmt::print("{}: {}\n", label, value); }

std::string seriesKey(const DICOMDocument& document) {
    // Grouping a list of just this one document yields its series key; an empty result is reported
    // as not being an image.
    const auto series = DICOMSeries::group({std::make_shared<const DICOMDocument>(document)});
    return series.empty() ? "— (не изображение)" : series.front().id;
}

std::string describeWindow(const DICOMWindow& window, bool fromFile) {
    std::string text = fmt::format("центр {}, ширина {}", window.center, window.width);
    // The sigmoid flag wins when both are set; with neither, no function is named.
    if (window.sigmoid)
        text += ", SIGMOID";
    else if (window.linearExact)
        text += ", LINEAR_EXACT";
    return text + (fromFile ? " (из файла)" : " (авто)");
}

// Works in two passes: the document alone is read and printed first, then the file is read again
// with its image decoded. When decoding throws, the first lines are already out.
int probe(const Arguments& arguments) {
    const DICOMDocument document = DICOMDocument::read(arguments.file);
    printLine("Файл", arguments.file.string());
    printLine("Размер", fmt::format("{} × {}", document.columns(), document.rows()));
    printLine("Кадры", fmt::format("{}", document.frameCount()));
    printLine("Фотометрия", document.tag(tag_key::kPhotometricInterpretation).value_or("—"));
    printLine("Серия", seriesKey(document));
    printLine("Модальность", document.modality());
    printLine("Пациент", document.patientName());
    std::fflush(stdout);

    const DICOMDecoded decoded = DICOMDecoded::read(arguments.file);
    // Frames count from 0 here and from 1 in the output: of 5 frames this picks index 2, printed
    // as 3 of 5, and a single frame gives index 0.
    const int frame = decoded.document.frameCount() / 2;
    const DICOMImage image = decoded.image(frame);
    printLine("Компоненты", fmt::format("{}", decoded.components));
    // The window stored with the image is preferred; the automatic one is computed either way,
    // because value_or evaluates its argument first. The PNG below is drawn with this same window.
    const DICOMWindow window = image.defaultWindow.value_or(image.autoWindow());
    printLine("Окно", image.components == 1 ? describeWindow(window, image.defaultWindow.has_value())
                                            : "не применяется (цветное изображение)");

    if (arguments.png) {
        const auto presented = image.presentedRGBA(window, false, false, false, 0);
        if (!presented) throw DICOMError("Кадр не удалось отобразить");
        writePNG(*arguments.png, presented->rgba, presented->width, presented->height);
        printLine("PNG", fmt::format("{} (кадр {} из {}, {} × {})", arguments.png->string(), frame + 1,
                                     decoded.document.frameCount(), presented->width, presented->height));
    }
    return 0;
}

}  // namespace

// Exit status: 0 when done, 1 when reading, decoding or writing threw, 2 for unusable arguments.
int main(int argc, char** argv) {
    const auto arguments = parseArguments(argc, argv);
    if (!arguments) {
        fmt::print(stderr, "Использование: dicom-probe ФАЙЛ [--png ВЫХОД.png]\n");
        return 2;
    }
    try {
        return probe(*arguments);
    } catch (const std::exception& error) {
        // Pushes out the buffered lines first, so the error text follows them when both streams
        // share a terminal.
        std::fflush(stdout);
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
