#pragma once
// Turns the detail record of a clinical case, a chart, a care plan or a research project
// into titled Russian text rows and downloadable files. One Projection reads one detail;
// its readers throw CabinetReadError and leave the projection unusable afterwards.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cabinet/cabinet_records.h"

namespace varnholt {

class Projection {
public:
    /// Values nested deeper than this fail with format.
    static constexpr int kDeepest = 31;

    /// Appends a row; nothing when `text` is empty (no trimming).
    void add(std::string_view title, std::string_view text);
    /// Adds a file, or merges it with an earlier mention of its path; integrity when the
    /// two disagree on size or digest.
    void attach(CabinetFile file);
    /// A JSON value as readable Russian text, members in code-point order with labels and
    /// state names; `fields` is the chart's descriptor list for the value (an array of
    /// objects) or nullptr. format when nested deeper than kDeepest.
    static std::string describe(const nlohmann::json* value, const nlohmann::json* fields, int depth);
    /// Attaches the uploaded evidence documents found in a chart entry's data.
    void collectEvidence(const nlohmann::json& value, int64_t patient, std::string_view section, int depth);

    void readCase(const nlohmann::json& record, std::string_view id);
    /// `structured` maps a section key to its field descriptors (an object).
    void readChart(const nlohmann::json& chart, const nlohmann::json& structured);
    void readPlan(const nlohmann::json& plan, std::string_view id);
    void readProject(const nlohmann::json& project);

    const std::vector<CabinetRow>& rows() const { return rows_; }
    const std::vector<CabinetFile>& files() const { return files_; }

private:
    std::vector<CabinetRow> rows_;
    std::vector<CabinetFile> files_;
    std::map<std::string, size_t, std::less<>> positions_;  // path → index in files_
};

}  // namespace varnholt
