/*
 * Turns a flat list of documents into displayable series and lists the frames of one series in
 * display order. Grouping builds a text key for each image document, collects documents with equal
 * keys, cuts groups that hold too many frames and sorts the resulting series by number. Frame
 * listing works later on one such series: it expands the documents into frames and sorts them by
 * position, or by instance number when the positions can't be compared. Both halves share the same
 * frame limit.
 */
#include "dicom/dicom_series.h"
#include "dicom/dicom_tag_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

namespace varnholt {

namespace {

// A series never holds more frames than this: grouping splits larger groups and
// frames() refuses them.
constexpr int64_t kMaximumSeriesFrames = 100'000;
// Normals of frames ordered by position must agree this closely with the first one.
constexpr double kParallelNormals = 0.99999;

// A missing attribute and one with an empty value look the same to the callers.
std::string_view tagOrEmpty(const DICOMDocument& document, std::string_view key) {
    return document.tag(key).value_or(std::string_view());
}

/// Study, series, echo, temporal position and image type, joined with "|".
std::string seriesKey(const DICOMDocument& document) {
    // Absent attributes leave their field empty but keep the separator, so echo 2
    // ("study|series|2||") and temporal position 2 ("study|series||2|") stay apart.
    return fmt::format(
        "{}|{}|{}|{}|{}", document.studyID(), document.seriesID(), tagOrEmpty(document, tag_key::kEchoNumbers),
        tagOrEmpty(document, tag_key::kTemporalPositionIdentifier), tagOrEmpty(document, tag_key::kImageType));
}

// A missing or unreadable number counts as 0, which sorts such a series ahead of those with
// positive numbers.
int64_t seriesNumber(const DICOMDocument& document) {
    if (const auto text = document.tag(tag_key::kSeriesNumber)) {
        if (const auto number = parseDICOMInteger(*text)) return *number;
    }
    return 0;
}

/// Cuts one group into parts of at most kMaximumSeriesFrames frames, in document order.
void appendSplit(std::string key, std::vector<DICOMDocumentRef> documents, std::vector<DICOMSeries>& out) {
    int64_t total = 0;
    for (const auto& document : documents) total += document->frameCount();
    if (total <= kMaximumSeriesFrames) {
        out.push_back({std::move(key), std::move(documents)});
        return;
    }
    std::vector<std::vector<DICOMDocumentRef>> parts(1);
    int64_t running = 0;
    for (auto& document : documents) {
        const int64_t frames = document->frameCount();
        // Documents are never cut, so one that exceeds the limit alone gets a part to itself; the
        // empty() test keeps it from leaving an empty part behind. Documents of 60 000, 50 000 and
        // 30 000 frames give part-0 with 60 000 and part-1 with 80 000.
        if (!parts.back().empty() && running + frames > kMaximumSeriesFrames) {
            parts.emplace_back();
            running = 0;
        }
        parts.back().push_back(std::move(document));
        running += frames;
    }
    for (size_t part = 0; part < parts.size(); ++part)
        out.push_back({fmt::format("{}|part-{}", key, part), std::move(parts[part])});
}

}  // namespace

std::vector<DICOMSeries> DICOMSeries::group(const std::vector<DICOMDocumentRef>& documents) {
    // `keys` and `groups` run in parallel, in order of first appearance; the map holds the index
    // into both.
    std::vector<std::string> keys;
    std::vector<std::vector<DICOMDocumentRef>> groups;
    std::unordered_map<std::string, size_t> groupOfKey;
    // An instance already in its group is another copy of the same image (a copied CD
    // beside its loose files): the first copy counts, later ones are left out.
    std::unordered_set<std::string> instances;  // series key, "|", SOP Instance UID
    for (const auto& document : documents) {
        if (!document || !document->isImage()) continue;
        std::string key = seriesKey(*document);
        const std::string_view instance = tagOrEmpty(*document, tag_key::kSOPInstanceUID);
        // Documents without an instance UID can't be recognised as copies, so they are all kept.
        // The key is part of the entry, so the same UID may still occur in two groups.
        if (!instance.empty() && !instances.insert(fmt::format("{}|{}", key, instance)).second) continue;
        // groups.size() is the index a new group is about to get; for a known key it is ignored
        // and `found` gives the existing index.
        const auto [found, inserted] = groupOfKey.try_emplace(key, groups.size());
        if (inserted) {
            keys.push_back(std::move(key));
            groups.emplace_back();
        }
        groups[found->second].push_back(document);
    }

    std::vector<DICOMSeries> series;
    for (size_t i = 0; i < groups.size(); ++i) appendSplit(std::move(keys[i]), std::move(groups[i]), series);

    std::vector<std::pair<int64_t, size_t>> order;
    order.reserve(series.size());
    // Numbers are read once here, from each series' first document, and the sort then moves small
    // pairs instead of whole series.
    for (size_t i = 0; i < series.size(); ++i) order.emplace_back(seriesNumber(series[i].first()), i);
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return series[a.second].id < series[b.second].id;
    });
    std::vector<DICOMSeries> sorted;
    sorted.reserve(series.size());
    for (const auto& [number, index] : order) sorted.push_back(std::move(series[index]));
    return sorted;
}

std::string DICOMSeries::title() const { return first().description(); }

int64_t DICOMSeries::frameCount() const {
    int64_t total = 0;
    for (const auto& document : documents) total += document->frameCount();
    return total;
}

std::vector<DICOMFrame> DICOMSeries::frames() const {
    const int64_t total = frameCount();
    // Checked before the reserve below, so an excessive frame count allocates nothing.
    if (total > kMaximumSeriesFrames) return {};

    std::vector<DICOMFrame> listed;
    listed.reserve(static_cast<size_t>(total));
    for (const auto& document : documents) {
        const int count = document->frameCount();
        for (int index = 0; index < count; ++index) listed.push_back({document, index});
    }
    if (listed.empty()) return listed;

    // Positions along the first frame's normal, kept only when every frame has one.
    std::vector<double> positions;
    positions.reserve(listed.size());
    DICOMVector normal;
    for (const auto& frame : listed) {
        const auto geometry = frame.geometry();
        if (!geometry) break;
        if (positions.empty()) normal = geometry->normal();
        // Written as a negated comparison so that a NaN product also ends the loop. For unit
        // normals the limit allows a tilt of about 0.26 degrees; opposite normals fail too.
        if (!(geometry->normal().dot(normal) > kParallelNormals)) break;
        // With normal (0, 0, 1) and origin (-120, -80, 35) the position is 35.
        const double position = normal.dot(geometry->origin);
        if (!std::isfinite(position)) break;
        positions.push_back(position);
    }
    // Any early break leaves the list short, and then no position is used: comparing some frames
    // by position and others by instance would give no consistent order.
    if (positions.size() != listed.size()) positions.clear();
    const bool byPosition = !positions.empty();

    std::vector<int64_t> instances(listed.size());
    for (size_t i = 0; i < listed.size(); ++i) instances[i] = listed[i].instance();

    std::vector<size_t> order(listed.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Positions are finite here, so this comparison is a valid ordering. Ties fall through to
        // instance number, then URL, and last to the frame index, which separates frames of one
        // document.
        if (byPosition && positions[a] != positions[b]) return positions[a] < positions[b];
        if (instances[a] != instances[b]) return instances[a] < instances[b];
        const std::string& urlA = listed[a].document->url;
        const std::string& urlB = listed[b].document->url;
        if (const int compared = urlA.compare(urlB); compared != 0) return compared < 0;
        return listed[a].index < listed[b].index;
    });

    std::vector<DICOMFrame> sorted;
    sorted.reserve(listed.size());
    // `order` holds each index once, so no frame is moved from twice.
    for (size_t i : order) sorted.push_back(std::move(listed[i]));
    return sorted;
}

bool operator==(const DICOMSeries& a, const DICOMSeries& b) {
    return a.id == b.id && std::equal(a.documents.begin(), a.documents.end(), b.documents.begin(), b.documents.end(),
                                      [](const DICOMDocumentRef& x, const DICOMDocumentRef& y) {
                                          // The same pointer, or two nulls, match without
                                          // comparing contents; a null never equals a document.
                                          return x == y || (x && y && *x == *y);
                                      });
}

}  // namespace varnholt
