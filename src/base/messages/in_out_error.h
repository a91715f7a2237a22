#pragma once
// EInOutError: the run time's input/output error, raised by a file operation
// whose caller does not test a result itself (the text-block readers, ...).
// The operation under way is abandoned; whoever catches it shows what() or
// builds its own box from ErrorCode() and FileName().

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kavlen {

class EInOutError : public std::runtime_error {
public:
    // what() is the file name, ":", a carriage return and
    // ErrorNumberText(code): a stored text (file code page), as ShowIOError
    // shows it.
    EInOutError(std::int32_t code, std::string fileName);

    std::int32_t ErrorCode() const { return code_; }
    const std::string& FileName() const { return fileName_; }

private:
    std::int32_t code_;
    std::string fileName_;
};

}  // namespace kavlen
