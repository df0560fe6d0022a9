#pragma once
// The plain values through which the program sees the cabinet service: one list row, one
// titled text block of a detail, one downloadable file, the account's roles, one page of a
// list and the detail of one entry. Compared field by field; no network, no disk.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_kind.h"

namespace varnholt {

/// One row of a cabinet list; its identity within its kind is `id`.
struct CabinetEntry {
    std::string id;  ///< a lower-case UUID, "grant:" + a lower-case grant UUID, or a number
    CabinetKind kind = CabinetKind::patients;
    std::string title;
    std::string subtitle;                ///< parts joined with " · "; may be empty
    std::optional<std::string> grantID;  ///< a pain-atlas grant: patients who shared their atlas

    friend bool operator==(const CabinetEntry&, const CabinetEntry&) = default;
};

/// One titled block of a detail; built only with a non-empty text.
struct CabinetRow {
    std::string title;
    std::string text;  ///< may hold several lines

    friend bool operator==(const CabinetRow&, const CabinetRow&) = default;
};

/// One file the account may download; its identity is `path`.
struct CabinetFile {
    std::string name;                   ///< display name
    std::string path;                   ///< the service path it is downloaded from
    std::optional<int64_t> bytes;       ///< announced size
    std::optional<std::string> sha256;  ///< announced digest: 64 characters 0–9, a–f

    friend bool operator==(const CabinetFile&, const CabinetFile&) = default;
};

/// The roles of the signed-in account.
struct CabinetCapabilities {
    bool patient = false;
    bool doctor = false;
    bool researcher = false;

    friend bool operator==(const CabinetCapabilities&, const CabinetCapabilities&) = default;
};

/// One page of a cabinet list.
struct CabinetList {
    std::vector<CabinetEntry> entries;  ///< in the service's order, ids unique
    std::optional<std::string> next;    ///< cursor of the following page; none on the last
    bool limited = false;               ///< the service cut the list short

    friend bool operator==(const CabinetList&, const CabinetList&) = default;
};

/// The detail of one entry.
struct CabinetDetail {
    std::vector<CabinetRow> rows;          ///< in the order built
    std::vector<CabinetFile> files;        ///< paths unique
    std::optional<int64_t> filePatientID;  ///< charts only: the patient number of its documents

    friend bool operator==(const CabinetDetail&, const CabinetDetail&) = default;
};

}  // namespace varnholt
