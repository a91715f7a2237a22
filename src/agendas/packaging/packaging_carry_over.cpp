/*
 * Makes the working month's packaging card file anew, either from the previous month's cards alone
 * or from those cards plus the month's document lines. Both runs begin by holding the two months'
 * files, read the previous month's cards into memory, and end by loading a file under a temporary
 * name and renaming it over the month's. The recalculation puts a work file in between, where
 * carried cards and one card per document line are sorted and cards with equal keys are summed.
 * The guards go with the run's local MonthRebuild, so they outlast the rename.
 */
#include "agendas/packaging/packaging_carry_over.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "accounting/stock/stock_link_file.h"
#include "agendas/packaging/packaging_excluded.h"
#include "agendas/packaging/packaging_journal.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/work_file.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"
#include "sales/invoices/station_walk.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"

namespace kavlen {
namespace {

struct Period {
    std::string month, year;
};

// Steps back from the working period, so January 26 gives month "12" of year "25". The texts keep
// two digits because file names are built from them and CarriedPackagingCards compares the month
// with "12".
Period PreviousPeriod() {
    int month = WorkingPeriod.Month, year = WorkingPeriod.Year2;
    ShiftPeriod(-1, month, year);
    return {IntToStrZero(month, 2), IntToStrZero(year, 2)};
}

// Works through a file object of its own, closed again before the cards are read or replaced. A
// file that does not open is passed over without a message.
void FinishPendingIn(const std::string& name) {
    TPackagingCardFile file;
    file.ResetIS(name, &file.Header);
    if (!file.IsOpen()) return;
    FinishPendingPackagingForReading(file);
    file.CloseIS();
}

// Both months' files held for one rebuild, from the in-use test to the end.
class MonthRebuild {
public:
    bool Begin() {
        // The station's own current card file is closed and not reopened by the run, so a caller
        // that goes on using PackagingCards has to open it again.
        ClosePackagingCardFile();
        previous_ = PreviousPeriod();
        if (PackagingCardFileInUse(previous_.month, previous_.year) ||
            PackagingCardFileInUse(WorkingPeriod.MonthText, WorkingPeriod.YearText2))
            return false;
        const std::string previousName = PackagingCardFileName(previous_.month, previous_.year);
        CurrentName = PackagingCardFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        // Hold needs a file at the name, so both are created empty first when missing. A first
        // month without a predecessor thus carries over no cards instead of failing.
        CreatePackagingCardFileIfMissing(previousName);
        CreatePackagingCardFileIfMissing(CurrentName);
        // The earlier month first, as every rebuild takes them.
        if (!previousGuard_.Hold(previousName, true) || !currentGuard_.Hold(CurrentName, true))
            return false;
        // What a station that died inside an update of the cards left is
        // finished before the cards are read.
        FinishPendingIn(previousName);
        FinishPendingIn(CurrentName);
        return true;
    }
    std::string CurrentName;

private:
    Period previous_;
    // Released by their destructors when the MonthRebuild goes out of scope, on early returns too.
    PackagingRebuildGuard previousGuard_, currentGuard_;
};

// Sums the eight values and rounds each sum; the key, name and unit of `to` stay as they were.
// Received quantities 5.00 and 3.00 give 8.00.
void AddValues(PackagingCardRecord& to, const PackagingCardRecord& from) {
    const auto add = [](Real48& a, const Real48& b) {
        a = RoundMoney(static_cast<long double>(a) + static_cast<long double>(b));
    };
    add(to.receivedOpeningQuantity, from.receivedOpeningQuantity);
    add(to.receivedOpeningAmount, from.receivedOpeningAmount);
    add(to.receivedQuantity, from.receivedQuantity);
    add(to.receivedAmount, from.receivedAmount);
    add(to.providedOpeningQuantity, from.providedOpeningQuantity);
    add(to.providedOpeningAmount, from.providedOpeningAmount);
    add(to.providedQuantity, from.providedQuantity);
    add(to.providedAmount, from.providedAmount);
}

// A station of another letter that died inside a posting leaves its line in
// its documents and the line's packaging to the completion that its
// letter's next station makes. Counted first and applied by that completion
// later, the line would stand on its card twice: every such posting is
// completed now, as a station of that letter completes it when it opens its
// documents (a posting a living station has in flight is waited for).
void CompleteOtherLettersPostings() {
    // Copied, not referenced, because UserLetter itself changes while the letters are walked.
    const std::string own = UserLetter;
    ForEachStationLetter([&] {
        if (UserLetter == own) return;
        const std::string name =
            DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
        if (!FileOrFolderExists(name) || !DocumentFileCalls.postingInFlight ||
            !DocumentFileCalls.postingInFlight(name))
            return;
        // OpenDocumentFile works on the program-wide DocumentFile, so this station's open file is
        // set aside and put back afterwards. Opening is what completes the posting; nothing else
        // is done with the other letter's file.
        std::unique_ptr<TDocumentFile> mine = std::move(DocumentFile);
        OpenDocumentFile(WorkingPeriod.MonthText);
        CloseMonthDocumentFile();
        DocumentFile = std::move(mine);
    });
}

void ShowRecalculationFailed() {
    ShowErrorBox("Přepočítání obalového konta\rukončeno s chybou!"_kam);
}

}  // namespace

void RecalculatePackagingCards(const PackagingProgress& selection,
                               const PackagingProgress& sorting) {
    if (!HasPackagingMaterialGroups()) return;
    // Comes before the guards are taken: completing a posting writes onto the cards, and a posting
    // waits for a guard that this run would itself be holding exclusively.
    CompleteOtherLettersPostings();
    MonthRebuild rebuild;
    if (!rebuild.Begin()) {
        ShowRecalculationFailed();
        return;
    }
    const std::vector<PackagingCardRecord> carried = CarriedPackagingCards();
    // The work file's only record buffer: put copies a card into it before writing, and get leaves
    // the record it read there for the caller.
    PackagingCardRecord buffer{};
    TWorkFile work;
    work.InitNamed("Prac.$$$", &buffer, sizeof buffer);
    if (!work.OK()) {
        ShowRecalculationFailed();
        return;
    }
    // Every read and write of the work file is checked: one that failed
    // leaves the month's file as it was.
    bool failed = false;
    const auto put = [&](const PackagingCardRecord& card) {
        buffer = card;
        work.Write();
        failed = failed || !work.OK();
    };
    const auto get = [&](std::int32_t n) {
        work.ReadAt(n);
        failed = failed || !work.OK();
    };
    // The work file receives one record per line, unsorted and with repeated keys. A carried card
    // with opening 4.00 and two receipts of 5.00 and 3.00 on the same key are three records here,
    // and one card with opening 4.00 and received 8.00 after the merge.
    ForEachPackagingLine(
        WorkingPeriod.MonthText, selection,
        [&](const PackagingCardRecord& card, const DocumentRecord&) { put(card); });
    for (const PackagingCardRecord& card : carried) put(card);
    const std::int32_t count = work.FileSize();
    if (sorting.setMax) sorting.setMax(count);
    // Equal keys become one card with the sums of their values.
    PackagingCardRecord held{};
    bool holding = false;
    std::int32_t sorted = count, fed = 0;
    const std::int32_t rc = SortWorkFile<PackagingCardRecord>(
        work, sorted,
        [](const PackagingCardRecord& a, const PackagingCardRecord& b) {
            // Plain byte order of the key. As partner and warehouse are packed digits at the
            // front, this gives partner, warehouse, item, the ascending order
            // ReplacePackagingCardFile asks for.
            return a.key.View() < b.key.View();
        },
        [&](PackagingCardRecord& next) {
            // Cards arrive here in key order, so equal keys are neighbours. One card is held back
            // and added to until a different key comes, and only then written.
            if (holding && held.key.View() == next.key.View()) {
                AddValues(held, next);
                return;
            }
            if (holding) put(held);
            held = next;
            holding = true;
        },
        [&](PackagingCardRecord&) {
            ++fed;
            if (sorting.setPos) sorting.setPos(fed);
            return true;
        });
    // The card with the highest key has no successor to push it out, so it is written here.
    // Without any records nothing is held and nothing is written.
    if (holding) put(held);
    failed = failed || !work.OK();
    // The month's file has not been touched up to this point, so giving up here leaves it whole.
    if (rc != kSortOk || failed) {
        ShowRecalculationFailed();
        return;
    }
    // Asked afresh after the sort, since merging can leave fewer records than `count`.
    const std::int32_t merged = work.FileSize();
    ReplacePackagingCardFile(rebuild.CurrentName, [&](TPackagingCardFile& out) {
        for (std::int32_t i = 0; i < merged && out.OK() && !failed; ++i) {
            get(i);
            if (!failed) out.WriteSE(&buffer);
        }
        // A failed read of the work file makes the load give up, which discards the temporary file
        // before any rename.
        return !failed;
    });
    if (failed) ShowRecalculationFailed();
    work.Done();
}

// Changes the card in place. Received opening 4.00 and receipts 8.00 against issues of 3.00 become
// openings of 12.00 and 3.00, then a received opening of 9.00 with everything else zero in
// quantity.
bool CloseCardForYear(PackagingCardRecord& c) {
    const auto sum = [](const Real48& a, const Real48& b) {
        return RoundMoney(static_cast<long double>(a) + static_cast<long double>(b));
    };
    c.receivedOpeningQuantity = sum(c.receivedOpeningQuantity, c.receivedQuantity);
    c.receivedOpeningAmount = sum(c.receivedOpeningAmount, c.receivedAmount);
    c.providedOpeningQuantity = sum(c.providedOpeningQuantity, c.providedQuantity);
    c.providedOpeningAmount = sum(c.providedOpeningAmount, c.providedAmount);
    // Cleared only after the sums above have taken the movements in.
    c.receivedQuantity = c.receivedAmount = c.providedQuantity = c.providedAmount = 0.0L;
    const auto less = [](const Real48& a, const Real48& b) {
        return RoundMoney(static_cast<long double>(a) - static_cast<long double>(b));
    };
    // The quantities alone choose the side that remains, and the amounts follow them. An amount
    // can therefore turn negative: received 10.00 for 100.00 against provided 4.00 for 150.00
    // leaves received 6.00 for -50.00.
    if (static_cast<long double>(c.receivedOpeningQuantity) >
        static_cast<long double>(c.providedOpeningQuantity)) {
        c.receivedOpeningQuantity = less(c.receivedOpeningQuantity, c.providedOpeningQuantity);
        c.receivedOpeningAmount = less(c.receivedOpeningAmount, c.providedOpeningAmount);
        c.providedOpeningQuantity = c.providedOpeningAmount = 0.0L;
    } else {
        // Equal quantities come here too. Received 5.00 for 50.00 against provided 5.00 for 60.00
        // leaves provided quantity 0.00 with amount 10.00, and the amount keeps the card alive.
        c.providedOpeningQuantity = less(c.providedOpeningQuantity, c.receivedOpeningQuantity);
        c.providedOpeningAmount = less(c.providedOpeningAmount, c.receivedOpeningAmount);
        c.receivedOpeningQuantity = c.receivedOpeningAmount = 0.0L;
    }
    // Real48 is a binary format and cannot hold hundredths exactly, so the test is against a
    // little less than 0.01 instead of zero. A value of 0.01 or -0.01 keeps the card.
    for (const Real48* v : {&c.receivedOpeningQuantity, &c.receivedOpeningAmount,
                            &c.providedOpeningQuantity, &c.providedOpeningAmount})
        if (std::fabs(static_cast<double>(static_cast<long double>(*v))) >= 0.009) return true;
    return false;
}

// The cards come back in the file's key order, which lets CarryOverPackaging load them without
// sorting. A previous file that does not open gives an empty list.
std::vector<PackagingCardRecord> CarriedPackagingCards(const PackagingProgress& progress) {
    const Period previous = PreviousPeriod();
    const bool yearCloses = previous.month == "12";
    std::vector<PackagingCardRecord> cards;
    TPackagingCardFile in;
    in.ResetIS(PackagingCardFileName(previous.month, previous.year), &in.Header);
    if (!in.IsOpen()) return cards;
    OpenExcludedCustomers();
    if (progress.setMax) progress.setMax(in.TotalRecords());
    std::int32_t read = 0;
    if (!in.First()) {
        PackagingCardRecord card{};
        while (!in.Eof() && in.OK()) {
            in.ReadSE(&card);
            // Tested again after the read, so that a card from a failed read is not carried.
            if (!in.OK()) break;
            // Counted before any card is dropped, because the maximum set above is the number of
            // all records.
            if (progress.setPos) progress.setPos(read++);
            if (IsExcludedFromPackaging(PackagingKeyPartner(card.key.View()))) continue;
            // In other months the card passes unchanged, openings and movements apart, since both
            // count from the start of the year.
            if (yearCloses && !CloseCardForYear(card)) continue;
            cards.push_back(card);
        }
    }
    CloseExcludedCustomers();
    in.CloseIS();
    return cards;
}

// The caller must hold the rebuild guard of `name`; nothing here takes it.
bool ReplacePackagingCardFile(const std::string& name,
                              const std::function<bool(TPackagingCardFile& file)>& load) {
    // Under one name beside the month's file, so that what a stopped run
    // left there is simply loaded over by the next.
    const std::string temp = name + ".~new";
    if (const int rc = ReplaceFileContents(temp, {}); rc != 0) {
        ShowIOError(temp, rc);
        return false;
    }
    TPackagingCardFile out;
    out.RewriteSE(temp, kPackagingCardRecLen, kPackagingCardBlockFactor, &out.Header);
    if (!out.IsOpen() || !out.OK()) return false;
    if (!load(out)) {
        // Closed without writing the rest, as the file is deleted next.
        out.CloseNoUpdate();
        DeleteFile(temp);
        return false;
    }
    // Closed before the rename, and OK is asked once more afterwards, so an error met while
    // closing still keeps the old file in place.
    out.CloseIS();
    if (!out.OK()) {
        DeleteFile(temp);
        return false;
    }
    if (std::rename(HostPath(temp).c_str(), HostPath(name).c_str()) != 0) {
        // The error is taken from errno before DeleteFile runs, which could overwrite it.
        ShowIOError(name, WindowsErrorFromErrno(errno));
        DeleteFile(temp);
        return false;
    }
    return true;
}

bool CarryOverPackaging() {
    MonthRebuild rebuild;
    if (!rebuild.Begin()) return false;
    SetProgressWindowCaption("Převedení obalů do nového měsíce"_kam);
    // All cards are in memory, and the previous month's file closed, before the new file is begun.
    const std::vector<PackagingCardRecord> cards =
        CarriedPackagingCards({[](std::int32_t n) { SetProgressWindowMax(n); },
                               [](std::int32_t n) { SetProgressWindowPos(n); }});
    return ReplacePackagingCardFile(rebuild.CurrentName, [&](TPackagingCardFile& out) {
        for (const PackagingCardRecord& card : cards) {
            if (!out.OK()) break;
            out.WriteSE(&card);
        }
        return true;
    });
}

bool CarryOverPackagingWithProgress() {
    OpenProgressWindow("", 0, 0);
    const bool done = CarryOverPackaging();
    CloseProgressWindow();
    return done;
}

// The routine is called in document order, not key order, and may get many cards with the same
// key; sorting and summing are left to the caller.
void ForEachPackagingLine(std::string_view month, const PackagingProgress& progress,
                          const PackagingLineRoutine& routine) {
    const std::string ownLetter = UserLetter;
    // The letters' registries load without windows of their own: the run's
    // progress counts their documents.
    QuietRegistryLoads quiet;
    ForEachStationLetter([&] {
        std::unique_ptr<TDocumentFile> own;
        TDocumentFile* file = nullptr;
        // This station's file may be open for the month (exclusively, for
        // period work): it is read through that open.
        if (UserLetter == ownLetter && DocumentFile && DocumentFile->IsOpen() &&
            DocumentFile->Index && DocumentFile->Month == month &&
            DocumentFile->Year == WorkingPeriod.YearText2) {
            // Borrowed, not owned: `own` stays empty, so the file is left open at the end.
            file = DocumentFile.get();
        } else {
            if (!FileOrFolderExists(DocumentFileName(month, WorkingPeriod.YearText2, UserLetter)))
                return;
            own = std::make_unique<TDocumentFile>();
            own->Init(month, 1);
            // A letter whose file does not open properly is passed over, and the walk goes on with
            // the next.
            if (!own->OK()) {
                own->Done();
                return;
            }
            file = own.get();
        }
        // The documents through the registry, each header and its chain; a
        // record counts when it is not cancelled, whether its line was
        // posted or only written.
        if (progress.setMax) progress.setMax(file->DocumentCount());
        // Set at each document's header and read for the records that follow, so it relies on the
        // walk reporting the header first. Lines of a document without a partner are skipped.
        bool partner = false;
        DocumentWalk walk;
        walk.documentStart = [&](int position, const DocumentRecord& header) {
            if (progress.setPos) progress.setPos(position);
            partner = header.firm != 0;
        };
        walk.record = [&](DocumentRecord& r, const DocumentRecord*) {
            // Cancelled is tested as one bit among others, while a text record is recognised by
            // the whole flag value.
            const auto flags = static_cast<std::uint16_t>(r.flags);
            if (!partner || (flags & kDocCancelled) != 0 || flags == kDocText ||
                !IsPackagingLine(r))
                return;
            // A cleared card for each line, so it holds that line's values alone. A receipt of
            // 5.00 for 50.00 gives received 5.00 and 50.00 and zeros elsewhere.
            PackagingCardRecord card{};
            card.key.Assign(PackagingCardKey(r.firm, r.warehouse, r.item.View()), true);
            ApplyPackagingLine(card, r, +1);
            routine(card, r);
        };
        WalkDocumentFile(*file, walk);
        if (own) own->Done();
    });
}

}  // namespace kavlen
