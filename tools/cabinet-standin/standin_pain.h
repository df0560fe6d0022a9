#pragma once
// The pain history the stand-in serves for its one care grant: 30 records over two pages
// (24 and 6, newest first), each with a drawing whose surface anchors sit on triangles of
// the bundled atlas's body surface, so that a client reconstructs them exactly. A few
// records are made to show the client's other paths: an intensity out of range, another
// body model, a drawing the format does not support, none at all, and a point whose
// recorded position lies 0.0011 off its triangle, and a path ending on an internal layer of
// the nervous system that the client knows by digest only.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "standin_reply.h"

namespace varnholt::standin {

/// The records in page order: 0 is the newest.
inline constexpr std::size_t kPainRecordCount = 30;
inline constexpr std::size_t kPainPageSize = 24;

/// The identifier of record `index`: observations and versions of the shared map alternate.
std::string painRecordID(std::size_t index);

// The records made to show a path of the client (indices of painRecordID).
inline constexpr std::size_t kPainRecordWithoutScore = 2;   ///< intensity 12
inline constexpr std::size_t kPainRecordOtherModel = 3;     ///< "female"
inline constexpr std::size_t kPainRecordUnsupported = 5;    ///< geometry version 2
inline constexpr std::size_t kPainRecordWithoutMarks = 7;   ///< no geometry
inline constexpr std::size_t kPainRecordOneOff = 9;         ///< the point alone 0.0011 off
inline constexpr std::size_t kPainRecordContext = 11;       ///< the path's end on a nerve layer
inline constexpr std::size_t kPainRecordOneSite = 13;       ///< the focus alone
inline constexpr std::size_t kPainRecordSixSites = 15;      ///< three more points alone

/// How a test has the pain history answer.
struct PainHistorySwitches {
    /// A record asked for → the record answered in its place (a lying service).
    std::map<std::string, std::string> answerAs;
    /// The patient shares the versions of the map only: one page of them, "diary_allowed" false.
    bool mapVersionsOnly = false;
};

/// The reply to the grant's history resource with the raw `query`: a page ("kind=all&page=n")
/// or a record ("frame=id"). 404 for anything else.
RouteReply painHistoryRoute(std::string_view query, const PainHistorySwitches& switches);

}  // namespace varnholt::standin
