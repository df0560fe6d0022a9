#pragma once
// The doctor's comments queued for an expert's review: the record, the form the queue is
// stored in (kept readable across versions), and the versioned export document.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/uuid_value.h"

namespace varnholt {

/// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC, the origin of stored dates.
inline constexpr double kFeedbackDateOriginUnixSeconds = 978'307'200.0;

/// The status of a record waiting for the expert.
inline constexpr std::string_view kPendingExpertReview = "pending_expert_review";
/// The export document's schema.
inline constexpr std::string_view kFeedbackExportSchema = "ombrisk.corvasse.feedback/v1";

struct SurgeonFeedback {
    UUID id;
    double date = 0;  // seconds (with fraction) since 2001-01-01 00:00:00 UTC
    std::string comment;
    std::string context;
    std::string modelID;
    std::string status;
    std::optional<std::string> candidateWeights;

    friend bool operator==(const SurgeonFeedback&, const SurgeonFeedback&) = default;
};

/// The stored queue: a JSON array of records, each with every member but `candidateWeights`
/// (which may be missing or null), `id` a UUID text, `date` a number. Nothing when the text
/// is not such an array: one unreadable record makes the whole queue unreadable.
std::optional<std::vector<SurgeonFeedback>> decodeStoredFeedback(std::string_view bytes);

/// The queue in its stored form: a compact JSON array, upper-case UUIDs, dates as numbers
/// that read back to the same double, `candidateWeights` only when present.
std::string encodeStoredFeedback(std::span<const SurgeonFeedback> queue);

/// The export document ("exportedAt", "modelID", "records", "schema"), indented, keys of
/// every object sorted, dates as ISO 8601 UTC texts with whole seconds and "Z". Empty when
/// it cannot be encoded (a date outside the years 1 to 9999).
std::string encodeFeedbackExport(std::span<const SurgeonFeedback> queue, std::string_view modelID, double exportedAt);

/// A date of the queue (seconds since 2001-01-01 UTC) as "2026-12-20T10:15:30Z", the
/// seconds' fraction dropped (rounded down, also before 2001). Empty for a date outside the
/// years 1 to 9999, which four year digits cannot write.
std::string feedbackInternetDate(double date);

}  // namespace varnholt
