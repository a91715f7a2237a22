/*
 * Copies the live stock cards of the listed warehouses into a freshly created table. WriteNazvy30
 * sorts the warehouse codes, creates the table under an exclusive file mode and hands it to
 * WriteWarehouseCards once per warehouse, which opens that card file and adds one record per
 * active card. The table's error state stops the warehouse loop, while a failed card file ends
 * just its own warehouse.
 */
#include "stock/cards/nazvy30_cards.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/messages/status_hints.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "platform/file_variable.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr int kWriteExclusiveMode = 17;  // write only, exclusive

// The active cards of the warehouse's card file into the table.
void WriteWarehouseCards(TRdaFile& table, const std::string& code, std::int32_t& written) {
    if (!OpenCardFile(code) || !CardFile) return;
    TStockCardFile& file = *CardFile;
    const std::int32_t total = file.RecordCount();
    SetProgressWindowMax(total);
    for (std::int32_t n = 1; n <= total && file.OK(); ++n) {
        StockCardRecord card{};
        file.ReadPhys(n, &card);
        if (!file.OK()) break;
        SetProgressWindowPos(n);
        // After a table error the loop goes on reading but writes no more, so written counts
        // successful updates.
        if ((card.flags & 1) == 0 || !table.OK()) continue;
        table.ClearRecord();
        table.SetText("ZAV", code.substr(0, 2));
        // Code 01/001 gives ZAV 01 and STR 001; a code under three characters goes whole into STR.
        table.SetText("STR", code.size() >= 3 ? code.substr(code.size() - 3) : code);
        table.SetText("SklPol", ItemKeyText(card.item.View()));
        table.SetText("N30", std::string(card.name.View()));
        table.SetText("MJ", PadLeft(2, IntToStrPlain(card.unit)));
        table.SetText("DSAZ", IntToStrWidth(card.vatCode % 10, 1));
        // The unsigned cast keeps a word with its top bit set from turning negative. The last four
        // digits go out, so 34002 is written as 4002.
        table.SetText("REGAL", IntToStrWidth(static_cast<std::uint16_t>(card.weight) % 10000, 4));
        table.Update();
        if (table.OK()) ++written;
    }
}

}  // namespace

std::int32_t WriteNazvy30() {
    std::vector<std::string> codes;
    for (int n = 1; n <= WarehouseCount(); ++n) codes.push_back(WarehouseCodeAt(n));
    std::sort(codes.begin(), codes.end());
    OpenProgressWindow("Generování číselníku NAZVY30"_kam, 0, 1);
    std::int32_t written = 0;
    {
        FileModeScope mode(kWriteExclusiveMode);
        TRdaFile table;
        table.InitCreateNew(ProductFolder + "NAZVY30", VjDataDirectory + "NAZVY30");
        for (const std::string& code : codes) {
            if (!table.OK()) break;
            SetProgressWindowCaption("Generování číselníku NAZVY30 - Sklad: "_kam.str() + code);
            // The table alone is written exclusively: the card files open
            // shared, as every station opens them.
            FileModeScope cards(mode.Saved());
            WriteWarehouseCards(table, code, written);
        }
        table.Done();
    }
    CloseProgressWindow();
    DeleteFilesByMask(VjDataDirectory + "NAZVY30.X__");
    return written;
}

}  // namespace kavlen
