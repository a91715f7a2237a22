/*
 * Composes the what() text from the file name before moving that name into its member.
 */
#include "base/messages/in_out_error.h"

#include "base/messages/error_text.h"

namespace kavlen {

EInOutError::EInOutError(std::int32_t code, std::string fileName)
    : std::runtime_error(fileName + ":\r" + ErrorNumberText(code)),
      code_(code),
      fileName_(std::move(fileName)) {}

}  // namespace kavlen
