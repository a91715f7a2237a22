#pragma once
// Documents of other stations and months for the stock and supplier report
// tests, written as a station writes them: registered, their lines chained.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "core/program/data_file_names.h"
#include "platform/host_path.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen::testing {

// Item keys as text shown in `maskLength` places, names in 20.
inline void UseTextItemKeys(int maskLength = 10) {
    ItemKeyConfig.overrideKeyType = 2;
    WorkingPeriod.ItemKeyType = 2;
    ItemKeyConfig.itemCodeMask = std::string(static_cast<std::size_t>(maskLength), '$');
    ItemKeyConfig.itemNameLength = 20;
}

// Document of `lines` (the first is its header) in `month` of station
// `letter`; `unlinked` follow it in the file outside its chain (the paired
// receipt of a transfer). The station's own month is open again afterwards.
inline void WriteStationDocument(const std::string& letter, const std::string& month,
                                 std::vector<DocumentRecord> lines,
                                 std::vector<DocumentRecord> unlinked = {}) {
    CloseMonthDocumentFile();
    const std::string own = UserLetter;
    UserLetter = letter;
    const std::string host = HostPath(DocumentFileName(month, WorkingPeriod.YearText2, letter));
    if (!std::filesystem::exists(host)) std::ofstream(host, std::ios::binary);
    OpenDocumentFile(month);
    ASSERT_TRUE(DocumentFile && DocumentFile->OK());
    ASSERT_TRUE(DocumentFile->RegisterDocument(lines[0].number, lines[0].warehouse, lines[0].firm));
    std::int32_t previous = -1;
    int ordinal = 1;
    for (DocumentRecord& r : lines) {
        r.ordinal = static_cast<std::uint8_t>(ordinal++);
        r.cardLink = r.documentLink = -1;
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
        previous = recno;
    }
    for (DocumentRecord& r : unlinked) {
        r.cardLink = r.documentLink = -1;
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, -1, kOpNew, true);
    }
    DocumentFile->ReleaseDocument(lines[0].number);
    CloseMonthDocumentFile();
    UserLetter = own;
    OpenDocumentFile(WorkingPeriod.MonthText);
}

// A line of `type` in `warehouse` dated DDMM.
inline DocumentRecord ReportLine(std::int32_t number, int type, int warehouse,
                                 std::string_view item, double quantity, double amount,
                                 int dayMonth, std::string_view name = "Zbozi") {
    DocumentRecord r = CardLine(number, type, item, quantity, amount, name);
    r.warehouse = warehouse;
    r.dayMonth = static_cast<std::int16_t>(dayMonth);
    return r;
}

}  // namespace kavlen::testing
