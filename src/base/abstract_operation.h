#pragma once
// Operations that a derived class must supply. When the base version runs it
// says so in an error box naming the operation: "Nutno přepsat metodu "SetNew"".

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavlen {

// Run-time error number of an operation that has no implementation.
constexpr std::int32_t kAbstractErrorNumber = 210;

// Stops an operation that has no implementation (a sorted collection without
// its own Compare, a shown collection without its own GetText).
class EAbstractError : public std::runtime_error {
public:
    explicit EAbstractError(std::string operation);
    const std::string& Operation() const { return operation_; }
    std::int32_t ErrorNumber() const { return kAbstractErrorNumber; }

private:
    std::string operation_;
};

// The message for an operation, in the screen code page:
// "Nutno přepsat metodu "<operation>"".
std::string MustOverrideText(std::string_view operation);

// Shows the message in an error box (no code-page conversion) and returns:
// for operations whose base does nothing else.
void ReportMustOverride(std::string_view operation);

// Shows the message, then stops the operation by throwing EAbstractError: for
// operations that cannot go on without a result.
[[noreturn]] void AbstractOperation(std::string_view operation);

}  // namespace kavlen
