#include "accounting/books/accounting_table_reads.h"

#include "accounting/books/cash_book.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"

namespace kavlen {

bool OpenAccountingTableForReading(TRdaFile& table, std::string_view definition,
                                   const std::string& data) {
    RdaQuietErrors quiet;
    table.Init('R', CommonDefinition(definition), data);
    if (table.OK()) return true;
    ShowErrorBoxRaw("Chyba při čtení "_win.str() + data + "\r" + RdaErrorText(table.ErrorCode()));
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
