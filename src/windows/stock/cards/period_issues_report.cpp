/*
 * Works out, for each card of the open card file, how much was issued between two dates, and
 * prints that against the current balance, grouped by supplier. EditIssuePeriod asks for the
 * dates; the dialog's print button goes through PrintIssuePeriodReport and NewIssuePeriodReport to
 * a report whose PrepareData calls PrepareIssuePeriodRows. That function merges the sorted
 * supplier links with one walk over the cards and sums the issues month by month. The report then
 * prints the finished rows one at a time and starts a new group when the supplier changes.
 * CardFile, PriceListFile and WorkingPeriod are shared with the rest of the program, and without
 * an open CardFile there are no rows.
 */
#include "windows/stock/cards/period_issues_report.h"

#include <stdlib.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "base/condition.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "partners/prices/price_list.h"
#include "platform/file_system.h"
#include "print/channel/print_channel.h"
#include "print/report_print_dialog.h"
#include "print/report_run.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_run_reader.h"
#include "stock/documents/item_partner_file.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/stock/cards/item_state_view.h"

namespace kavlen {

// On failure path_ stays empty, which is what Ok() tests. mkdtemp writes the final name over the
// six X characters in the buffer it is given, so pattern must be writable and holds the real
// folder name afterwards.
PrivateWorkFolder::PrivateWorkFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "kavlen-XXXXXX").string();
    if (ec) return;
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

PrivateWorkFolder::~PrivateWorkFolder() {
    if (path_.empty()) return;
    // The overload with an error code does not report a failed removal by an exception; one
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

// Brings an item key to exactly 15 characters: a shorter text is padded ("100" gains 12
// characters), a longer one is cut. Links and cards both pass through here, so that their keys can
// be compared for order and equality as plain strings.
std::string Key15(std::string_view text) {
    return PadRight(15, text).substr(0, 15);
}

// One month of the period with its document file and the card file that
// gives the chain starts (none: the current card's link).
struct PeriodMonth {
    // 1 to 12; the card's chain starts are taken from monthLinks[month - 1].
    int month = 0;
    std::string year2;
    // The reader is built on this file and declared after it. Members are destroyed in reverse
    // order, so the reader goes before the file; cards and cardReads are ordered the same way.
    std::unique_ptr<TDocumentFile> documents;
    std::unique_ptr<DocumentRunReader> reader;  // the month's records for the whole report
    std::unique_ptr<TStockCardFile> cards;
    std::unique_ptr<IndexedReadScope> cardReads;  // the cards' header read once for the report
    // True for the working month, whose cards are the ones in the open CardFile, so no card file
    // of its own is opened for it.
    bool working = false;
};

// Opens the files of the months from the from-date to the to-date or the working month, whichever
// comes first, oldest first. From 20.12.2025 to 31.3.2026 with March 2026 as the working month
// this gives 12/25, 1/26, 2/26 and 3/26. A month without a document file is left out.
std::vector<PeriodMonth> OpenPeriodMonths(DateNum from, DateNum to) {
    std::vector<PeriodMonth> months;
    int m = MonthOfDateNum(from), y = YearOfDateNum(from);
    const int lastM = MonthOfDateNum(to), lastY = YearOfDateNum(to);
    const int workM = WorkingPeriod.Month,
              workY = ExpandYear(static_cast<std::uint16_t>(WorkingPeriod.Year2));
    // True for equal months too, so the last month of the period and the working month are
    // themselves included.
    const auto before = [](int m1, int y1, int m2, int y2) {
        return y1 < y2 || (y1 == y2 && m1 <= m2);
    };
    // The step after December is January of the next year.
    for (; before(m, y, lastM, lastY) && before(m, y, workM, workY); m == 12 ? (m = 1, ++y) : ++m) {
        PeriodMonth pm;
        pm.month = m;
        pm.year2 = IntToStrZero(y % 100, 2);
        pm.working = m == workM && y == workY;
        const std::string month = IntToStrZero(m, 2);
        if (!pm.working && StockCardFileExists(CardWarehouse, month, pm.year2)) {
            pm.cards = std::make_unique<TStockCardFile>();
            if (!pm.cards->InitKeyed(CardWarehouse, month, pm.year2))
                pm.cards.reset();
            else
                pm.cardReads = std::make_unique<IndexedReadScope>(*pm.cards);
        }
        // monthLinks is indexed by the month alone. The current card's link for December belongs
        // to the working year and would lead into the wrong chain for December of the year before.
        if (!pm.cards && y != workY) continue;  // another year without its cards adds nothing
        // InitNoIndex is given only the month, so the year is handed over through the global
        // WorkingPeriod.YearText2 and put back straight after the call, before anything else can
        // read it.
        const std::string saved = WorkingPeriod.YearText2;
        WorkingPeriod.YearText2 = pm.year2;
        pm.documents = TDocumentFile::InitNoIndex(month);
        WorkingPeriod.YearText2 = saved;
        if (!pm.documents) continue;
        pm.reader = std::make_unique<DocumentRunReader>(*pm.documents);
        // Moving pm moves the pointers while the file objects stay where they are on the heap, so
        // the reader and the read scope built on them remain valid.
        months.push_back(std::move(pm));
    }
    return months;
}

// Collects the active item and supplier pairs of the current warehouse, sorted by item, and writes
// them to CIFY.DAT as well. A missing or unopenable link file gives an empty list, and then all
// cards fall under supplier 0.
std::vector<SupplierLinkRecord> SupplierLinks(const std::string& folder) {
    std::vector<SupplierLinkRecord> links;
    if (!FileOrFolderExists(ItemPartnerFileName())) return links;
    TItemPartnerFile file;
    if (!file.Init()) return links;
    // The warehouse part of the link key is compared as text, so the number is written with
    // leading zeros: 1 becomes "00001".
    const std::string warehouse = IntToStrZero(CurrentWarehouseNumber(), 5);
    ItemPartnerRecord r{};
    OpenProgressWindow("Selekce vazeb Položka-CIF"_kam, 0, file.TotalRecords());
    std::int32_t read = 0;
    // First returns false when the walk can start, hence the negation; the card walk below tests
    // it the same way.
    if (!file.First()) {
        while (!file.Eof() && file.OK()) {
            // Counted before the filters, so that the bar moves on over skipped records too and
            // fits the total of all records.
            SetProgressWindowPos(++read);
            file.ReadSE(&r);
            // After a failed read the buffer may not hold a new record, so it is left unused.
            if (!file.OK()) break;
            if (!file.IsActive(&r)) continue;
            const std::string key(r.key.View());
            if (SupplierGoodsKeyWarehouse(key) != warehouse) continue;
            SupplierLinkRecord link{};
            link.item.Assign(Key15(SupplierGoodsKeyItem(key)));
            link.supplier = SupplierGoodsKeySupplier(key);
            links.push_back(link);
        }
    }
    CloseProgressWindow();
    file.Done();
    OpenProgressWindow("Příprava před tiskem"_kam, 0, 1);
    // A stable sort keeps links of the same item in file order. The merge takes the first of them,
    // so an item linked to supplier 12 and then to supplier 7 is reported under 12.
    std::stable_sort(links.begin(), links.end(),
                     [](const SupplierLinkRecord& a, const SupplierLinkRecord& b) {
                         return a.item.View() < b.item.View();
                     });
    SetProgressWindowPos(1);
    CloseProgressWindow();
    // CIFY.DAT: the sorted links in the run's folder.
    std::ofstream out(folder + "/CIFY.DAT", std::ios::binary | std::ios::trunc);
    if (!out) return {};  // cannot be created: every item falls under supplier 0
    // The records are packed, so the array is written as it lies in memory: 3 links make 60 bytes.
    out.write(reinterpret_cast<const char*>(links.data()),
              static_cast<std::streamsize>(links.size() * sizeof(SupplierLinkRecord)));
    return links;
}

}  // namespace

// Makes one row for each card read, sorts the rows and writes them to VYDOBD.DAT in the folder.
// The links are sorted before the walk, so a single pass over both finds the suppliers. Without an
// open card file it returns before touching the folder.
std::vector<IssuePeriodRecord> PrepareIssuePeriodRows(DateNum from, DateNum to,
                                                      const std::string& folder) {
    std::vector<IssuePeriodRecord> rows;
    if (!CardFile) return rows;
    const std::vector<SupplierLinkRecord> links = SupplierLinks(folder);
    std::vector<PeriodMonth> months = OpenPeriodMonths(from, to);
    TStockCardFile& cards = *CardFile;
    const DateNum today = TodayNum();
    // Position in the sorted links. It moves forward only, which needs the cards to come in
    // ascending order of the same 15-character key. With links for 100 and 300, card 200 moves it
    // to 300 and gets no supplier; card 300 then matches.
    std::size_t next = 0;
    StockCardRecord card{};
    // Every card's price is looked up: the price list's header is read once.
    std::optional<IndexedReadScope> priceReads;
    // Held in an optional because the scope can exist only when a price list is open, and because
    // it has to end at a chosen point below.
    if (PriceListFile) priceReads.emplace(*PriceListFile);
    OpenProgressWindow("Příprava před tiskem"_kam, 0, cards.TotalRecords());
    std::int32_t done = 0;
    if (!cards.First()) {
        while (!cards.Eof() && cards.OK()) {
            cards.ReadSE(&card);
            if (!cards.OK()) break;
            SetProgressWindowPos(++done);
            // Zeroed for each card: supplier 0 and promotion 0 stand when no link or price-list
            // item is found.
            IssuePeriodRecord r{};
            const std::string item = Key15(ItemKeyText(card.item.View()));
            r.item.Assign(item);
            r.name = card.name;
            while (next < links.size() && std::string(links[next].item.View()) < item) ++next;
            if (next < links.size() && std::string(links[next].item.View()) == item)
                r.supplier = links[next].supplier;
            double issued = 0;
            for (PeriodMonth& pm : months) {
                // The current card's own link is the default start of the chain; March is read
                // from element 2.
                std::int32_t start = card.monthLinks[pm.month - 1];
                if (pm.cards) {
                    pm.cards->ReadCard(card.item.View());
                    // A card missing from that month's file has no chain there, so the month adds
                    // nothing to it.
                    if (!pm.cards->Found) continue;
                    start = pm.cards->Card.monthLinks[pm.month - 1];
                }
                // Adds to the running sum. The whole month's chain is open to it, so both dates
                // are passed on: from 15 January, an issue of 1 on the 10th stays out while 2 on
                // the 20th counts.
                AddIssuesInPeriod(issued, from, to, pm.year2, start, *pm.reader);
            }
            const double balance = card.balanceQuantity.ToDouble();
            r.balance = balance;
            r.issued = issued;
            // Taken from the unrounded doubles before storage: balance 42 and issued 14 give 28.
            // It is negative when more was issued in the period than is now in stock.
            r.difference = balance - issued;
            // InPromotion takes no item and works on the record ReadItem has just loaded, so the
            // order matters. The promotion is judged by today's date, not by the dates of the
            // period.
            if (PriceListFile && PriceListFile->ReadItem(ItemKeyText(card.item.View())))
                r.promotion = PriceListFile->InPromotion(static_cast<std::uint16_t>(today)) ? 1 : 0;
            rows.push_back(r);
        }
    }
    CloseProgressWindow();
    // The read scopes end before the files they were built on are closed; the loop below keeps the
    // same order for the monthly card files.
    priceReads.reset();
    for (PeriodMonth& pm : months) {
        pm.cardReads.reset();
        if (pm.documents) pm.documents->Done();
        if (pm.cards) pm.cards->Done();
    }
    std::error_code ec;
    std::filesystem::remove(folder + "/CIFY.DAT", ec);
    const bool byName = ProgramOptionOn(kOptWarehousesByName);
    // PrintRecord starts a group whenever the supplier changes, so rows of one supplier must lie
    // together. Ascending numbers also put supplier 0 first.
    std::stable_sort(rows.begin(), rows.end(),
                     [byName](const IssuePeriodRecord& a, const IssuePeriodRecord& b) {
                         if (a.supplier != b.supplier) return a.supplier < b.supplier;
                         if (byName)
                             return SortKeyCz(a.name.View(), FileCodePage) <
                                    SortKeyCz(b.name.View(), FileCodePage);
                         return a.item.View() < b.item.View();
                     });
    std::ofstream out(folder + "/VYDOBD.DAT", std::ios::binary | std::ios::trunc);
    // Packed 70-byte records in their final order: 2 rows make 140 bytes.
    out.write(reinterpret_cast<const char*>(rows.data()),
              static_cast<std::streamsize>(rows.size() * sizeof(IssuePeriodRecord)));
    return rows;
}

// The padding of the stored key is stripped before the text is turned back into a key. The amounts
// take 12, 12 and 11 places, 35 together, and the column headings are laid out for these widths.
std::string IssuePeriodLine(const IssuePeriodRecord& r) {
    return FormatItemCode(ItemKeyFromText(StripChar('R', ' ', r.item.View()))) + " " +
           PadRight(30, r.name.View()) + RealToStr(r.balance.ToDouble(), 12, 2) +
           RealToStr(r.issued.ToDouble(), 12, 2) + RealToStr(r.difference.ToDouble(), 11, 2);
}

// ------------------------------------------------------------------ the report

namespace {

std::string ShortDate(DateNum d) {
    return DateNumToText(d, kDateShort);
}

class IssuePeriodReport : public TDataReport {
public:
    IssuePeriodReport(DateNum from, DateNum to, const std::string& head1)
        // At least 62 wide: the detail line (code, name, three amounts) is wider
        // with any item-code mask, and a narrower report would cut it.
        : TDataReport("Podklad pro objednávku"_kam, ReportPeriodHeading(),
                      std::max<int>(62, static_cast<int>(head1.size())), 63,
                      "Podklad pro objednávku"_kam, head1,
                      PadLeft(static_cast<int>(head1.size()),
                              "od " + ShortDate(from) + std::string(11, ' ')),
                      PadLeft(static_cast<int>(head1.size()),
                              "       výdej"_kam.str() + std::string(11, ' '))),
          from_(from),
          to_(to) {}
    // The fields a condition of the print dialog may test, on the record read last.
    CondFieldList ConditionFields() const {
        // The supplier field points into current_, so the list may be used only while this report
        // lives, and its value changes with each ReadRecord.
        return NewCondField("Skladová položka"_kam, ItemKeyType() == 1 ? 'N' : 'S', current_.item,
                            NewCondField("Číslo firmy"_kam, 'I', &current_.supplier));
    }
    void PrepareData() override {
        rows_ = PrepareIssuePeriodRows(from_, to_, folder_.Path());
        // Raises only the number RecordCount gives: 2 rows are reported as 3, while AtEnd still
        // stops after the second.
        if (OutputKind == 1) extra_ = 1;
    }
    // Must not be called once AtEnd is true, as the index is not checked. The record is copied
    // into current_ because the condition fields refer to that one place.
    void ReadRecord() override { current_ = rows_[static_cast<std::size_t>(next_++)]; }
    bool AtEnd() override { return next_ >= static_cast<std::int32_t>(rows_.size()); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(rows_.size()) + extra_; }
    void PrintRecord() override {
        const IssuePeriodRecord& r = current_;
        if (r.supplier != lastSupplier_) {
            // The blank line separates groups, so it is left out before the first one, when
            // lastSupplier_ is still -1.
            if (lastSupplier_ >= 0) PrintLine("");
            lastSupplier_ = r.supplier;
            PrintLine(PadLeft(4, std::to_string(r.supplier)) + " " +
                      StripChar('R', ' ', PartnerName(r.supplier)));
            PrintLine(RepeatChar('-', Width));
        }
        std::string line = IssuePeriodLine(r);
        // This output kind gets a leading character on each line, # in a promotion and @
        // otherwise, in place of the bold codes.
        if (OutputKind == 1) {
            PrintLine((r.promotion ? "#" : "@") + line);
        } else if (r.promotion) {
            // Items in a promotion stand out in bold.
            SetLSTFont(kStyleBold);
            PrintLine(line);
            // Bold has to be switched off right after the line, or the lines that follow would be
            // printed bold too.
            SetLSTFont(kStyleBoldOff);
        } else {
            PrintLine(line);
        }
    }

private:
    DateNum from_, to_;
    PrivateWorkFolder folder_;
    std::vector<IssuePeriodRecord> rows_;
    IssuePeriodRecord current_{};
    std::int32_t next_ = 0;
    std::int32_t extra_ = 0;
    // Below any value that counts as a printed group, so that supplier 0 still gets its heading.
    std::int32_t lastSupplier_ = -1;
};

class TVydejObdEdi : public TEditDialog {
public:
    // The size handed to the base is that of two 16-bit dates, 4 bytes. The from-date field is
    // created before the to-date field, matching dates_[0] and dates_[1].
    explicit TVydejObdEdi(QWidget* owner) : TEditDialog(owner, sizeof dates_) {
        using namespace codelist_dialog;
        setObjectName(QStringLiteral("TVydejObdEdi"));
        SetCaption("Výdej v období"_kam);
        SetHelpContext(612);
        resize(300, 120);
        auto* a = Field(this, ioDate, 10, 110, 10, Label(this, "Datum OD:"_win, 10));
        a->SetRealDP(kDateLong);
        auto* b = Field(this, ioDate, 10, 110, 38, Label(this, "Datum DO:"_win, 38));
        b->SetRealDP(kDateLong);
        Tisk = new QPushButton(ScreenToQString("&Tisk"_win), this);
        Tisk->setObjectName(QStringLiteral("Tisk"));
        Tisk->setGeometry(210, 70, 80, 25);
        Tisk->setEnabled(false);
        EnsureBuilt();
        // Every field has passed its check once the focus reaches OK.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // Once enabled, the button is not disabled again by this class.
            if (now == OKButton) Tisk->setEnabled(true);
        });
        connect(Tisk, &QPushButton::clicked, this, [this] {
            // The dialog is still open here, so the typed dates are fetched first. Printing does
            // not store them in IssuePeriodFrom and IssuePeriodTo.
            GetData(dates_, sizeof dates_);
            PrintIssuePeriodReport(dates_[0], dates_[1]);
        });
    }
    QPushButton* Tisk = nullptr;

private:
    std::uint16_t dates_[2] = {};
};

}  // namespace

// With fields given, the caller gets a list that points into the returned report and must keep the
// report alive as long as it uses the list.
std::unique_ptr<TDataReport> NewIssuePeriodReport(DateNum from, DateNum to, CondFieldList* fields) {
    // After the name come 16 characters of text and an 8-character date, 24 in all, which covers
    // the balance and issued columns of 12 each; the last 11 stand over the difference.
    const std::string head1 = ScreenToFile(ItemCodeHeading()) + " " +
                              PadRight(30, "n á z e v"_kam.str()) + "    zůstatek do "_kam.str() +
                              ShortDate(to) + "     rozdíl"_kam.str();
    auto report = std::make_unique<IssuePeriodReport>(from, to, head1);
    if (fields) *fields = report->ConditionFields();
    return report;
}

void PrintIssuePeriodReport(DateNum from, DateNum to) {
    CondFieldList fields;
    std::unique_ptr<TDataReport> report = NewIssuePeriodReport(from, to, &fields);
    // Both are handed over together. The report itself stays at its place on the heap, so the
    // pointers in fields remain valid after the move.
    PrintReport("Podklad pro objednávku"_kam, std::move(fields), std::move(report), 0);
}

// Fills the dialog from the kept period and stores the dates back only after OK; any other way out
// leaves the kept period as it was.
void EditIssuePeriod() {
    std::uint16_t dates[2] = {static_cast<std::uint16_t>(IssuePeriodFrom),
                              static_cast<std::uint16_t>(IssuePeriodTo)};
    auto* dialog = new TVydejObdEdi(nullptr);
    if (ExecuteDialog(dialog, dates) != kResultOk) return;
    IssuePeriodFrom = dates[0];
    IssuePeriodTo = dates[1];
}

}  // namespace kavlen
