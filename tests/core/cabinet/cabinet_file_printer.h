/*
 * Prints cabinet files and the image list that holds them for gtest, which finds PrintTo in their
 * namespace; the list printer calls the file printer for each entry and absent optionals become
 * words.
 */
#pragma once
// Downloadable files as test failures show them.
#include <ostream>

#include "cabinet/ombrisk_images.h"

namespace varnholt {

inline void PrintTo(const CabinetFile& file, std::ostream* out) {
    *out << "{" << file.name << ", " << file.path << ", ";
    if (file.bytes) *out << *file.bytes;
    else *out << "no size";
    *out << ", " << file.sha256.value_or("no digest") << "}";
}

inline void PrintTo(const OmbriskImages& images, std::ostream* out) {
    *out << (images.limited ? "limited [" : "[");
    for (const CabinetFile& file : images.files) {
        *out << "\n  ";
        PrintTo(file, out);
    }
    *out << "]";
}

}  // namespace varnholt
