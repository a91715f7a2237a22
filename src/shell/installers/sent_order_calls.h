#pragma once
// Installs the sent orders: the window (143), the reorganisation of the
// year's order file (488) and the receipt's lines made from a sent order.

namespace kavlen {

void InstallSentOrderEntries();

}  // namespace kavlen
