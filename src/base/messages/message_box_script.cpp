#include "base/messages/message_box_script.h"

#include <utility>

namespace kavlen {

MessageBoxScript::MessageBoxScript() {
    oldMessageHook_ = SetMessageBoxHook([this](const MessageBoxRequest& request) {
        boxes_.push_back(request);
        std::int16_t result = EscapeResult(request);
        if (!answers_.empty()) {
            result = answers_.front();
            answers_.pop_front();
        }
        results_.push_back(result);
        return result;
    });
    oldInputHook_ = SetInputBoxHook([this](const InputBoxRequest& request) {
        inputBoxes_.push_back(request);
        InputBoxAnswer answer{kResultCancel, request.value};
        if (!inputAnswers_.empty()) {
            answer = std::move(inputAnswers_.front());
            inputAnswers_.pop_front();
        }
        return answer;
    });
    oldEndHook_ = SetProgramEndHook([](int exitCode) { throw ProgramEnded{exitCode}; });
    oldBeepHook_ = SetBeepHook([this](std::uint32_t hz, std::uint32_t ms) {
        ++beeps_;
        lastHz_ = hz;
        lastMs_ = ms;
    });
}

MessageBoxScript::~MessageBoxScript() {
    SetMessageBoxHook(std::move(oldMessageHook_));
    SetInputBoxHook(std::move(oldInputHook_));
    SetProgramEndHook(std::move(oldEndHook_));
    SetBeepHook(std::move(oldBeepHook_));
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
