/*
 * Swaps its own functions into the message, input, program-end and beep hooks, and puts the
 * earlier ones back in the destructor. The recording lambdas capture this, so the object must stay
 * in place while they are installed. Nested scripts must be destroyed in reverse order of
 * creation, or a hook of a destroyed script would be put back. A box is recorded first, then
 * answered from the front of its queue.
 */
#include "base/messages/message_box_script.h"

#include <utility>

namespace kavlen {

MessageBoxScript::MessageBoxScript() {
    oldMessageHook_ =
        std::exchange(MessageBoxCalls.messageBox, [this](const MessageBoxRequest& request) {
            boxes_.push_back(request);
            std::int16_t result = EscapeResult(request);
            if (!answers_.empty()) {
                result = answers_.front();
                answers_.pop_front();
            }
            results_.push_back(result);
            return result;
        });
    oldInputHook_ = std::exchange(MessageBoxCalls.inputBox, [this](const InputBoxRequest& request) {
        inputBoxes_.push_back(request);
        InputBoxAnswer answer{kResultCancel, request.value};
        if (!inputAnswers_.empty()) {
            answer = std::move(inputAnswers_.front());
            inputAnswers_.pop_front();
        }
        return answer;
    });
    // This hook throws instead of returning, which keeps EndProgram from reaching std::exit.
    oldEndHook_ = std::exchange(MessageBoxCalls.programEnd,
                                [](int exitCode) { throw ProgramEnded{exitCode}; });
    oldBeepHook_ = std::exchange(BeepCalls.beep, [this](std::uint32_t hz, std::uint32_t ms) {
        ++beeps_;
        lastHz_ = hz;
        lastMs_ = ms;
    });
}

MessageBoxScript::~MessageBoxScript() {
    MessageBoxCalls.messageBox = std::move(oldMessageHook_);
    MessageBoxCalls.inputBox = std::move(oldInputHook_);
    MessageBoxCalls.programEnd = std::move(oldEndHook_);
    BeepCalls.beep = std::move(oldBeepHook_);
}

MessageBoxScript& MessageBoxScript::Answer(std::int16_t result) {
    answers_.push_back(result);
    return *this;
}

MessageBoxScript& MessageBoxScript::AnswerInput(std::int16_t result, std::string value) {
    inputAnswers_.push_back(InputBoxAnswer{result, std::move(value)});
    return *this;
}

}  // namespace kavlen
