// The import of a label mask file: picked, read on the field source while rendering
// pauses, confirmed by the doctor and installed under a new revision.
#include "field/field_stage.h"

namespace varnholt {

void FieldStage::presentImport() {}
void FieldStage::importChosen(std::filesystem::path) {}
void FieldStage::importDismissed() {}
void FieldStage::importFailed() {}
void FieldStage::confirmImport() {}
void FieldStage::dismissImport() {}
void FieldStage::install(std::optional<MRISegmentation>) {}

}  // namespace varnholt
