#pragma once
// The public dataset the teaching study and its mask are modelled on: its authors' credit
// and its record, shown wherever the teaching study's gradings or labels are.
namespace varnholt {

inline constexpr char kTeachingDatasetCitation[] = "van der Graaf et al., 2024";
inline constexpr char kTeachingDatasetAddress[] = "https://zenodo.org/records/10159290";

}  // namespace varnholt
