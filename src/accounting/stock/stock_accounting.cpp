/*
 * Sums a month's stock document lines into debit and credit turnovers by account and prints a line
 * for each account. The document walk copies the line at hand into a shared record, and the print
 * condition judges that record before an account pair is posted. The turnovers gather in an
 * ordered map, which the report copies into a list and feeds to the report engine one account at a
 * time. The chart of accounts must be loaded while the report prints, since the account names come
 * from it.
 */
#include "accounting/stock/stock_accounting.h"

#include <limits>

#include "accounting/stock/stock_link_file.h"
#include "base/condition.h"
#include "base/files/library_twins.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "print/report_run.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

namespace {

#pragma pack(push, 1)
// The record buffer whose addresses the report's break and sum fields hold. Packed, it takes 4 + 6
// + 6 = 16 bytes.
struct TurnoverItem {
    std::int32_t account;
    Real48 debit;
    Real48 credit;
};
#pragma pack(pop)
static_assert(sizeof(TurnoverItem) == 16);

// The document line being judged: the print dialog's condition reads it.
DocumentRecord JudgedLine{};

// An account met for the first time starts at zero on both sides. Rounding after each addition
// keeps binary remainders from building up over many lines.
void AddAccountTurnover(AccountTurnovers& turnovers, std::int32_t account, double debit,
                        double credit) {
    auto& sums = turnovers[account];
    sums.first = RoundMoney(sums.first + debit);
    sums.second = RoundMoney(sums.second + credit);
}

// Posts both sides or neither, so the debit and credit totals stay equal. The condition reads
// JudgedLine, which the caller must set beforehand.
void PostAccountPair(AccountTurnovers& turnovers, std::int32_t debit, std::int32_t credit,
                     double value) {
    if (!EvalActiveCondition() || debit == 0 || credit == 0) return;
    AddAccountTurnover(turnovers, debit, value, 0);
    AddAccountTurnover(turnovers, credit, 0, value);
}

class TStockAccountingReport : public TDataReport {
public:
    explicit TStockAccountingReport(int scope)
        : TDataReport(ReportPeriodHeading(), ReportVersionText(), 68, 63,
                      "V Y Ú Č T O V Á N Í   Z Á S O B"_kam,
                      "   účet         Kč-MD        Kč-DAL  název účtu"_kam, "", ""),
          scope_(scope) {
        // Each account occurs once in the list, so a group holds a single record and the group
        // footer can print the account's line.
        AddBreakField('L', 6, &Current.account);
        AddSumField('R', 14, 2, &Current.debit);
        AddSumField('R', 14, 2, &Current.credit);
        auto group = std::make_unique<TReportGroup>(this);
        group->FooterRoutine = [this](TLineReport&) { AccountLine(); };
        SetGroup(std::move(group));
    }

    void PrepareData() override {
        turnovers_.clear();
        ForEachMonthDocumentFile(
            scope_, [this](TDocumentFile& file) { CollectAccountTurnovers(file, turnovers_); });
        // The condition chose document lines; every account line they reached prints.
        DoneCondition(ActiveCondition);
        // The map's key order carries over, which gives the accounts in ascending order; the
        // vector adds access by index.
        items_.assign(turnovers_.begin(), turnovers_.end());
        next_ = 0;
    }
    void ReadRecord() override {
        const auto& [account, sums] = items_[static_cast<std::size_t>(next_++)];
        Current.account = account;
        Current.debit = sums.first;
        Current.credit = sums.second;
    }
    bool AtEnd() override { return next_ >= static_cast<std::int32_t>(items_.size()); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(items_.size()); }

    void PrintTotals() override {
        PrintLine(RepeatChar('=', Width));
        // The seven blanks stand for the leading blank and six-digit account of the lines above.
        // Level 2 lies above the one break field and so holds the report's total.
        PrintLine(Spaces(7) + RealToStr(SumValue(1, 2), 14, 2) + RealToStr(SumValue(2, 2), 14, 2));
    }

    TurnoverItem Current{};

private:
    void AccountLine() {
        if (Level() != 1) return;
        std::string account = FormatBreakField(1);
        // Blanks in the six-character field become zeros, so "  1234" prints as 001234.
        for (char& c : account)
            if (c == ' ') c = '0';
        const std::int32_t number = Current.account;
        std::string name = ChartOfAccounts ? ChartOfAccounts->AccountName(number) : std::string();
        PrintLine(" " + account + RealToStr(SumValue(1, 1), 14, 2) +
                  RealToStr(SumValue(2, 1), 14, 2) + "  " + name);
    }

    int scope_;
    AccountTurnovers turnovers_;
    std::vector<std::pair<std::int32_t, std::pair<double, double>>> items_;
    std::int32_t next_ = 0;
};

}  // namespace

// Posts the lines as the walk reaches them and the price difference once the document ends. The
// difference is started anew for each document, so nothing carries over from the one before.
void CollectAccountTurnovers(TDocumentFile& file, AccountTurnovers& turnovers) {
    TPriceDifference difference;
    DocumentWalk walk;
    walk.documentStart = [&](int position, const DocumentRecord&) {
        ReportProgress(position);
        difference.Init();
    };
    walk.record = [&](DocumentRecord& r, const DocumentRecord* receiving) {
        // Set before the early return, so JudgedLine follows cancelled and text lines too, though
        // these post nothing.
        JudgedLine = r;
        if ((r.flags & kDocCancelled) != 0 || (r.flags & kDocText) != 0) return;
        // With characteristic 8 the second account pair takes the trade margin instead of the
        // line's amount.
        const bool shop = SeznamDP && SeznamDP->HasCharacteristic(r.movementType, 8);
        PostAccountPair(turnovers, r.accountMd1, r.accountDal1, r.amount.ToDouble());
        PostAccountPair(turnovers, r.accountMd2, r.accountDal2,
                        shop ? LineTradeMargin(r) : r.amount.ToDouble());
        difference.Add(r);
        if (receiving) {
            // The receiving record must pass the condition on its own values. Afterwards the
            // issuing line is put back, because the difference posted at the document's end is
            // judged by whatever line JudgedLine then holds.
            JudgedLine = *receiving;
            PostAccountPair(turnovers, receiving->accountMd1, receiving->accountDal1,
                            receiving->amount.ToDouble());
            PostAccountPair(turnovers, receiving->accountMd2, receiving->accountDal2,
                            receiving->amount.ToDouble());
            JudgedLine = r;
        }
    };
    walk.documentEnd = [&] {
        if (!difference.IsPending(std::numeric_limits<std::int32_t>::max())) return;
        PostAccountPair(turnovers, difference.debit1, difference.credit1, difference.difference);
        PostAccountPair(turnovers, difference.debit2, difference.credit2, difference.difference);
    };
    WalkDocumentFile(file, walk);
}

CondFieldList StockAccountingConditionFields() {
    // The fields point into JudgedLine itself, so the collecting code has to copy lines into that
    // very object for the condition to see them.
    return BuildDocumentConditionFields(JudgedLine);
}

void PrintStockAccounting(int scope) {
    // Remembers whether the chart was there already, so that only a chart loaded by this call is
    // freed, and not before printing has ended.
    const bool loaded = ChartOfAccounts != nullptr;
    if (!loaded) LoadChartOfAccounts();
    auto report = std::make_unique<TStockAccountingReport>(scope);
    PrintReport("Vyúčtování Kavlen"_kam, StockAccountingConditionFields(), std::move(report), 0);
    if (!loaded) FreeChartOfAccounts();
}

}  // namespace kavlen
