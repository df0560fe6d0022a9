#pragma once
// Teaching volumes made in memory for the screen's tests: a grid of any size and voxel
// size, its voxel values counting up (or all one value), with or without an orientation
// matrix, read by the program's own NIfTI reader.
#include <QFile>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "nifti/nifti_volume.h"
#include "support/nifti_writer.h"

namespace varnholt::test {

struct GridVolume {
    std::array<int, 3> size{4, 4, 4};
    std::array<float, 3> spacing{1, 1, 1};
    /// Every voxel holds this value; else the voxels count 0, 1, 2… in file order.
    std::optional<float> constant;
    /// Turned by this many degrees about the patient's z axis in an sform; none: no matrix.
    std::optional<float> sformTurn;

    NiftiFile file() const {
        NiftiFile nifti;
        nifti.withSize(size[0], size[1], size[2]);
        nifti.pixdim = {1, spacing[0], spacing[1], spacing[2], 0, 0, 0, 0};
        nifti.datatype = 16;  // float32
        nifti.bitpix = 32;
        std::vector<float> values(std::size_t(size[0]) * size[1] * size[2]);
        for (std::size_t v = 0; v < values.size(); ++v) values[v] = constant.value_or(float(v));
        nifti.withVoxels(values);
        if (sformTurn) {
            const float turn = *sformTurn * std::numbers::pi_v<float> / 180;
            const float c = std::cos(turn), s = std::sin(turn);
            nifti.sformCode = 1;
            nifti.srow = {{{c * spacing[0], -s * spacing[1], 0, 0},
                           {s * spacing[0], c * spacing[1], 0, 0},
                           {0, 0, spacing[2], 0}}};
        }
        return nifti;
    }
    std::shared_ptr<const NiftiVolume> volume() const {
        const std::vector<uint8_t> bytes = niftiBytes(file());
        return std::make_shared<const NiftiVolume>(NiftiVolume::fromData(bytes));
    }
    /// The volume written as `path`.
    void write(const QString& path) const {
        const std::vector<uint8_t> bytes = niftiBytes(file());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
};

}  // namespace varnholt::test
