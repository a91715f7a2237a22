/*
 * Turns the month's stock documents into the records of a link table that carries account pairs
 * and amounts. TransferDocuments walks a document file, and its callbacks fill the header fields,
 * write each uncancelled movement and, when a document ends, the price difference gathered in
 * TPriceDifference. The writer keeps one current table record whose fields stay set from one
 * Append to the next, so the order in which the Write methods run decides what a record holds.
 * Create has to succeed before any transfer; the table is built under a work name and takes the
 * real name only in Commit. Two further passes add summary records for cards with a recipe and for
 * invoices with a job.
 */
#include "accounting/stock/stock_link_file.h"

#include <chrono>
#include <thread>

#include "accounting/books/cash_book.h"
#include "accounting/books/line_cost_assignment.h"
#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/accounting_kind.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_run_reader.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// Without the movement type list every type has characteristic 0, so none of the branches below
// that test for 1, 2, 3 or 8 applies.
int CharacteristicOf(int type) {
    return SeznamDP ? SeznamDP->CharacteristicOf(type) : 0;
}

std::string Amount(double value) {
    return RealToStr(value, 12, 2);
}

// Account numbers outside 0..999999 post nothing.
std::int32_t ValidAccount(std::int32_t account) {
    return account < 0 || account > 999999 ? 0 : account;
}

// Until no other program holds the link file: false when the user gave up.
bool WaitForLinkFile(const std::string& path) {
    // A free file returns at once, without opening the progress window. Otherwise the file is
    // tried again about ten times a second until it is free or the user cancels.
    if (!FileInUse(path)) return true;
    const std::string hint =
        "Spojovací soubor "_kam.str() + LinkFileName() + " je používán"_kam.str();
    OpenProgressWindow("Čekání na uvolnění spojovacího souboru"_kam, 0, 1);
    bool free = false;
    while (!ProgressWindowCancelled()) {
        NotifyLockWait(hint, kLockWaitShow);
        if (!FileInUse(path)) {
            free = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SetProgressWindowPos(0);
    }
    // Reached both after success and after a cancel, so the lock hint and the window never outlive
    // the wait.
    NotifyLockWait(hint, kLockWaitClear);
    CloseProgressWindow();
    return free;
}

}  // namespace

std::string LinkFileBaseName() {
    const std::string name = LinkFileName();
    // Cuts the last four characters, a dot and a three-letter extension. A name shorter than that
    // comes back whole, because the unsigned subtraction wraps to a huge length and substr stops
    // at the end of the text.
    return name.substr(0, name.size() - 4);
}

std::string LinkArchiveName() {
    std::string name = LinkFileBaseName();
    if (GlobalSettings.newBatchFileNames) name += "." + SiteCode;
    return name;
}

// The name that Create, Commit and Abandon share for the unfinished table. All three compute it
// anew, so the link file name must not change between Create and the end of the run.
std::string LinkFileWorkPath() {
    return AccountingDataDirectory + LinkFileBaseName() + ".$$$";
}

// ---------------------------------------------------------------- price difference

void TPriceDifference::Add(const DocumentRecord& r) {
    // Takes the lines of a document one after another. The first line of a new document and
    // invoice number pair brings the invoiced price, and each line's amount is then taken off it.
    // With an invoiced price of 1000 and lines of 600 and 390, the difference goes from 400 to 10,
    // and that 10 is what remains to be posted. The invoiced price of later lines is not read.
    newDocument = false;
    if (r.number != document || r.invoiceNumber != invoice) {
        newDocument = true;
        document = r.number;
        invoice = r.invoiceNumber;
        difference = r.invoicedPrice.ToDouble();
        const int characteristic = CharacteristicOf(r.movementType);
        relevant = characteristic == 1 || characteristic == 3;
        // Each document posts to its own accounts: a document whose records
        // are all of posting group 1 must not inherit an earlier one's.
        debit1 = credit1 = debit2 = credit2 = 0;
        centre = performanceOrJob = 0;
    }
    if (relevant) {
        // The centre is the last three digits of the warehouse number: warehouse 12045 gives
        // centre 45. It is set again on each line, so the last line decides unless the parameters
        // name a centre of their own.
        centre = r.warehouse % 1000;
        const int group = PriceDiffPostingGroup(LineMaterialGroup(r));
        // A line of another group leaves the accounts found by an earlier line of the same
        // document in place. Within a document the last line of group 2 or 3 therefore chooses the
        // accounts.
        if (group == 2 || group == 3) {
            debit1 = credit1 = debit2 = credit2 = 0;
            const TParamRecord& par = ParamRecord();
            // With transfer setting 1 the four accounts stay zero, and WriteLinkPostingPair drops
            // a pair that has a zero account.
            if (par.accountingTransferSetting != 1) {
                const std::int32_t* accounts =
                    group == 2 ? par.priceDiffAccounts1 : par.priceDiffAccounts2;
                debit1 = accounts[0];
                credit1 = accounts[1];
                debit2 = accounts[2];
                credit2 = accounts[3];
            }
            // The performance or job and the centre from the parameters count only when the second
            // account pair is complete.
            if (debit2 != 0 && credit2 != 0) {
                performanceOrJob = par.priceDiffPerformanceOrJob;
                if (par.priceDiffCentre != 0) centre = par.priceDiffCentre;
            }
        }
        if (IsWarehouseNotPosted(WarehouseNumberText(r.warehouse)))
            debit1 = credit1 = debit2 = credit2 = 0;
    }
    // Runs for lines of every characteristic; it is IsPending that holds back the documents where
    // the difference has no meaning. Rounding at each step keeps binary remainders from building
    // up into a false difference.
    difference = RoundMoney(difference - r.amount.ToDouble());
}

// The argument is the document now being read, so a caller in the middle of a run can ask whether
// an earlier document is finished. Passing 0 asks about the gathered document itself.
bool TPriceDifference::IsPending(std::int32_t current) const {
    return relevant && document != 0 && document != current && !IsZeroAmount(difference);
}

// ---------------------------------------------------------------- the walk

void WalkDocumentFile(TDocumentFile& file, const DocumentWalk& walk) {
    const int count = file.DocumentCount();
    const std::int32_t records = file.RecordCount();
    // The records come a run at a time, checked once a run against other
    // stations' locks: a document's records mostly follow one another.
    DocumentRunReader reader(file);
    std::int32_t known = records;  // the file's size as the walk last asked
    auto read = [&](std::int32_t n, DocumentRecord& into) {
        // The size is asked again only when a link points past the known end, since another
        // station may have added records after the walk began. A negative number is refused
        // without a read.
        if (n >= known) known = file.FileSize();
        if (n < 0 || n >= known) return false;
        reader.Read(n, into);
        return true;
    };
    for (int p = 1; p <= count; ++p) {
        DocumentRecord record{};
        // Without an index the position is -2, which read refuses, so the header comes from
        // GoToDocument instead. The position then becomes -1, which also rules out the search for
        // a receiving record below.
        std::int32_t at = file.Index ? file.Index->HeaderRecordAt(p - 1) : -2;
        if (!read(at, record)) {
            file.GoToDocument(p);  // the empty header the registry's position stands for
            record = file.Rec;
            at = -1;
        }
        if (walk.documentStart) walk.documentStart(p, record);
        // A chain longer than the file is a damaged file: stop at its length.
        for (std::int32_t visited = 0; visited <= records; ++visited) {
            // The link is taken before the callback runs, and the callback gets a copy. It may
            // change the record, as TransferDocuments does with the invoiced price, without
            // disturbing the walk.
            const std::int32_t next = record.documentLink;
            DocumentRecord visitedRecord = record;
            // The receiving side of a transfer between centres is the record stored right after
            // the issue, not the next one in the chain. It is handed over together with the issue;
            // an issue without a known position, or in the last record, goes alone.
            if (visitedRecord.movementType == kMovementCentreTransferIssue && at >= 0 &&
                at + 1 < records) {
                DocumentRecord receiving{};
                reader.Read(at + 1, receiving);
                if (walk.record) walk.record(visitedRecord, &receiving);
            } else if (walk.record) {
                walk.record(visitedRecord, nullptr);
            }
            if (next == -1) break;
            if (read(next, record)) {
                at = next;
            } else {
                TDocumentFile::InitRecord(record);  // a link out of the file ends the chain
            }
        }
        if (walk.documentEnd) walk.documentEnd();
    }
}

void ForEachMonthDocumentFile(int scope, const std::function<void(TDocumentFile&)>& collect) {
    // UserLetter changes while the station letters are walked, so the user's own letter must be
    // copied first. Scope 1 takes that letter alone, scope 3 all but that one, and other values
    // take every letter.
    const std::string own = UserLetter;
    ForEachStationLetter([&] {
        if (scope == 1 && UserLetter != own) return;
        if (scope == 3 && UserLetter == own) return;
        if (!FileFound(
                DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)))
            return;
        TDocumentFile file;
        file.Init(WorkingPeriod.MonthText, 1);
        if (file.OK()) collect(file);
        file.Done();
    });
}

// The key is packed two digits to a byte, and a low half of 15 is filler: bytes 12 and 3F (hex)
// give "123". A high half above 9 yields a character that is not a digit, which
// WriteLinkLineFields turns into '0'. At most 12 characters are returned.
std::string ItemKeyDigits(const DocumentRecord& record) {
    std::string digits;
    for (unsigned char b : record.item.View()) {
        digits += static_cast<char>('0' + (b >> 4));
        if ((b & 15) != 15) digits += static_cast<char>('0' + (b & 15));
    }
    if (digits.size() > 12) digits.resize(12);
    return digits;
}

// ---------------------------------------------------------------- the writer

TStockLinkWriter::TStockLinkWriter() = default;
TStockLinkWriter::~TStockLinkWriter() {
    // A writer destroyed without Commit leaves no work file behind and puts the saved error hook
    // back. After Commit this does nothing.
    Abandon();
}

bool TStockLinkWriter::Create() {
    ShowStatusHint("Otevření spojovacího souboru 001"_kam);
    if (!WaitForLinkFile(LinkFilePath())) {
        ClearStatusHint();
        return false;
    }
    ShowStatusHint("Otevření spojovacího souboru 002"_kam);
    const std::string work = LinkFileWorkPath();
    ForceFileDir(work);
    ShowStatusHint("Otevření spojovacího souboru 003"_kam);
    // A work file left by an interrupted run is removed before the new table is created.
    if (FileFound(work)) DeleteFile(work);
    // The engine's failures while the table is written are shown once, and
    // the run asks LinkFileOk instead of the program ending.
    savedHook_ = RdaFileCalls.error;
    errorShown_ = false;
    // The hook has to be in place before InitCreateNew so that a failure to create the table is
    // caught too. It holds a pointer to this writer, so Commit or Abandon must put the old hook
    // back before the writer goes away.
    RdaFileCalls.error = [this](const std::string& message) {
        if (!errorShown_) ShowErrorBoxRaw(message);
        errorShown_ = true;
    };
    // Set before the outcome is known: if the table fails to open, Abandon still closes it,
    // restores the hook and deletes the work file.
    created_ = true;
    table_.InitCreateNew(CommonDefinition("UCSPO"), work);
    ShowStatusHint("Otevření spojovacího souboru 004"_kam);
    return table_.OK();
}

void TStockLinkWriter::Append() {
    std::int32_t n = 0;
    if (table_.OK()) table_.Append(n);
}

bool TStockLinkWriter::Commit() {
    if (!created_) return false;
    // The state is read both before and after closing, because closing can itself fail while the
    // last data is written. Only a table that was good both times replaces the link file;
    // otherwise the existing one stays as it was.
    bool ok = table_.OK();
    table_.Done();
    ok = ok && table_.OK();
    created_ = false;
    RdaFileCalls.error = savedHook_;
    const std::string work = LinkFileWorkPath();
    if (ok) {
        const int error = RenameFileOver(work, LinkFilePath());
        if (error != 0) {
            ShowErrorBoxRaw(
                FileToScreen("Spojovací soubor nelze zapsat: "_kam.str() + LinkFileName()));
            ok = false;
        }
    }
    if (!ok && FileFound(work)) DeleteFile(work);
    return ok;
}

void TStockLinkWriter::Abandon() {
    if (!created_) return;
    // The result is thrown away, so errors while closing are silenced instead of being shown to
    // the user.
    RdaFileCalls.error = [](const std::string&) {};
    table_.Done();
    RdaFileCalls.error = savedHook_;
    created_ = false;
    DeleteFile(LinkFileWorkPath());
}

void TStockLinkWriter::WriteLinkHeaderFields(const DocumentRecord& r) {
    // A document without an invoice number gets the symbol 999999. The conditions below then
    // replace one side's symbol by movement type, and a later one overrides an earlier one.
    // WriteLinkPostingPair puts the two symbols into VS, so this must run before the document's
    // lines are written.
    const std::int32_t invoice = r.invoiceNumber == 0 ? 999999 : r.invoiceNumber;
    DebitSymbol = CreditSymbol = invoice;
    const int characteristic = CharacteristicOf(r.movementType);
    // Keeps the last six digits: 12345678 becomes 345678.
    if (characteristic == 3) DebitSymbol = r.headerValue % 1000000;
    if (characteristic == 2 || r.movementType == kMovementUnpairedCentreReceipt)
        CreditSymbol = r.headerValue != 0 ? r.headerValue : r.number;
    if (r.movementType == kMovementUnpairedCentreIssue) DebitSymbol = r.number;
    // The day and month share one number, day times 100 plus month: 3112 gives day 31 and month
    // 12. The Datum field below divides by 100.0L instead, so that the month remains as the
    // decimals, 31.12.
    const int day = r.dayMonth / 100, month = r.dayMonth % 100;
    table_.SetText("VS", IntToStrWidth(invoice, 10));
    table_.SetText("CIF", IntToStrWidth(r.firm, 4));
    table_.SetText("DD", IntToStrWidth(day, 2));
    table_.SetText("MM", IntToStrWidth(month, 2));
    table_.SetText("Datum", RealToStr(r.dayMonth / 100.0L, 5, 2) + "." + WorkingPeriod.YearText2);
    table_.SetText("CD", IntToStrWidth(r.number, 6));
    table_.SetText("KS", IntToStrWidth(r.movementType, 2));
    table_.SetText("P1", "000");
    table_.SetText("P2", "123");
    table_.SetText("ICO", "0");
}

// These fields stay in the table record for all the postings of the line, until the next line or a
// later step overwrites them.
void TStockLinkWriter::WriteLinkLineFields(const DocumentRecord& r) {
    const LineCostAssignment cost = CostAssignmentOfLine(r);
    table_.SetText("ZV", IntToStrWidth(cost.plant, 2));
    table_.SetText("HS", IntToStrWidth(cost.centre, 3));
    table_.SetText("VY", IntToStrWidth(r.performance, 3));
    table_.SetText("ST", IntToStrWidth(r.machine, 4));
    table_.SetText("ZA", IntToStrWidth(r.job, 4));
    table_.SetText("CS", IntToStrWidth(r.plotOrCategory, 5));
    std::string digits = ItemKeyDigits(r);
    for (char& c : digits)
        if (c < '0' || c > '9') c = '0';
    table_.SetText("SC", digits);
    table_.SetText("MN", Amount(r.quantity.ToDouble()));
    if (table_.HasField("TEXT")) table_.SetText("TEXT", ConvertCP(r.name.View(), 0, 3));
}

void TStockLinkWriter::WriteLinkAccounts(std::int32_t debit, std::int32_t credit,
                                         double debitAmount, double creditAmount) {
    table_.SetText("MD", IntToStrWidth(debit, 6));
    table_.SetText("DL", IntToStrWidth(credit, 6));
    table_.SetText("KM", Amount(debitAmount));
    table_.SetText("KD", Amount(creditAmount));
}

void TStockLinkWriter::WriteLinkPostingPair(std::int32_t debit, std::int32_t credit,
                                            double amount) {
    // One posting becomes two records. The first has the debit account in MD and the amount in KM;
    // the second swaps the accounts and has the amount in KD, each with its own side's symbol.
    // Posting 500 from 111000 to 222000 writes 111000/222000 with KM 500, then 222000/111000 with
    // KD 500. If either account is zero or out of range, neither record is written.
    debit = ValidAccount(debit);
    credit = ValidAccount(credit);
    if (debit == 0 || credit == 0) return;
    WriteLinkAccounts(debit, credit, amount, 0);
    table_.SetText("VS", IntToStrWidth(DebitSymbol, 10));
    Append();
    WriteLinkAccounts(credit, debit, 0, amount);
    table_.SetText("VS", IntToStrWidth(CreditSymbol, 10));
    Append();
}

void TStockLinkWriter::WriteMovement(const DocumentRecord& r) {
    WriteLinkLineFields(r);
    // A line the rules post but whose accounts were never assigned writes
    // nothing: counted, so that the run does not end as if all went over.
    if ((ValidAccount(r.accountMd1) == 0 || ValidAccount(r.accountDal1) == 0) &&
        LinePostedByRules(r, 0))
        ++unpostedLines_;
    WriteLinkPostingPair(r.accountMd1, r.accountDal1, r.amount.ToDouble());
    const int characteristic = CharacteristicOf(r.movementType);
    // The second pair may belong to another performance, so VY is replaced only after the first
    // pair is written. For characteristic 8 the second pair carries the trade margin instead of
    // the line's amount.
    const int second = SecondPostingPerformance(r, characteristic);
    if (second != 0) table_.SetText("VY", IntToStrWidth(second, 3));
    const double value = characteristic == 8 ? LineTradeMargin(r) : r.amount.ToDouble();
    WriteLinkPostingPair(r.accountMd2, r.accountDal2, value);
}

void TStockLinkWriter::WriteNaturalAccounts(const DocumentRecord& r) {
    if (!NaturalAccounts) return;
    // WriteMovement may have left the second posting's performance in VY, so the line's own is put
    // back.
    table_.SetText("VY", IntToStrWidth(r.performance, 3));
    std::int32_t account = 0;
    int kind = 0;
    if (!NaturalAccounts->Find(r.movementType, LineMaterialGroup(r), r.performance, account, kind))
        return;
    const double quantity = r.quantity.ToDouble(), amount = r.amount.ToDouble();
    double debit = 0, credit = 0;
    // The kind of the binding decides what goes to each side: quantity on one side (0, 1),
    // quantity against amount (2), the invoiced price on both (3), or the amount on both, plain or
    // negated (4, 5). An unknown kind writes nothing.
    switch (kind) {
        case 0:
            debit = quantity;
            break;
        case 1:
            credit = quantity;
            break;
        case 2:
            debit = quantity;
            credit = amount;
            break;
        case 3:
            debit = credit = r.invoicedPrice.ToDouble();
            break;
        case 4:
            debit = credit = amount;
            break;
        case 5:
            debit = credit = -amount;
            break;
        default:
            return;
    }
    if (IsZeroAmount(debit) && IsZeroAmount(credit)) return;
    // A single record is written with the same account on both sides, unlike the mirrored pair of
    // WriteLinkPostingPair.
    const std::string text = IntToStrZero(account, 6);
    table_.SetText("MD", text);
    table_.SetText("DL", text);
    table_.SetText("KM", Amount(debit));
    table_.SetText("KD", Amount(credit));
    table_.SetText("P2", "123");
    Append();
}

void TStockLinkWriter::TransferDocuments(TDocumentFile& file,
                                         const std::function<void(int, int)>& progress) {
    TPriceDifference difference;
    const int count = file.DocumentCount();
    DocumentWalk walk;
    walk.documentStart = [&](int position, const DocumentRecord& header) {
        if (progress) progress(position, count);
        WriteLinkHeaderFields(header);
    };
    walk.record = [&](DocumentRecord& r, const DocumentRecord* receiving) {
        // Records that are not movements, or are cancelled, post nothing and do not count towards
        // the price difference.
        if ((r.flags & kDocMovement) == 0 || (r.flags & kDocCancelled) != 0) return;
        WriteMovement(r);
        if (receiving) WriteMovement(*receiving);
        difference.Add(r);
        // The invoiced price belongs to the whole document, so it is cleared on all lines but the
        // first; otherwise natural accounts of kind 3 would book it once per line. This must
        // follow Add, which reads the price from the first line.
        if (!difference.newDocument) r.invoicedPrice = 0.0;
        if (AccountingKind() == 0 || ProgramOptionOn(kOptNaturalAccounts)) WriteNaturalAccounts(r);
    };
    walk.documentEnd = [&] {
        if (!difference.IsPending(0)) return;
        table_.SetText("HS", IntToStrWidth(difference.centre, 3));
        // The last line's job is still in the table record. It is cleared so that a difference
        // kept by performance does not carry that job; otherwise the job from the parameters
        // replaces it below.
        table_.SetText("ZA", "0000");
        if (CostByPerformance())
            table_.SetText("VY", IntToStrWidth(difference.performanceOrJob, 3));
        else
            table_.SetText("ZA", IntToStrWidth(difference.performanceOrJob, 4));
        WriteLinkPostingPair(difference.debit1, difference.credit1, difference.difference);
        WriteLinkPostingPair(difference.debit2, difference.credit2, difference.difference);
    };
    WalkDocumentFile(file, walk);
}

void TStockLinkWriter::TransferOtherLetters(const std::function<void(int, int)>& progress) {
    ForEachMonthDocumentFile(3, [&](TDocumentFile& file) { TransferDocuments(file, progress); });
}

// ---------------------------------------------------------------- summary passes (site 392)

namespace {

// The zeroed record of a summary pass: the last day of the working month.
DocumentRecord SummaryDocument(std::int32_t number) {
    DocumentRecord r{};
    const auto month = static_cast<std::uint16_t>(WorkingPeriod.Month);
    // Day and month are packed as in the document records: a June of 30 days gives 3006.
    r.dayMonth = static_cast<std::int16_t>(
        DaysInMonth(month, static_cast<std::uint16_t>(WorkingPeriod.Year)) * 100 + month);
    r.number = number;
    return r;
}

}  // namespace

void TStockLinkWriter::WriteLinkSummaryRecord(const DocumentRecord& r, std::string_view account) {
    // Clearing comes first, since the plant, performance and other fields of the last movement
    // would otherwise stay in the record.
    table_.ClearRecord();
    WriteLinkHeaderFields(r);
    table_.SetText("HS", IntToStrWidth(r.costCentre, 3));
    table_.SetText("ZA", IntToStrWidth(r.job, 4));
    table_.SetText("SC", ItemKeyDigits(r));
    if (table_.HasField("TEXT")) table_.SetText("TEXT", ConvertCP(r.name.View(), 0, 3));
    // Both sides hold the same account and KM carries the record's quantity field, so this is one
    // record without a mirrored partner.
    table_.SetText("MD", account);
    table_.SetText("DL", account);
    table_.SetText("KM", Amount(r.quantity.ToDouble()));
    Append();
}

void TStockLinkWriter::TransferRecipeCards() {
    // Opening another warehouse's cards replaces the current ones, so the code is copied here and
    // that warehouse is opened again at the end. A warehouse whose cards or price list cannot be
    // opened is passed over.
    const std::string current = CurrentWarehouse;
    if (!OpenCardFile(current) || !PriceListFile) return;
    DocumentRecord r = SummaryDocument(999903);
    for (int n = 1; n <= WarehouseCount(); ++n) {
        if (!OpenCardFile(WarehouseCodeAt(n)) || !PriceListFile) continue;
        for (std::int32_t i = 0; i < CardFile->TotalRecords(); ++i) {
            CardFile->ReadCardAt(i);
            const StockCardRecord& card = CardFile->Card;
            std::uint16_t recipe = 0, year = 0;
            PriceListFile->ReadRecipeLink(ItemKeyText(card.item.View()), recipe, year);
            r.costCentre = 100;
            // The job is the recipe number followed by the last digit of its year: recipe 123 of
            // 2024 gives 1234. A card whose recipe and year both stay zero gives job 0 and is left
            // out below, as is one without a positive balance.
            r.job = static_cast<std::int16_t>(recipe * 10 + year % 10);
            r.item = card.item;
            r.name = card.name;
            r.quantity = card.balanceQuantity;
            if (r.job > 0 && r.quantity.ToDouble() > 0) WriteLinkSummaryRecord(r, "999503");
        }
    }
    OpenCardFile(current);
}

void TStockLinkWriter::TransferJobInvoices() {
    UseInvoiceList(WorkingPeriod.MonthText);
    if (!InvoiceList) return;
    DocumentRecord r = SummaryDocument(999904);
    for (int i = 0; i < InvoiceList->Count(); ++i) {
        InvoiceHeaderRecord h{};
        InvoiceList->ReadHeader(i, h);
        RecalcInvoiceVatRecap(h, false);
        const std::string text = StripChar('L', ' ', h.transport.View());
        // The job is the first word of the transport text, so "512 van" gives 512. Without a
        // space, find returns npos and the whole text is taken. Invoices that give no positive
        // number are skipped.
        const std::int32_t job = TextToLong(text.substr(0, text.find(' ')));
        if (job <= 0) continue;
        r.costCentre = 300;
        r.job = static_cast<std::int16_t>(job);
        r.item = ItemKeyFromText(IntToStrWidth(h.number, 10));
        r.name = "Fakturovano";
        r.invoiceNumber = h.number;
        // For a total of 1210 with 210 and 0 in the two VAT entries, 1000 is written. The value
        // travels in the quantity field because WriteLinkSummaryRecord takes KM from there.
        r.quantity = h.total.ToDouble() - h.vats[3].ToDouble() - h.vats[4].ToDouble();
        WriteLinkSummaryRecord(r, "999904");
    }
}

}  // namespace kavlen
