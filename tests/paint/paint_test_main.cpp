// The drawing suites paint into images on the offscreen platform, whatever display there
// is, and compare them with their golden images. "--update-goldens" rewrites the goldens
// from what is painted now instead (look at each one before committing it). The suites
// load the font files the program draws with themselves, from fonts-dejavu-core.
#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "golden_image.h"

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--update-goldens") == 0)
            varnholt::test::setUpdatingGoldens(true);
        else
            arguments.push_back(argv[i]);
    }
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    arguments.push_back(platform);
    arguments.push_back(offscreen);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
    for (const char* file :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}) {
        const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QString::fromLatin1(file);
        if (QFontDatabase::addApplicationFont(path) < 0) {
            std::fprintf(stderr, "cannot load the font %s (fonts-dejavu-core)\n", qPrintable(path));
            return 1;
        }
    }
    testing::InitGoogleTest(&count, arguments.data());
    return RUN_ALL_TESTS();
}
