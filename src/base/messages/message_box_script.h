#pragma once
// Scripted answers to the message boxes, for tests.
//
//   MessageBoxScript script;             // installs its hooks, restores on scope exit
//   script.Answer(kResultYes);           // answer for the next message box
//   script.AnswerInput(kResultOk, "12"); // answer for the next input box
//   ... code under test ...
//   EXPECT_EQ(script.Boxes()[0].text, "...");
//
// A box without a scripted answer is answered as Esc would answer it (an input
// box as Cancel, with the value unchanged). A fatal end of the program throws
// ProgramEnded instead of ending the process, so the test sees the message in
// Boxes(). Beeps are counted.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "platform/system/beep.h"

namespace kavlen {

// Thrown by the scripted program end.
struct ProgramEnded {
    int exitCode = 0;
};

class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    MessageBoxScript& Answer(std::int16_t result);
    MessageBoxScript& AnswerInput(std::int16_t result, std::string value);

    // Every message box shown, in order, with the answer it got.
    const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
    const std::vector<std::int16_t>& Results() const { return results_; }
    const std::vector<InputBoxRequest>& InputBoxes() const { return inputBoxes_; }
    // Number of beeps sounded, and the last tone.
    int Beeps() const { return beeps_; }
    std::uint32_t LastBeepHz() const { return lastHz_; }
    std::uint32_t LastBeepMs() const { return lastMs_; }
    // Scripted answers not used yet.
    std::size_t Unanswered() const { return answers_.size() + inputAnswers_.size(); }

private:
    std::deque<std::int16_t> answers_;
    std::deque<InputBoxAnswer> inputAnswers_;
    std::vector<MessageBoxRequest> boxes_;
    std::vector<std::int16_t> results_;
    std::vector<InputBoxRequest> inputBoxes_;
    int beeps_ = 0;
    std::uint32_t lastHz_ = 0;
    std::uint32_t lastMs_ = 0;
    MessageBoxHook oldMessageHook_;
    InputBoxHook oldInputHook_;
    ProgramEndHook oldEndHook_;
    BeepHook oldBeepHook_;
};

}  // namespace kavlen
