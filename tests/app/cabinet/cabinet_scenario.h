#pragma once
// A root model whose cabinet talks to the loopback stand-in over TLS, with the DICOM
// viewer the shell binds, and the steps a user takes: pairing an account (the stand-in
// approves in place of the account holder), opening lists and entries, the galleries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "cabinet_standin.h"
#include "shell/lab_fixture.h"
#include "spin_until.h"

namespace varnholt::test {

class CabinetScenario : public ::testing::Test {
protected:
    CabinetSessionOptions sessionOptions() const {
        CabinetSessionOptions options;
        options.endpoint = standin.endpoint();
        options.pollWait = [](int) { return std::chrono::milliseconds(5); };
        return options;
    }

    CabinetWorkspace& cabinet() const { return *model->cabinet(); }
    CabinetViewer viewer() const { return model->cabinetViewer(); }
    /// Waits until no cabinet job runs.
    bool settled() const {
        return spinUntil([this] { return !cabinet().busy(); });
    }

    /// Pairs with `account` and waits until the first list or gallery has loaded.
    void connectAs(const StandInAccount& account) {
        cabinet().connectAccount(viewer());
        ASSERT_TRUE(spinUntil([this] { return cabinet().pending().has_value(); }));
        ASSERT_FALSE(standin.pairs().empty());
        standin.approve(standin.pairs().back(), account);
        ASSERT_TRUE(spinUntil([this] { return cabinet().connected() && !cabinet().busy(); }));
    }

    /// The entry of the current list with `id`.
    CabinetEntry listed(std::string_view id) const {
        const auto& items = cabinet().items();
        const auto found = std::find_if(items.begin(), items.end(), [&](const CabinetEntry& e) { return e.id == id; });
        if (found == items.end()) {
            ADD_FAILURE() << "not listed: " << id;
            return {};
        }
        return *found;
    }
    /// Chooses the entry `id` of list `kind` and waits for its detail.
    void open(CabinetKind kind, std::string_view id) {
        cabinet().list(kind, viewer(), false);
        ASSERT_TRUE(settled());
        cabinet().choose(listed(id), viewer());
        ASSERT_TRUE(settled());
    }

    /// The offered file whose path holds `id`.
    CabinetFile offered(std::string_view id) const {
        std::vector<CabinetFile> files;
        if (cabinet().images()) files = cabinet().images()->files;
        if (cabinet().detail())
            files.insert(files.end(), cabinet().detail()->files.begin(), cabinet().detail()->files.end());
        const auto found = std::find_if(files.begin(), files.end(),
                                        [&](const CabinetFile& f) { return f.path.find(id) != std::string::npos; });
        if (found == files.end()) {
            ADD_FAILURE() << "not offered: " << id;
            return {};
        }
        return *found;
    }

    /// The targets of the requests recorded since the last forgetRequests(), paths only.
    std::vector<std::string> requestedPaths() const {
        std::vector<std::string> paths;
        for (const RecordedRequest& request : standin.requests())
            paths.push_back(request.target.substr(0, request.target.find('?')));
        return paths;
    }

    CabinetStandIn standin;
    LabFolder folder;
    std::unique_ptr<LabModel> model = folder.start({}, nullptr, sessionOptions());
};

}  // namespace varnholt::test
