/*
 * Opens a table of the accounting system, shows one message box when that fails, and hands out
 * field contents as trimmed text or as a number. The caller owns the table object: true leaves it
 * open, false means Done has already been called on it.
 */
#include "accounting/books/accounting_table_reads.h"

#include "accounting/books/cash_book.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"

namespace kavlen {

bool OpenAccountingTableForReading(TRdaFile& table, std::string_view definition,
                                   const std::string& data) {
    RdaQuietErrors quiet;
    table.Init('R', CommonDefinition(definition), data);
    if (table.OK()) return true;
    // The error code is read into the message before Done ends the table.
    ShowErrorBoxRaw("Chyba při čtení "_win.str() + data + "\r" + RdaErrorText(table.ErrorCode()));
    table.Done();
    return false;
}

bool OpenAccountingTableForWriting(TRdaFile& table, char mode, std::string_view definition,
                                   const std::string& data, int index) {
    const std::string said = RunRdaQuietly(
        table,
        [&] {
            if (index > 0)
                table.InitWithIndex(mode, CommonDefinition(definition), data, index);
            else
                table.Init(mode, CommonDefinition(definition), data);
        },
        true);
    if (table.OK()) return true;
    // What RunRdaQuietly collected is preferred; only when it is empty is the text built from the
    // file name and the error code.
    ShowErrorBoxRaw("Soubor účetního systému nelze otevřít:\r"_win.str() +
                    (said.empty() ? data + "\r" + RdaErrorText(table.ErrorCode()) : said));
    table.Done();
    return false;
}

std::string TableFieldText(TRdaFile& table, std::string_view field) {
    std::string text;
    table.GetText(field, text);
    return StripChar('B', ' ', text);
}

double TableFieldAmount(TRdaFile& table, std::string_view field) {
    return StrToReal(TableFieldText(table, field));
}

}  // namespace kavlen
