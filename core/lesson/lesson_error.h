#pragma once
// A failure of a lesson load or a volume import that is not the LZFSE decoder's or the
// NIfTI reader's own: a missing or unreadable file, a damaged digest, a lesson file that
// does not decode. what() is the description from lesson_texts.h.
#include <stdexcept>
#include <string_view>

namespace varnholt {

class LessonError : public std::runtime_error {
public:
    explicit LessonError(std::string_view description) : std::runtime_error(std::string(description)) {}
};

}  // namespace varnholt
