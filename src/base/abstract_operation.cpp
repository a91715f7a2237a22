#include "base/abstract_operation.h"

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

EAbstractError::EAbstractError(std::string operation)
    : std::runtime_error("Abstract operation \"" + operation + "\" called"),
      operation_(std::move(operation)) {}

std::string MustOverrideText(std::string_view operation) {
    std::string text = "Nutno přepsat metodu \""_win;
    text += operation;
    text += '"';
    return text;
}

void ReportMustOverride(std::string_view operation) {
    ShowErrorBoxRaw(MustOverrideText(operation));
}

void AbstractOperation(std::string_view operation) {
    ReportMustOverride(operation);
    throw EAbstractError(std::string(operation));
}

}  // namespace kavlen
