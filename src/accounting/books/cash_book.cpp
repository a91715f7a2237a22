#include "accounting/books/cash_book.h"

#include "base/files/file_helpers.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"

namespace kavlen {

std::string FinancialDir() {
    return XwDataDirectory;
}
std::string CommonDefinition(std::string_view table) {
    return ProductFolder + std::string(table);
}

std::int32_t CashDeskBookCode(int cashDesk) {
    return cashDesk * 1000 + 343;
}

CashBookGuard::CashBookGuard() : file_(FinancialDir() + "POK.LCK") {}

std::string LastCashEntryDate;
TCashBalanceFile* CashBalance = nullptr;

namespace {

// Scans the table afresh for the first active record of the number and cash
// desk; the record stays in the buffer.
bool SeekEntry(TRdaFile& table, int cashDesk, std::int32_t number,
               std::int32_t* recordNumber = nullptr) {
    if (!table.IsOpen() || number <= 0) {
        if (table.IsOpen()) table.ClearRecord();
        return false;
    }
    table.Reset();
    bool found = false;
    std::int32_t at = -1;
    if (table.OK()) {
        table.ReadEach(0, [&](std::int32_t n) {
            if (RdaIntField(table, "CD") != number || RdaIntField(table, "POKLA") != cashDesk)
                return true;
            if (!table.IsActive()) return true;
            found = true;
            at = n;
            return false;
        });
    }
    if (!found) table.ClearRecord();
    if (recordNumber) *recordNumber = at;
    return found;
}

}  // namespace

bool FindCashBookRecord(TRdaFile& table, int cashDesk, std::int32_t number) {
    return SeekEntry(table, cashDesk, number);
}

void DeleteCashBookEntry(TRdaFile& table, int cashDesk, std::int32_t number) {
    std::int32_t at = -1;
    if (SeekEntry(table, cashDesk, number, &at)) table.DeleteRec(at);
}

TCashBookFile::TCashBookFile() : EntryText("úhrada faktury "_win.str()) {
    OpenBook();
}

TCashBookFile::TCashBookFile(std::string entryText, int cashDesk)
    : CashDesk(cashDesk), EntryText(std::move(entryText)) {
    OpenBook();
}

void TCashBookFile::OpenBook() {
    const std::string data = FinancialDir() + "POK.RDA";
    if (!FileFound(data)) return;
    Init('U', CommonDefinition("POK"), data);
    present_ = OK();
}

bool TCashBookFile::SelectCashDesk(int cashDesk) {
    CashDeskAccountNumber = CashDesks ? CashDeskAccount(cashDesk) : 0;
    CashDesk = cashDesk;
    return CashDeskAccountNumber > 0;
}

bool TCashBookFile::HasEntry(std::int32_t number) {
    return present_ && FindCashBookRecord(*this, CashDesk, number);
}

std::int32_t TCashBookFile::NextDocumentNumber() {
    std::int32_t highest = 0;
    if (present_) {
        Reset();
        if (OK())
            ReadEach(0, [&](std::int32_t) {
                if (RdaIntField(*this, "POKLA") == CashDesk && IsActive())
                    highest = std::max(highest, RdaIntField(*this, "CD"));
                return true;
            });
        ClearRecord();
    }
    return highest + 1;
}

TCashBalanceFile::TCashBalanceFile() {
    const std::string data = FinancialDir() + "POKC.RDA";
    if (!FileFound(data)) return;
    Init('U', CommonDefinition("POK"), data);
    present_ = OK();
}

void TCashBalanceFile::AddToBalance(int cashDesk, std::int32_t number, double amount) {
    if (!present_) return;
    Reset();
    std::int32_t at = -1;
    if (OK())
        ReadEach(0, [&](std::int32_t n) {
            if (RdaIntField(*this, "POKLA") != cashDesk || !IsActive()) return true;
            at = n;
            return false;
        });
    double balance = 0;
    if (at < 0) {
        ClearRecord();
        SetText("POKLA", IntToStrPlain(cashDesk));
    } else {
        std::string text;
        GetText("VAL", text);
        balance = StrToReal(StripChar('B', ' ', text));
    }
    SetText("CD", IntToStrPlain(number));
    SetText("PCD", IntToStrPlain(number));
    SetText("DATUM", DateNumToShortText(TodayNum()));
    SetText("VAL", StripChar('L', ' ', RealToStr(RoundMoney(balance + amount), 13, 2)));
    if (at < 0) {
        std::int32_t n = 0;
        Append(n);
    } else {
        Seek(at);
        Update();
    }
}

int CheckCashEntryOfDesk(int cashDesk) {
    if (LastCashEntryNumber <= 0) {
        LastCashEntryNumber = 0;
        return 0;
    }
    TCashBookFile book;
    if (book.Present() && FindCashBookRecord(book, cashDesk, LastCashEntryNumber)) {
        book.GetText("DATUM", LastCashEntryDate);
        return 3;
    }
    LastCashEntryNumber = 0;
    return 1;
}

int CheckDocumentCashEntry(const DocumentRecord& header) {
    LastCashEntryNumber = 0;
    if (!SeznamDP || !SeznamDP->HasCharacteristic(header.movementType, 11)) return 0;
    LastCashEntryNumber = DocumentLinkField(header);
    return CheckCashEntryOfDesk(header.invoiceNumber);
}

bool DocumentCashEntryExists(const DocumentRecord& header) {
    return CheckDocumentCashEntry(header) == 3;
}

int CheckInvoiceCashEntryOf(const InvoiceHeaderRecord& header, const TSeznamPOL* items) {
    LastCashEntryNumber = 0;
    if (!Par52CashInvoices() || !IsCashLikePayment(header.paymentForm)) return 0;
    LastCashEntryNumber = InvoiceCashBookMark(header, items);
    return CheckCashEntryOfDesk(header.currencyOrDesk);
}

}  // namespace kavlen
