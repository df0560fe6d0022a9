#pragma once
// The pain-history format of the cabinet service: the paged list of a patient's shared
// pain records and one full record with the marks drawn on the body model. The service
// writes it; this library only reads it. Everything here is a pure function of immutable
// values: the two request paths, the decoding and checking of a page and of a record
// against what was asked for, and the display groups (sites) of a record's drawing.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt::PainHistory {

/// The format's own failures, in this order; they carry no text (the browser words them).
enum class Failure { invalidRequest, unexpectedFrame, invalidPage };

class Error final : public std::exception {
public:
    explicit Error(Failure failure) : failure_(failure) {}
    Failure failure() const { return failure_; }
    const char* what() const noexcept override;

private:
    Failure failure_;
};

/// A sensation as the patient chose it.
struct Quality {
    std::string label;

    friend bool operator==(const Quality&, const Quality&) = default;
};

/// How a symptom began.
struct Onset {
    std::optional<std::string> schema;
    std::optional<std::string> source;
    std::optional<std::string> kind;
    std::optional<std::string> noticedAt;

    /// The onset table's label, only for the schema "ombrisk.symptom-onset/v1" and the
    /// source "patient".
    std::optional<std::string> label() const;

    friend bool operator==(const Onset&, const Onset&) = default;
};

struct Report {
    std::optional<double> intensity;
    std::optional<std::vector<Quality>> qualities;
    std::optional<Onset> onset;

    /// `intensity` when it lies within 0…10.
    std::optional<double> score() const;

    friend bool operator==(const Report&, const Report&) = default;
};

/// The summary of one record: a page item and the head of a full record.
struct Details {
    std::string id;
    std::string kind;
    std::optional<std::string> storedAt;     ///< "stored_at"
    std::optional<std::string> observedAt;   ///< "observed_at"
    std::optional<std::string> historyAt;    ///< "history_at"
    std::optional<std::string> pose;
    std::optional<std::string> place;
    std::optional<std::string> text;
    std::optional<std::string> circumstances;
    std::optional<std::string> atlasModel;   ///< "atlas_model"
    std::optional<std::vector<Quality>> qualities;
    std::optional<double> intensity;

    /// "Версия " + the version number, or "Наблюдение".
    std::string title() const;
    /// `intensity` when it lies within 0…10.
    std::optional<double> score() const;

    friend bool operator==(const Details&, const Details&) = default;
};

/// Where a point sits on a mesh of the atlas.
struct Anchor {
    std::string kind;  ///< "surface_triangle" or "context_triangle"
    std::string meshId;
    std::string meshSha256;
    std::string modelVersion;
    std::string coordinateSpace;
    int64_t triangle = 0;
    std::vector<double> barycentric;
    std::vector<double> position;

    friend bool operator==(const Anchor&, const Anchor&) = default;
};

struct Point {
    std::optional<Report> report;
    std::optional<std::string> placeName;
    std::optional<std::string> placeNameSource;
    std::optional<std::string> reportedSystem;
    std::optional<bool> focus;
    std::optional<Anchor> anchor;
    std::optional<double> radius;

    friend bool operator==(const Point&, const Point&) = default;
};

/// One display group of a drawing: a point or a path.
struct Site {
    std::string id;  ///< "point-" + index or "path-" + index, from 0
    std::string title;
    std::vector<int64_t> vertices;
    std::optional<Report> report;
    std::vector<std::string> places;
    std::optional<std::string> systemName;

    bool isPath() const { return vertices.size() > 1; }

    friend bool operator==(const Site&, const Site&) = default;
};

struct Geometry {
    int64_t version = 0;
    std::vector<Point> points;
    std::vector<std::vector<int64_t>> paths;
    std::optional<std::vector<std::optional<Report>>> pathReports;
    std::optional<std::vector<double>> pathRadii;

    /// Within the format's bounds: version 1, at most 256 points, 16 paths of 2…64 valid
    /// indices and 256 indices in all, and per-path arrays as long as the paths.
    bool supported() const;
    /// The point sites in point order, then the path sites; empty when not supported.
    std::vector<Site> sites() const;

    friend bool operator==(const Geometry&, const Geometry&) = default;
};

struct Pose {
    std::optional<std::string> label;
    std::optional<bool> confirmed;
    std::optional<std::string> modelFrame;
    std::optional<std::vector<std::vector<double>>> angles;

    friend bool operator==(const Pose&, const Pose&) = default;
};

struct Snapshot {
    std::optional<std::string> structureId;
    std::optional<Geometry> geometry;  ///< only a supported drawing is kept
    std::optional<Pose> visualPose;
    std::optional<std::vector<std::string>> functionalSystems;
    bool invalidGeometry = false;  ///< a drawing was sent but is malformed or unsupported

    /// `structureId` begins with "ob.bp3d4.FMA".
    bool isBodyParts() const;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

struct Frame {
    Details details;
    Snapshot snapshot;

    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Page {
    std::vector<Details> items;
    std::optional<int64_t> next;      ///< the page of older records
    std::optional<int64_t> previous;  ///< the page of newer records
    bool diaryAllowed = false;

    friend bool operator==(const Page&, const Page&) = default;
};

/// The request text of page `page` of the grant's history, or of its record `frame`.
/// Throws Error(invalidRequest).
std::string path(std::string_view grant, int64_t page, std::optional<std::string_view> frame = std::nullopt);
/// Decodes and checks the answer to a request of page `number`. Throws the JSON error
/// unchanged or Error(invalidPage).
Page page(std::string_view body, int64_t number);
/// Decodes and checks the answer to a request of the record `matching`. Throws the JSON
/// error unchanged or Error(unexpectedFrame).
Frame frame(std::string_view body, std::string_view matching);
/// The display name of a body system, none for an unknown key.
std::optional<std::string> system(std::string_view key);

namespace detail {
/// The identifier test of records (observations and map versions).
bool validID(std::string_view id);
}  // namespace detail

}  // namespace varnholt::PainHistory
