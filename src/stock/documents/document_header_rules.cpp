/*
 * Decides which header fields apply to a movement type, checks the entered date and number, and
 * finds the receipts a pairing number refers to. The checks work on their arguments alone, while
 * the two receipt functions read the month files. A search runs in two steps: FindPairedReceipts
 * goes through the stations' indexes and returns station and first record, then
 * CollectReceiptLines follows the record chain from there. Both steps need the same pairing number
 * and working period, because each derives the file name from them through PairingPeriod.
 */
#include "stock/documents/document_header_rules.h"

#include <fstream>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/documents/document_index.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

std::uint32_t HeaderFieldsShown(int t, int c, int m, bool packaging) {
    std::uint32_t shown = 0;
    auto show = [&](int field, bool rule) {
        if (rule) shown |= 1u << field;
    };
    show(kHfPairing, (c == 2 || c == 3 || t == kMovementUnpairedCentreReceipt) && (m & 32) != 0);
    show(kHfPrice, ((c == 1 || c == 3) && t < 50) || (c == 5 && (m & 16) != 0));
    // The last condition takes the invoice field away again when the cash document replaces it.
    // With c = 5, mask 4 shows only the cash document, while mask 20 (4 and 16) shows invoice and
    // price and no cash document. It must stay the exact opposite of the kHfCashDocument rule.
    show(kHfInvoice, ((m & 4) != 0 || ((m & 16) != 0 && t != kMovementCentreTransferIssue) ||
                      c == 1 || c == 3 || c == 6) &&
                         !(c == 5 && (m & 4) != 0 && (m & 16) == 0));
    show(kHfFirm,
         (m & 1) != 0 ||
             ((t == kMovementOpeningChange || t == kMovementOpeningBalance) && packaging) ||
             t == kMovementUnpairedCentreReceipt || t == kMovementUnpairedCentreIssue);
    show(kHfCentre, c == 7);
    show(kHfDeliveryNote, (m & 8) != 0);
    show(kHfCashDocument, c == 5 && (m & 4) != 0 && (m & 16) == 0);
    return shown;
}

std::string HeaderDateError(int dayMonth, int workingMonth, int workingYear4) {
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int day = dayMonth / 100;
    const int month = dayMonth % 100;
    const bool leap = (workingYear4 % 4 == 0 && workingYear4 % 100 != 0) || workingYear4 % 400 == 0;
    // The month range is tested first because it guards the index into kDays. The table allows 29
    // days in February, so the leap year needs its own test: 2902 passes the table in 2023 and is
    // refused by the last condition.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        return "Neexistující datum!"_kam.str();
    if (month != workingMonth) return "Pohyb mimo aktuální měsíc!"_kam.str();
    return {};
}

bool NumberFitsCharacteristic(std::int32_t number, int characteristic) {
    return characteristic != 2 || number < 1000000;
}

void PairingPeriod(std::int32_t pairing, int workingMonth, int workingYear2, int& month,
                   int& year2) {
    month = pairing / 1000000;
    year2 = workingYear2;
    if (month == 0) month = workingMonth;
    // Adding 99 modulo 100 steps back one year without going negative: 26 becomes 25 and 0 becomes
    // 99.
    if (month > workingMonth) year2 = (workingYear2 + 99) % 100;
}

std::vector<PairedReceipt> FindPairedReceipts(std::int32_t pairing, std::int32_t warehouse,
                                              int workingMonth, int workingYear2) {
    int month = 0, year2 = 0;
    PairingPeriod(pairing, workingMonth, workingYear2, month, year2);
    const std::int32_t number = pairing % 1000000;
    std::vector<PairedReceipt> found;
    // Two digits or more can stand above the number part, so 13000123 gives month 13 and finds
    // nothing.
    if (month < 1 || month > 12) return found;
    const std::string monthText = IntToStrZero(month, 2);
    const std::string yearText = IntToStrZero(year2, 2);
    for (int station = 0; station <= 12; ++station) {
        const std::string dataName =
            DocumentFileName(monthText, yearText, NumberToCodeChar(station));
        std::ifstream index(HostPath(DocumentIndexFileName(dataName)), std::ios::binary);
        if (!index) continue;
        std::ifstream data(HostPath(dataName), std::ios::binary);
        data.seekg(0, std::ios::end);
        const std::streamoff records =
            data ? static_cast<std::streamoff>(data.tellg()) / sizeof(DocumentRecord) : 0;
        DocumentIndexRecord entry{};
        while (index.read(reinterpret_cast<char*>(&entry), sizeof entry)) {
            // A held entry carries kHeldMark in its warehouse, so the plain comparison drops it.
            // The record bounds keep every read inside the data file, as a failed read would leave
            // the stream unusable for the following entries. Without a data file the record count
            // is 0 and no entry passes.
            if (entry.number != number || entry.warehouse != warehouse || entry.headerRecord < 0 ||
                entry.headerRecord >= records)
                continue;
            DocumentRecord head{};
            data.seekg(static_cast<std::streamoff>(entry.headerRecord) *
                       static_cast<std::streamoff>(sizeof head));
            if (!data.read(reinterpret_cast<char*>(&head), sizeof head)) continue;
            if (MovementCharacteristic(head.movementType) == 2)
                found.push_back({station, entry.headerRecord});
        }
    }
    return found;
}

std::vector<DocumentRecord> ReversalLines;

std::vector<DocumentRecord> CollectReceiptLines(const PairedReceipt& receipt, std::int32_t pairing,
                                                int workingMonth, int workingYear2) {
    int month = 0, year2 = 0;
    PairingPeriod(pairing, workingMonth, workingYear2, month, year2);
    std::vector<DocumentRecord> lines;
    std::ifstream data(HostPath(DocumentFileName(IntToStrZero(month, 2), IntToStrZero(year2, 2),
                                                 NumberToCodeChar(receipt.station))),
                       std::ios::binary);
    if (!data) return lines;
    data.seekg(0, std::ios::end);
    const std::int64_t records =
        static_cast<std::int64_t>(data.tellg()) / static_cast<std::int64_t>(sizeof(DocumentRecord));
    std::int64_t n = receipt.record;
    // The chain ends at a link outside the file. The visit count ends one that runs in a circle:
    // with 3 records, at most 4 steps are made.
    for (std::int64_t visited = 0; n >= 0 && n < records && visited <= records; ++visited) {
        DocumentRecord r{};
        data.seekg(n * static_cast<std::int64_t>(sizeof r));
        if (!data.read(reinterpret_cast<char*>(&r), sizeof r)) break;
        // A record left out here still passes on its link, so live lines behind a cancelled one
        // are collected.
        if ((static_cast<std::uint16_t>(r.flags) & kDocCancelled) == 0 &&
            MovementCharacteristic(r.movementType) == 2)
            lines.push_back(r);
        n = r.documentLink;
    }
    return lines;
}

}  // namespace kavlen
