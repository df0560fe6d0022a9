#pragma once
// Whether a rows runner is the row pool: the walks split into parts with a merge pay off
// only there, and any other runner (one thread) takes the walks made for one thread.
#include <functional>
#include <stop_token>

#include "support/parallel_rows.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

/// True for parallelRows and for no runner at all (which means parallelRows).
inline bool runsOnRowPool(const DICOMRowRunner& rows) {
    using RowFunction = void (*)(int, std::stop_token, const std::function<void(int)>&);
    const RowFunction* function = rows.target<RowFunction>();
    return !rows || (function && *function == parallelRows);
}

/// The runner itself, or parallelRows for no runner at all.
inline DICOMRowRunner rowsOrPool(const DICOMRowRunner& rows) { return rows ? rows : DICOMRowRunner(parallelRows); }

}  // namespace varnholt
