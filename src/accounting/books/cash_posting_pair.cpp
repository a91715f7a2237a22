/*
 * Appends two mirrored records for one cash document to the caller's table: the second repeats the
 * first with the accounts in MD and DL exchanged and the total moved from KM to KD.
 */
#include "accounting/books/cash_posting_pair.h"

#include <string>

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "partners/partner_register.h"

namespace kavlen {

void WriteCashPostingPair(TRdaFile& table, const InvoiceHeaderRecord& header, std::int32_t account,
                          std::int32_t documentNumber, std::int32_t p1, std::int32_t p2) {
    table.ClearRecord();
    PartnerRecord partner{};
    ReadPartner(header.partner, partner);
    const std::string ico = partner.companyNumber.Str();
    const DateParts issue = DecodeDateNum(header.issueDate);
    // Padded to six digits and cut after six: 211 becomes "000211", 221100001 becomes "221100".
    const std::string debit = IntToStrZero(account, 6).substr(0, 6);
    const std::string customer = IntToStrZero(header.receivablesAccount, 6).substr(0, 6);
    const std::string total = RealToStr(header.total.ToDouble(), 13, 2);
    table.SetText("CD", IntToStrPlain(documentNumber));
    table.SetText("DD", IntToStrZero(issue.day, 2));
    table.SetText("MM", IntToStrZero(issue.month, 2));
    table.SetText("DATUM", DateNumToShortText(header.dueDate));
    // Skips the first two characters, so "CZ12345678" gives "12345678". The size test keeps substr
    // from throwing on a number shorter than two characters.
    table.SetText("ICO", ico.size() > 2 ? ico.substr(2, 8) : std::string());
    table.SetText("CIF", IntToStrWidth(header.partner, 4));
    table.SetText("P1", IntToStrZero(p1, 4));
    table.SetText("P2", IntToStrZero(p2, 6));
    table.SetText("VS", FullInvoiceNumberText(header.number));
    table.SetText("MD", debit);
    table.SetText("DL", customer);
    table.SetText("KM", total);
    table.SetText("KD", "0.00");
    std::int32_t n = 0;
    table.Append(n);
    // Only the four differing fields are set again; the others are still in the buffer from the
    // first record, so it must not be cleared in between.
    table.SetText("MD", customer);
    table.SetText("DL", debit);
    table.SetText("KM", "0.00");
    table.SetText("KD", total);
    table.Append(n);
}

}  // namespace kavlen
