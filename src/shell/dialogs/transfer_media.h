#pragma once
// Small text helpers of the transfers, and the trace file of site "534".

#include <cstdint>
#include <string>
#include <string_view>

#include "core/program/trace_protocol.h"
#include "core/transfer_targets.h"

namespace kavlen {

struct DocumentRecord;

// Screen text into the file code page, written into line from position on.
void ConvertForOutput(std::string_view text, std::string& line, int length, int position);
// StripChar by mode, then from the screen to the file code page.
std::string CleanAndConvert(char mode, char ch, std::string_view text);
// 1 when flag 0x0400 is set, then 2 when 0x0800 is; otherwise unchanged.
void EntryMarkMode(std::uint16_t flags, int& mode);
// The delivery-note option VRATKA2 is on and the output goes to a Windows printer.
bool PrintPackagingReturnB();

}  // namespace kavlen
