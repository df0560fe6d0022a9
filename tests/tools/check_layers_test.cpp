// scripts/check-layers on small source trees made for each case: an include that runs
// against the layer order must fail the check and be named with its file and line;
// includes along the order must pass.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "tools/tool_run.h"

namespace varnholt {

namespace {

namespace fs = std::filesystem;

// The parent folders are made first because ofstream does not create them. Opening an existing
// file empties it, so a second write to a path replaces its text.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class CheckLayersTest : public ::testing::Test {
protected:
    TestFolder folder{"check-layers"};
};

TEST_F(CheckLayersTest, FailsOnIncludesAgainstTheOrderAndNamesThem) {
    struct Case {
        const char* file;     // the one file added to the tree
        const char* include;  // its first line
        const char* problem;  // expected in the report; null when the check passes
    };
    // Several rows come in pairs that pin the direction of a rule: core/zip may include dicom/d.h,
    // while core/dicom must not include zip/z.h. Others fix how lines are read: angle brackets
    // count like quotes, spaces around the # do not hide an include, and <queue> passes where
    // <QString> fails. A folder without a place in the order fails even if its include would be
    // harmless, and that report has no line number.
    const Case cases[] = {
        {"app/workspace/w.cpp", "#include \"platform/p.h\"", nullptr},
        {"app/workspace/w.cpp", "#include \"workspace/w.h\"", nullptr},
        {"app/workspace/w.cpp", "#include \"dicom/d.h\"", nullptr},  // a core header
        {"app/panels/l.cpp", "#include \"canvas/c.h\"", nullptr},
        {"app/dicom_screen/b.cpp", "#include \"theme/t.h\"", nullptr},
        {"app/shell/m.cpp", "#include \"dicom_screen/b.h\"", nullptr},
        {"app/main.cpp", "#include \"shell/s.h\"", nullptr},
        {"core/support/s.h", "#include <queue>", nullptr},
        {"app/workspace/w.cpp", "#include \"shell/s.h\"", "app/workspace/w.cpp:1: app/workspace includes shell/s.h"},
        {"app/workspace/r.h", "#include \"panels/l.h\"", "app/workspace/r.h:1: app/workspace includes panels/l.h"},
        {"app/theme/m.cpp", "#include \"shell/s.h\"", "app/theme/m.cpp:1: app/theme includes shell/s.h"},
        {"app/theme/m.cpp", "#include \"workspace/w.h\"", "app/theme/m.cpp:1: app/theme includes workspace/w.h"},
        {"app/dicom_screen/b.h", "#include <shell/s.h>", "app/dicom_screen/b.h:1: app/dicom_screen includes shell/s.h"},
        {"app/canvas/c.cpp", "#include \"panels/l.h\"", "app/canvas/c.cpp:1: app/canvas includes panels/l.h"},
        {"app/cases/p.cpp", "#include \"workspace/w.h\"", "app/cases/p.cpp:1: app/cases includes workspace/w.h"},
        {"app/platform/x.cpp", "#include \"workspace/w.h\"",
         "app/platform/x.cpp:1: app/platform includes workspace/w.h"},
        {"core/support/s.h", "#include <QString>", "core/support/s.h:1: core/ includes the Qt header QString"},
        {"core/dicom/d.cpp", "  #  include <QtCore/QByteArray>",
         "core/dicom/d.cpp:1: core/ includes the Qt header QtCore/QByteArray"},
        {"app/unplaced/u.cpp", "#include \"platform/p.h\"", "app/unplaced/u.cpp: the folder app/unplaced has no place"},
        {"core/net/n.cpp", "#include \"zip/z.h\"", nullptr},
        {"core/zip/z.cpp", "#include \"dicom/d.h\"", nullptr},
        {"core/dicom/d.cpp", "#include \"zip/z.h\"", "core/dicom/d.cpp:1: core/dicom includes zip/z.h"},
        {"core/zip/z.cpp", "#include \"net/n.h\"", "core/zip/z.cpp:1: core/zip includes net/n.h"},
        {"core/support/s.cpp", "#include \"dicom/d.h\"", "core/support/s.cpp:1: core/support includes dicom/d.h"},
        {"core/unplaced/u.cpp", "#include \"dicom/d.h\"", "core/unplaced/u.cpp: the folder core/unplaced has no place"},
    };
    for (const Case& c : cases) {
        // All cases share the same assertions, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(c.file) + " <- " + c.include);
        const fs::path root = folder / "tree";
        // A file left from an earlier row would be reported again and fail the rows that should
        // pass.
        fs::remove_all(root);
        // These are the project headers the rows name. None includes anything, so a reported
        // include can only come from the file of the row.
        for (const char* header :
             {"app/platform/p.h", "app/workspace/w.h", "app/theme/t.h", "app/canvas/c.h", "app/panels/l.h",
              "app/dicom_screen/b.h", "app/shell/s.h", "core/dicom/d.h", "core/zip/z.h", "core/net/n.h"})
            write(root / header, "#pragma once\n");
        write(root / c.file, std::string(c.include) + "\n");

        const ToolRun check = run({"/usr/bin/python3", VARNHOLT_LAYER_CHECK, root.string()}, folder);
        if (!c.problem) {
            EXPECT_EQ(check.status, 0) << check.out << check.err;
            // A passing check must also be silent on standard output.
            EXPECT_EQ(check.out, "");
        } else {
            // Exactly 1 is expected, since Python exits with 2 when it cannot open the script. An
            // uncaught exception also gives 1, but its traceback goes to standard error, so the
            // search in the standard output below tells the two apart.
            EXPECT_EQ(check.status, 1) << check.out << check.err;
            EXPECT_NE(check.out.find(c.problem), std::string::npos) << check.out;
        }
    }
}

}  // namespace

}  // namespace varnholt
