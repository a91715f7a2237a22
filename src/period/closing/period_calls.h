#pragma once
// What the period closing calls of the agendas above it.

#include <functional>
#include <string>

namespace kavlen {

// What the period closing calls of the packaging accounts, the orders, the
// accounting transfer and the cooperative reports; start-up installs them,
// an empty entry is passed over (the stock-link file then counts as
// missing).
struct PeriodClosingCallTable {
    // The working month's packaging cards from the previous month's, with its
    // progress window; false when either month's file is held by another
    // station (the message was shown).
    std::function<bool()> packagingCarryOver;
    // The working month's packaging cards carried over again and rebuilt from
    // the month's documents, in its own two-bar window.
    std::function<void()> packagingRecalculation;
    // Reorganises the blocking cards after a new month or a recalculation.
    std::function<bool()> reorganizeBlockingCards;
    // The new year's order files made sure to exist (two-digit year).
    std::function<void(int year2)> ensureOrderFiles;
    // The stock-link file of a month handed to the accounting system.
    std::function<std::string(int month, int year2)> monthStockLinkPath;
    // The cooperative month data rebuilt, when the cooperative settings are there.
    std::function<void()> rebuildCooperativeMonth;
    // The working month handed to the accounting system (mode 1: from the
    // annual recalculation); empty when there is no transfer.
    std::function<void(int mode)> runAccountingTransfer;
};
extern PeriodClosingCallTable PeriodClosingCalls;

}  // namespace kavlen
