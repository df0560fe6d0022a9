#include "support/orthanc_server.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/file_bytes.h"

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

}  // namespace

std::pair<long, std::string> restRequest(const std::string& url, const std::string* postBody) {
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

bool OrthancServer::installed() { return fs::exists(kOrthanc) && fs::exists(kDicomWebPlugin); }

OrthancServer::OrthancServer(const fs::path& folder) : port_(freeLoopbackPort()), folder_(folder) {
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

OrthancServer::~OrthancServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool OrthancServer::waitUntilReady() const {
    for (int i = 0; i < 300 && pid_ > 0; ++i) {
        if (restRequest(url("/system")).first == 200) return true;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::string OrthancServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string OrthancServer::log() const { return readBytes(folder_ / "orthanc.log"); }

bool OrthancServer::upload(const fs::path& file) const {
    const std::string bytes = readBytes(file);
    return restRequest(url("/instances"), &bytes).first == 200;
}

}  // namespace varnholt
