#pragma once
// The save-file dialog of the program: asks where a new file goes. Tests
// answer it through SaveFileDialogCalls.dialog instead of the window.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavlen {

// Caption and filter (e.g. "Sešit Excel (*.xlsx)") are stored texts, the
// suggested name a host path; the chosen host path, or nothing when cancelled.
using SaveFileDialogProc = std::function<std::optional<std::string>(
    std::string_view caption, std::string_view filter, std::string_view suggested)>;
// Seam of the windows tier: tests answer the dialog; start-up leaves it empty (the window asks).
struct SaveFileDialogCallTable {
    SaveFileDialogProc dialog;
};
extern SaveFileDialogCallTable SaveFileDialogCalls;

std::optional<std::string> AskSaveFileName(std::string_view storedCaption,
                                           std::string_view storedFilter,
                                           std::string_view suggested);

}  // namespace kavlen
