#pragma once
// What the line list and the lines window decide over the lines of one
// document, as rules over the line records in chain order: the room for a
// new line, the commands a line refuses, whether the two sides of an item
// transfer agree, the find command's match, the packaging quantity of a
// goods line and the spread of extra costs over a receipt. The line list
// (TSeznamB) and its window call them; none writes a file.

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

// A document holds at most 255 records (byte 2 numbers them).
inline constexpr int kMaxDocumentLines = 255;

// Types whose document is a pair of records: 81/41 and 83/43.
bool IsTwoRecordTransferType(int type);

// New line (201) with `count` lines on the list: "Doklad smí mít jen 2 věty!"
// for the two-record types, "Doklad je již plný" / "založte nový doklad" at
// 255; false after the box.
bool RoomForNewLine(int type, int count);

// Room for a record that a posted line brings along (packaging): false after
// "Doklad smí mít max. 255 vět." when the document already has 255.
bool RoomForAddedRecord(int count);

// The commands line n refuses (200 edit, 201 new, 202 delete).
struct LineCommandState {
    bool deletionsForbidden = false;  // line 21 of KAVLEN.PAR
    int cashBookState = 0;            // 0 none, 1 missing, 3 found
    bool otherCashierLine = false;
};
std::set<int> LineDisabledCommands(const std::vector<DocumentRecord>& lines, int n,
                                   const LineCommandState& state);

bool LinesHaveItem(const std::vector<DocumentRecord>& lines, std::string_view storedItem);

// True unless an 81 pair's two lines differ (in quantity at site "201", else
// in amount) by 0.009 or more.
bool TransferSidesAgree(const std::vector<DocumentRecord>& lines, bool bySiteQuantity);

// The find command: the first line after `current` whose name, as plain
// ASCII upper case, contains the text (screen code page); -1 when none.
// The text without accents, ASCII letters upper-cased (page: its code page).
std::string PlainUpperText(std::string_view text, int page);
int FindLineByName(const std::vector<DocumentRecord>& lines, int current,
                   std::string_view screenText);

// Whole packages of a goods line: round(quantity) div round(pieces per
// package); 0 when none (or no package size).
std::int32_t PackagingQuantity(double goodsQuantity, double perPackage);

// k for "Vícenáklady nebo sleva": a percentage / 100, or an amount over the
// document's amount total. False (after a box) for a zero total or k <= -1.
bool ExtraCostsFactor(bool byPercent, double value, double amountTotal, double& k);
// The line's new unit price and amount under k; false for a line without
// quantity (it is left as it is).
bool SpreadExtraCosts(DocumentRecord& line, double k);

}  // namespace kavlen
