// A study retrieved with WADO-RS from a real DICOMweb server: Orthanc with its
// DICOMweb plugin, started on 127.0.0.1 for this test and stopped by its process id.
#include "dicom/dicom_document.h"
#include "dicom/dicom_error.h"
#include "dicom/dicom_import.h"
#include "net/dicom_url_download.h"
#include "support/dicom_writer.h"
#include "support/test_folder.h"
#include "support/test_paths.h"
#include "support/file_bytes.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace varnholt {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kOrthanc = "/usr/sbin/Orthanc";
const fs::path kDicomWebPlugin = "/usr/share/orthanc/plugins/libOrthancDicomWeb.so";

uint16_t freeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

size_t appendTo(char* data, size_t size, size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

/// A plain request to the server's REST API: (status, body); status 0 when no answer.
std::pair<long, std::string> rest(const std::string& url, const std::string* postBody = nullptr) {
    CURL* easy = curl_easy_init();
    std::string answer;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
    if (postBody != nullptr) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    }
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    return {status, answer};
}

class OrthancServer {
public:
    explicit OrthancServer(const fs::path& folder) : port_(freeLoopbackPort()), folder_(folder) {
        const nlohmann::json config{
            {"Name", "varnholt-test"},
            {"HttpPort", port_},
            {"DicomServerEnabled", false},
            {"RemoteAccessAllowed", false},
            {"AuthenticationEnabled", false},
            {"Plugins", {kDicomWebPlugin.string()}},
            {"StorageDirectory", (folder / "storage").string()},
            {"IndexDirectory", (folder / "index").string()},
        };
        std::ofstream(folder / "orthanc.json") << config.dump(2);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (folder / "orthanc.log").string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const std::string program = kOrthanc.string();
        const std::string configPath = (folder / "orthanc.json").string();
        char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(configPath.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~OrthancServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(50ms);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    bool waitUntilReady() const {
        for (int i = 0; i < 300 && pid_ > 0; ++i) {
            if (rest(url("/system")).first == 200) return true;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string log() const { return readBytes(folder_ / "orthanc.log"); }

private:
    uint16_t port_;
    fs::path folder_;
    pid_t pid_ = -1;
};

std::set<std::string> instanceUIDs(const std::vector<DICOMDocument>& documents) {
    std::set<std::string> uids;
    for (const auto& document : documents) uids.insert(std::string(document.tag("00080018").value_or("")));
    return uids;
}

TEST(DICOMwebOrthanc, RetrievesAStudyWithWADORS) {
    if (!fs::exists(kOrthanc) || !fs::exists(kDicomWebPlugin)) GTEST_SKIP() << "Orthanc is not installed";
    const TestFolder folder("orthanc");
    {
        OrthancServer server(folder);
        ASSERT_TRUE(server.waitUntilReady()) << server.log();

        // One real study of two series, uploaded file by file.
        std::vector<DICOMDocument> uploaded;
        for (const char* series : {"dicomdirtests/98892001/CT2N", "dicomdirtests/98892001/CT5N"}) {
            for (const auto& entry : fs::directory_iterator(pydicomTestFile(series))) {
                const std::string bytes = readBytes(entry.path());
                ASSERT_EQ(rest(server.url("/instances"), &bytes).first, 200) << entry.path();
                uploaded.push_back(DICOMDocument::read(entry.path()));
            }
        }
        const std::string study(uploaded.front().tag("0020000d").value_or(""));
        ASSERT_FALSE(study.empty());

        DICOMURLDownload download;
        int64_t lastReceived = -1, lastExpected = 0;
        download.fetch(server.url("/dicom-web/studies/" + study), folder / "study",
                       [&](int64_t received, int64_t expected) {
                           lastReceived = received;
                           lastExpected = expected;
                       });
        ASSERT_TRUE(fs::is_directory(folder / "study"));
        EXPECT_GT(lastReceived, 0);
        EXPECT_EQ(lastExpected, lastReceived);

        std::vector<DICOMDocument> parts;
        for (const auto& entry : fs::directory_iterator(folder / "study")) {
            EXPECT_EQ(entry.path().extension(), ".dcm");
            parts.push_back(DICOMDocument::read(entry.path()));
        }
        EXPECT_EQ(parts.size(), uploaded.size());
        EXPECT_EQ(instanceUIDs(parts), instanceUIDs(uploaded));

        const DICOMImportResult scanned = DICOMImport::scan({folder / "study"}, {});
        EXPECT_EQ(scanned.documents.size(), uploaded.size());
        EXPECT_EQ(scanned.series().size(), 2u);

        // A study the server does not have.
        DICOMURLDownload missing;
        try {
            missing.fetch(server.url("/dicom-web/studies/1.2.3.4.5.6"), folder / "none", {});
            ADD_FAILURE() << "an unknown study was downloaded";
        } catch (const DICOMError& error) {
            EXPECT_STREQ(error.what(), "Сервер не вернул исследование целиком (HTTP 404).");
        }
        EXPECT_FALSE(fs::exists(folder / "none"));
    }
}

}  // namespace

}  // namespace varnholt
