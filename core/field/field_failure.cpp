#include <string>
#include <system_error>

#include "atlas/atlas_data_error.h"
#include "atlas/atlas_error.h"
#include "dicom/dicom_error.h"
#include "field/field_surfaces.h"
#include "support/file_error_texts.h"

namespace varnholt {

namespace {

/// The description of an error that carries no sentence of its own.
constexpr char kNoDescription[] = "Операция не может быть завершена.";

}  // namespace

std::string fieldFailureDescription(std::exception_ptr error) {
    if (!error) return kNoDescription;
    try {
        std::rethrow_exception(error);
    } catch (const DICOMError& failure) {
        return failure.what();
    } catch (const AtlasDataError&) {
        return std::string(file_text::kDataMalformed);
    } catch (const std::system_error& failure) {
        // A failed read of the atlas or mask files, told without the library's English text.
        return std::string(fileErrorText(failure.code()));
    } catch (...) {
        // AtlasError, a mesh that breaks its rules, a failed allocation: no sentence to show.
        return kNoDescription;
    }
}

}  // namespace varnholt
