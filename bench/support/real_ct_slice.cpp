#include "support/real_ct_slice.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "support/pydicom_files.h"
#include "support/tool_timer.h"

namespace varnholt {

namespace {

void run(const std::vector<std::string>& command) {
    if (runTool(command) != 0) throw std::runtime_error("preparing the real CT slice failed: " + command.front());
}

}  // namespace

void writeRealCTSlice(const std::filesystem::path& output) {
    const std::filesystem::path source = pydicomTestFile("693_J2KI.dcm");
    const std::string raw = output.string() + ".raw.dcm", reduced = output.string() + ".12bit.dcm";
    run({"gdcmconv", "--raw", source.string(), raw});
    // DCMTK's JPEG extended encoder maps the signed 16-bit samples onto 12 unsigned bits
    // (and the rescale with them); at quality 100 the content stays what it was.
    run({"dcmcjpeg", "+ee", "+q", "100", raw, reduced});
    run({"dcmdjpeg", reduced, output.string()});
    // The marks of the lossy steps go, or gdcmconv refuses to make a lossy JPEG 2000 of it.
    run({"dcmodify", "-nb", "-ea", "(0028,2110)", "-ea", "(0028,2112)", "-ea", "(0028,2114)", "-ea", "(0008,2111)",
         "-ea", "(0008,2112)", "-ea", "(0008,9215)", output.string()});
    std::filesystem::remove(raw);
    std::filesystem::remove(reduced);
}

}  // namespace varnholt
