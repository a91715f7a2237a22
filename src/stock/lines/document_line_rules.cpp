/*
 * Decides what may be done with the lines of one document, using only the records and state passed
 * in. The room checks and ExtraCostsFactor show an error box before they return false, so the
 * caller needs no message of its own. Extra costs take two steps: ExtraCostsFactor gives k for the
 * document, then SpreadExtraCosts applies it to a single line.
 */
#include "stock/lines/document_line_rules.h"

#include <cmath>
#include <string>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/code_page_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/movement_type_codes.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

std::string PlainUpperText(std::string_view text, int page) {
    // Accents go first, so the loop has only a to z left to raise: "š" becomes "s", then "S".
    std::string s = ConvertCP(text, page, kPlainAscii);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool IsTwoRecordTransferType(int type) {
    return type == kMovementItemTransferIssue || type == kMovementItemTransferReceipt ||
           type == kMovementWholeItemTransferIssue || type == kMovementWholeItemTransferReceipt;
}

bool RoomForNewLine(int type, int count) {
    // Tested before the general limit, so a complete transfer gets its own message.
    if (IsTwoRecordTransferType(type) && count >= 2) {
        ShowErrorBox("Doklad smí mít jen 2 věty!"_kam);
        return false;
    }
    if (count >= kMaxDocumentLines) {
        ShowErrorBox(
            std::string("\x03"
                        "Doklad je již plný\r\x03"
                        "založte nový doklad"_kam));
        return false;
    }
    return true;
}

bool RoomForAddedRecord(int count) {
    if (count < kMaxDocumentLines) return true;
    ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
    return false;
}

std::set<int> LineDisabledCommands(const std::vector<DocumentRecord>& lines, int n,
                                   const LineCommandState& state) {
    // An empty list returns here, before lines.front() is read.
    if (lines.empty()) return {200, 202};
    std::set<int> off;
    const int first = lines.front().movementType;
    // The first line's type and the count of two decide; the second line's type is not looked at.
    if ((first == 81 || first == 83) && lines.size() == 2) off = {201};
    // With n outside the list only the refusal for the whole list applies, and lines[n] is not
    // read.
    if (n < 0 || n >= static_cast<int>(lines.size())) return off;
    // Going through an unsigned 16-bit value keeps a set top bit from spreading into the upper
    // bits of the int.
    const int flags = static_cast<std::uint16_t>(lines[n].flags);
    if ((flags & kDocDependentLine) != 0 || state.deletionsForbidden) off.insert(202);
    if ((flags & kDocWrittenOnly) != 0) off.insert({200, 202});
    if ((flags & (kDocTransferred | kDocInvoiceBlocked)) != 0) off.insert({201, 202});
    if (state.otherCashierLine) {
        const int characteristic = MovementCharacteristic(lines[n].movementType);
        if (characteristic == 4 || characteristic == 5) off.insert({200, 201, 202});
    }
    if (state.cashBookState == 1) off.insert(202);
    if (state.cashBookState == 3) off.insert({201, 202});
    return off;
}

bool LinesHaveItem(const std::vector<DocumentRecord>& lines, std::string_view storedItem) {
    for (const DocumentRecord& r : lines)
        if (r.item.View() == storedItem) return true;
    return false;
}

bool TransferSidesAgree(const std::vector<DocumentRecord>& lines, bool bySiteQuantity) {
    // Only a pair that starts with 81 is compared. Single lines and 83 pairs count as agreeing.
    if (lines.size() != 2 || lines[0].movementType != kMovementItemTransferIssue) return true;
    const long double a = bySiteQuantity ? static_cast<long double>(lines[0].quantity)
                                         : static_cast<long double>(lines[0].amount);
    const long double b = bySiteQuantity ? static_cast<long double>(lines[1].quantity)
                                         : static_cast<long double>(lines[1].amount);
    return IsZeroAmount(a - b);
}

int FindLineByName(const std::vector<DocumentRecord>& lines, int current,
                   std::string_view screenText) {
    // The typed text and the stored names use different code pages, so both are reduced to plain
    // ASCII capitals before they are compared.
    const std::string wanted = PlainUpperText(screenText, kWin1250);
    // A current of -1 searches from the first line. The search ends at the last line and does not
    // wrap.
    for (int i = current + 1; i < static_cast<int>(lines.size()); ++i)
        if (PlainUpperText(lines[i].name.View(), kKamenicky).find(wanted) != std::string::npos)
            return i;
    return -1;
}

std::int32_t PackagingQuantity(double goodsQuantity, double perPackage) {
    const long long per = std::llround(perPackage);
    // Checked after rounding, because a size such as 0.4 becomes 0 and would divide by zero below.
    if (per <= 0) return 0;
    return static_cast<std::int32_t>(std::llround(goodsQuantity) / per);
}

bool ExtraCostsFactor(bool byPercent, double value, double amountTotal, double& k) {
    if (byPercent) {
        k = value / 100;
    } else {
        if (IsZeroAmount(amountTotal)) {
            ShowErrorBox("Doklad nemá žádnou částku, nelze rozpočítat!"_kam);
            return false;
        }
        k = value / amountTotal;
    }
    // Amounts are multiplied by 1 + k, so -1 would make them zero and anything lower would flip
    // their sign. On this refusal k has already been overwritten.
    if (k <= -1) {
        ShowErrorBox("Sleva nesmí být 100 % a více!"_kam);
        return false;
    }
    return true;
}

bool SpreadExtraCosts(DocumentRecord& line, double k) {
    const long double quantity = line.quantity;
    if (IsZeroAmount(quantity)) return false;
    // 100 on 3 pieces with k = 0.1 gives 110 / 3 = 36.67. The amount is then recomputed from that
    // rounded price as 110.01, so that price and amount match, even though the sum is not exactly
    // 110.
    line.unitPrice = RoundMoney(static_cast<long double>(line.amount) * (1 + k) / quantity);
    line.amount = RoundMoney(static_cast<long double>(line.unitPrice) * LineStockQuantity(line));
    return true;
}

}  // namespace kavlen
