// Every symbol the program names has a drawing of its own in resources/icons: the names
// the canvas's context menu lists, and the names found in the program's sources.
#include <QImage>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/dicom_mouse_surface.h"
#include "support/source_literals.h"
#include "theme/symbol_icon.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;

QImage drawn(const QString& name) {
    return symbolPixmap(name, QSize(24, 24), Qt::white).toImage().convertToFormat(QImage::Format_ARGB32);
}

/// Lower-case words of letters and digits joined by single dots, a letter first:
/// "xmark", "rectangle.split.2x1".
bool hasSymbolNameForm(std::string_view text) {
    if (text.empty() || text.front() < 'a' || text.front() > 'z') return false;
    char previous = '.';
    for (const char c : text) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!word && (c != '.' || previous == '.')) return false;
        previous = c;
    }
    return previous != '.';
}

bool namesAFile(std::string_view name) {
    const std::string_view extension = name.substr(name.rfind('.') + 1);
    // "max": the kernel's control file "cpu.max".
    for (const char* known : {"gz", "json", "nii", "png", "svg", "html", "zip", "dcm", "txt", "mp4", "pdf", "max"})
        if (extension == known) return true;
    return false;
}

/// Whether the call whose opening bracket is at `bracket` hands over a symbol name: the
/// function's name speaks of a symbol or an icon (symbolIcon, setSymbolName, QIcon, …),
/// or it is a CorvasseButton (title, symbol).
bool takesASymbol(const std::string& code, std::size_t bracket) {
    std::size_t end = bracket;
    while (end > 0 && code[end - 1] == ' ') --end;
    std::size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_')) --start;
    const std::string_view name(code.data() + start, end - start);
    return name.find("ymbol") != std::string_view::npos || name.find("Icon") != std::string_view::npos ||
           name == "CorvasseButton";
}

/// The symbol names of one source file: every literal of the name form with a dot in it,
/// wherever it stands (unless it names a file), and every literal of the name form among
/// the arguments of a call that takes a symbol.
std::vector<std::string> symbolNamesIn(const test::SourceText& source) {
    std::vector<std::string> names;
    for (const test::SourceLiteral& literal : source.literals)
        if (hasSymbolNameForm(literal.text) && literal.text.find('.') != std::string::npos && !namesAFile(literal.text))
            names.push_back(literal.text);
    auto literal = source.literals.begin();
    for (std::size_t at = source.code.find('('); at != std::string::npos; at = source.code.find('(', at + 1)) {
        if (!takesASymbol(source.code, at)) continue;
        const std::size_t end = test::matchingBracket(source.code, at);
        while (literal != source.literals.end() && literal->opening < at) ++literal;
        for (auto inside = literal; inside != source.literals.end() && inside->opening < end; ++inside)
            if (hasSymbolNameForm(inside->text)) names.push_back(inside->text);
    }
    return names;
}

/// Every symbol name in the sources of core/ and app/, with the first file that names it.
std::map<std::string, fs::path> symbolNamesInSources() {
    std::map<std::string, fs::path> names;
    for (const char* folder : {"core", "app"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VARNHOLT_SOURCE_DIR) / folder)) {
            const fs::path& file = entry.path();
            if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h")) continue;
            for (const std::string& name : symbolNamesIn(test::readSource(file))) names.emplace(name, file);
        }
    return names;
}

TEST(NamedSymbols, TheSourceScanFindsLiteralsWhereASymbolIsNamed) {
    const test::SourceText source = test::lexSource(R"source(
        // "comment.only" is in a comment
        if (c == '"' && n > 75'497'472) menu.addAction(symbolIcon(QStringLiteral("ruler")), QStringLiteral("Длина (мм"));
        auto* button = new CorvasseButton(QStringLiteral("Закрыть"), QStringLiteral("xmark"), this);
        const Row row{"Угол", "angle", "angle.tool"};
        const char* folder = "archive";
        const char* file = "scan.nii.gz";
        const char* shader = R"(uniform "vec4.colour";)";
    )source");
    const std::vector<std::string> expected{"angle.tool", "ruler", "xmark"};
    EXPECT_EQ(symbolNamesIn(source), expected);
}

TEST(NamedSymbols, EverySymbolTheSourcesNameHasItsOwnDrawing) {
    const auto names = symbolNamesInSources();
    EXPECT_GT(names.size(), 80u);  // the scan still finds the program's symbols
    for (const auto& [name, file] : names)
        EXPECT_TRUE(hasSymbol(QString::fromStdString(name))) << name << " in " << file.string();
}

TEST(NamedSymbols, EveryItemOfTheCanvasMenuHasItsOwnDrawing) {
    const QImage fallback = drawn(QStringLiteral("no.such.symbol"));
    std::map<QString, QImage> images;
    for (const bool measurements : {true, false})
        for (const DICOMMouseTool current : kAllDICOMMouseTools)
            for (const DICOMContextItem& item : contextMenuItems(measurements, current)) {
                if (item.separator) continue;
                EXPECT_TRUE(hasSymbol(item.symbol)) << item.symbol.toStdString() << " of " << item.title.toStdString();
                images.emplace(item.symbol, drawn(item.symbol));
            }
    EXPECT_GE(images.size(), 17u);
    for (auto one = images.begin(); one != images.end(); ++one) {
        EXPECT_NE(one->second, fallback) << one->first.toStdString();
        for (auto other = std::next(one); other != images.end(); ++other)
            EXPECT_NE(one->second, other->second)
                << one->first.toStdString() << " looks like " << other->first.toStdString();
    }
}

}  // namespace
}  // namespace varnholt
