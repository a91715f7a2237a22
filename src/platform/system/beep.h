#pragma once
// The loudspeaker. Linux has no tone generator that a desktop program may
// drive, so the sound is a hook: the window layer installs one that rings the
// desktop's bell; without it a beep does nothing.

#include <cstdint>
#include <functional>

namespace kavlen {

using BeepHook = std::function<void(std::uint32_t frequencyHz, std::uint32_t durationMs)>;

// Sounds a tone of the frequency for the duration (through the hook).
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// Empty: Beep is silent.
// UI service: the sound, installed by the message box (ui/message_dialog.cpp).
struct BeepCallTable {
    BeepHook beep;
};
extern BeepCallTable BeepCalls;

}  // namespace kavlen
