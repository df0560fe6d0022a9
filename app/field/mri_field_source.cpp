#include "field/mri_field_source.h"

namespace varnholt {

MRIFieldSource::MRIFieldSource() = default;
MRIFieldSource::~MRIFieldSource() = default;

}  // namespace varnholt
