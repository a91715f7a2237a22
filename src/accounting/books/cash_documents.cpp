/*
 * Turns an invoice or a cash purchase's receipt into one record of the cash book POK. The outer
 * functions take the CashBookGuard and get hold of the book; InvoiceToCashBook or
 * ReceiptToCashBook then binds the cash desk, AssignDocumentNumber settles the number and
 * WriteCashEntry fills and appends the record. The number travels in book.DocumentNumber, so the
 * desk must be bound before the number is chosen, and the number chosen before the record is
 * written. The inner functions take no guard themselves and rely on their caller's.
 */
#include "accounting/books/cash_documents.h"

#include <memory>

#include "accounting/books/cash_balance_journal.h"
#include "accounting/books/cash_book.h"
#include "accounting/books/cash_book_run.h"
#include "accounting/books/cash_book_summary.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_totals.h"

namespace kavlen {

namespace {

// The fixed width of 20 pads on the left and StripChar takes the padding off: 1250.5 becomes
// "1250.50".
std::string Plain(double value, int decimals = 2) {
    return StripChar('L', ' ', RealToStr(value, 20, decimals));
}

}  // namespace

bool CashDocumentsBySource() {
    return Ks3ParConfig.par52Numbering == 1;
}

std::int32_t ChooseDocumentNumber(TCashBookFile& book, std::int32_t source, std::int32_t given) {
    if (given > 0) return given;
    // Returned without a look into the book; whether it is already used is for
    // AssignDocumentNumber to find out.
    if (CashDocumentsBySource()) return source;
    return book.NextDocumentNumber();
}

bool AssignDocumentNumber(TCashBookFile& book, std::int32_t source, std::int32_t given) {
    book.DocumentNumber = ChooseDocumentNumber(book, source, given);
    // The kept summary answers first and spares a look-up: with 41 as the desk's highest number,
    // 42 is free at once, while 17 has to be looked up with HasEntry. After a refusal
    // book.DocumentNumber still holds the refused number, so callers must go by the result.
    if (KeptNumberFree(book, book.CashDesk, book.DocumentNumber) ||
        !book.HasEntry(book.DocumentNumber))
        return true;
    ShowErrorBoxRaw("Pokladní doklad č. "_win.str() + IntToStrPlain(book.DocumentNumber) +
                    " již existuje a já ho ponechám!!!"_win.str());
    return false;
}

void WriteCashEntry(TCashBookFile& book, TCashBalanceFile* balance, int kind, double amount,
                    std::int32_t account, std::string_view variableSymbol,
                    const InvoiceHeaderRecord& source, double foreignRate) {
    // A run uses one book for many documents; without this a field set only sometimes, such as
    // Kurs, would carry over from the record before.
    book.ClearRecord();
    const std::string name = InputToKoi8(source.customerName.View());
    book.SetText("CD", IntToStrPlain(book.DocumentNumber));
    book.SetText("POKLA", IntToStrPlain(source.currencyOrDesk));
    book.SetText("KODM", CashDeskCurrencyOf(source.currencyOrDesk));
    book.SetText("DATUM", DateNumToShortText(source.issueDate));
    book.SetText("KU", IntToStrPlain(kind));
    // CashBookEntryOf knows an invoice's document by exactly this text together with KU 2. With
    // another wording here, the summary would no longer find documents already written for an
    // invoice.
    book.SetText("POZNA", "automat. ze Kavlen");
    book.SetText("TEXT", ConvertCP(book.EntryText, 2, 3) + std::string(variableSymbol));
    // The balance note and POKC get this same total, so the desk's balance moves in the desk's own
    // currency. KCS holds the crown amount; the two differ only for a foreign invoice.
    book.SetText("VAL", Plain(source.total.ToDouble()));
    book.SetText("KCS", Plain(amount));
    book.SetText("CIF", IntToStrPlain(source.partner));
    book.SetText("ZNAZ", name);
    book.SetText("OSOBA", name);
    book.SetText("VS", variableSymbol);
    book.SetText("CIFB", IntToStrPlain(source.partner));
    book.SetText("VSB", variableSymbol);
    book.SetText("UCETB", IntToStrPlain(account));
    if (foreignRate != 0) book.SetText("Kurs", Plain(foreignRate, 4));
    book.SetText("NEEVP", RealToStr(amount, 14, 2));
    std::int32_t n = 0;
    // The balance change noted first: a station that stops between the
    // document and its balance leaves the note for the next writer.
    if (balance) NoteBalanceChange(book.CashDesk, book.DocumentNumber, source.total.ToDouble());
    // Made while the record is in the buffer and the file is still unchanged: it copies the entry
    // and compares the file's stamp with the summary's. If the append fails, Done is not called,
    // and a file that did change is scanned again at the next question.
    CashBookAppend append(book);
    book.Append(n);
    if (book.OK()) append.Done();
    // The balance moves only for a document that is in the book, and the note goes only once the
    // balance is written. After a failure of either the note stays for CompleteBalanceChange.
    if (balance && book.OK()) {
        balance->AddToBalance(book.CashDesk, book.DocumentNumber, source.total.ToDouble());
        if (balance->OK()) ClearBalanceChange();
    }
}

bool InvoiceToCashBook(TCashBookFile& book, TCashBalanceFile* balance,
                       const InvoiceHeaderRecord& header, std::int32_t given) {
    if (!book.SelectCashDesk(header.currencyOrDesk)) {
        ShowErrorBoxRaw("Faktura číslo "_win.str() + IntToStrPlain(header.number) +
                        " má špatnou pokladnu, nelze převést!!!"_win.str());
        return false;
    }
    // A currency code of 0 means a crown desk; without a cash-desk list the code is "0", so every
    // desk then counts as one.
    const bool deskForeign =
        TextToInt(StripChar('B', ' ', CashDeskCurrencyOf(header.currencyOrDesk))) != 0;
    // With foreign-currency invoices switched off, the invoice's flag is ignored and its total is
    // taken as crowns.
    const bool foreign = BusinessConfig.foreignCurrencyInvoices && InForeignCurrency(header.flags);
    if (foreign && !deskForeign) {
        ShowErrorBoxRaw("Fakturu číslo "_win.str() + IntToStrPlain(header.number) +
                        " nelze převést do korunové pokladny."_win.str());
        return false;
    }
    if (!foreign && deskForeign) {
        ShowErrorBoxRaw("Fakturu číslo "_win.str() + IntToStrPlain(header.number) +
                        " je nutno převést do korunové pokladny."_win.str());
        return false;
    }
    // A foreign invoice's document holds its total in its currency (VAL, and
    // the cash desk's balance) and in crowns (the amount), with its rate. The
    // total in its currency is rounded as everywhere else (two decimals, whole
    // units at site "476"), not always to whole units: the link test compares
    // VAL with that total, and a whole-unit VAL would be reported as wrong.
    InvoiceHeaderRecord source = header;
    double amount = header.total.ToDouble(), rate = 0;
    // Both recalculations work on copies over the same items, so the caller's header stays as it
    // was: source gets the total in the invoice's currency, home the one in crowns.
    if (foreign) {
        const std::unique_ptr<TSeznamPOL> items = TSeznamPOL::OfHeader(header, false);
        RecalcIntoCopy(header, source, nullptr, *items);
        InvoiceHeaderRecord home = header;
        RecalcInvoiceHeader(home, nullptr, *items);
        amount = home.total.ToDouble();
        rate = static_cast<double>(InvoiceRate(header));
    }
    // WriteCashDocumentOfInvoice searches for an existing document with the same ten-character
    // cut; the two must stay alike, or a repeated transfer would write a second document. Its
    // numeric value also serves as the source number.
    const std::string symbol = FullInvoiceNumberText(header.number).substr(0, 10);
    if (!AssignDocumentNumber(book, TextToLong(symbol), given)) return false;
    WriteCashEntry(book, balance, 2, amount, header.receivablesAccount, symbol, source, rate);
    return book.OK();
}

bool ReceiptToCashBook(TCashBookFile& book, const InvoiceHeaderRecord& header, std::int32_t account,
                       std::int32_t given) {
    if (!book.SelectCashDesk(header.currencyOrDesk)) {
        ShowErrorBoxRaw("Příjemka číslo "_win.str() + IntToStrPlain(header.links[0]) +
                        " nemá pokladnu, nelze vytvořit pokladní doklad !!!"_win.str());
        return false;
    }
    // A receipt's number is checked as an invoice's is: an existing one is kept.
    if (!AssignDocumentNumber(book, header.links[0], given > 0 ? given : book.NextDocumentNumber()))
        return false;
    // No balance table is passed, so a receipt leaves neither a balance note nor a change in POKC.
    // The empty symbol keeps VS and VSB blank.
    WriteCashEntry(book, nullptr, 1, header.total.ToDouble(), account, {}, header);
    return book.OK();
}

// 1507 is split into day 15 and month 7. A value out of range, such as 0, gives today's date with
// today's year, not the working year.
std::uint16_t ReceiptDate(const DocumentRecord& header) {
    const int day = header.dayMonth / 100, month = header.dayMonth % 100;
    if (day < 1 || day > 31 || month < 1 || month > 12) return TodayNum();
    return EncodeDateNum(static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(month),
                         static_cast<std::uint16_t>(WorkingPeriod.Year));
}

bool WriteReceiptCashDocument(int desk, const DocumentRecord& header, double total,
                              std::int32_t& number) {
    if (!FileFound(FinancialDir() + "POK.RDA")) {
        ShowErrorBoxRaw("Nenalezena pokladní kniha POK"_win.str());
        return false;
    }
    CashBookGuard guard;
    if (!guard.ok()) {
        ShowErrorBoxRaw(guard.error());
        return false;
    }
    // Declared after the guard, so it is destroyed first: the book closes while the guard is still
    // held.
    TCashBookFile book("Výkup druhotných surovin "_win.str(), 0);
    if (!book.Present()) {
        ShowErrorBoxRaw("Nenalezena pokladní kniha POK"_win.str());
        return false;
    }
    // The receipt is dressed as an invoice header because WriteCashEntry reads its partner, name,
    // date, total and desk from one; the remaining fields stay zero.
    InvoiceHeaderRecord h{};
    h.partner = header.firm;
    h.customerName = PartnerName(header.firm);
    h.issueDate = ReceiptDate(header);
    h.total = total;
    h.currencyOrDesk = static_cast<std::uint8_t>(desk);
    h.links[0] = header.number;
    if (!ReceiptToCashBook(book, h, header.accountDal1, 0)) return false;
    number = book.DocumentNumber;
    return true;
}

namespace {

// The cash desk's balance in POKC follows only the invoice window's transfer.
std::int32_t WriteCashDocumentOfInvoice(const InvoiceHeaderRecord& header, std::int32_t number,
                                        bool raiseBalance) {
    if (!FileFound(FinancialDir() + "POK.RDA")) {
        ShowErrorBoxRaw("Nenalezena pokladní kniha POK"_win.str());
        return 0;
    }
    CashBookGuard guard;
    if (!guard.ok()) {
        ShowErrorBoxRaw(guard.error());
        return 0;
    }
    // The run's tables while a run is open, else the tables opened for this document.
    CashBookRun* run = CashBookRun::Current();
    std::unique_ptr<TCashBookFile> ownBook;
    TCashBookFile* kept = run ? run->Book() : nullptr;
    if (!run) {
        ownBook = std::make_unique<TCashBookFile>();
        if (ownBook->Present()) kept = ownBook.get();
    }
    if (!kept) {
        ShowErrorBoxRaw("Nenalezena pokladní kniha POK"_win.str());
        return 0;
    }
    TCashBookFile& book = *kept;
    // The run's book still carries the number of the document before.
    book.DocumentNumber = 0;
    std::unique_ptr<TCashBalanceFile> ownBalance;
    TCashBalanceFile* balance = nullptr;
    if (raiseBalance) {
        if (run) {
            balance = run->Balance();
        } else {
            ownBalance = std::make_unique<TCashBalanceFile>();
            if (ownBalance->Present()) balance = ownBalance.get();
        }
        // A change left by an interrupted transfer is settled before WriteCashEntry notes a new
        // one.
        if (balance) CompleteBalanceChange(book, *balance);
    }
    // A document written for the invoice by a run that stopped before the
    // invoice took its number: that number, not a second document.
    if (const std::int32_t written = ExistingInvoiceCashDocument(
            book, header.currencyOrDesk, FullInvoiceNumberText(header.number).substr(0, 10));
        written > 0)
        return written;
    if (!InvoiceToCashBook(book, balance, header, number)) return 0;
    return book.DocumentNumber;
}

}  // namespace

std::int32_t WriteInvoiceCashDocument(const InvoiceHeaderRecord& header, std::int32_t number) {
    return WriteCashDocumentOfInvoice(header, number, true);
}

std::int32_t RepairInvoiceCashDocument(const InvoiceHeaderRecord& header, std::int32_t number) {
    // With false, POKC is not opened and a pending balance note is left for the next transfer.
    return WriteCashDocumentOfInvoice(header, number, false);
}

}  // namespace kavlen
