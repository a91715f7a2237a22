/*
 * Turns the month's Intrastat supplements into work lines and puts them out as Hlaseni.Txt, as a
 * detailed or a grouped report, or as a recap of one receipt. For the month, the EUR rate is asked
 * first, then each supplement is read with its documents and its value. A supplement with its own
 * commodity code gives one line; otherwise the document lines each take a share of the invoice
 * value. The lines are sorted last, and the report's groups depend on that order.
 * MonthDocumentFiles keeps the files of one build open and closes them when it goes out of scope.
 */
#include "windows/accounting/statutory/intrastat_work.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "base/condition.h"
#include "base/exchange_rate.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/customs_codes.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list_ext.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "sales/invoices/station_walk.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_run_reader.h"
#include "stock/documents/movement_type_link.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/screen/screen_text.h"
#include "windows/accounting/statutory/intrastat_editor.h"
#include "windows/codelists/exchange_rate_sheet.h"

#include <QLabel>
#include <QPushButton>

namespace kavlen {

namespace {

// Number 0 stands for no country given, and the state of the invoice is used instead.
std::string OriginOfNumber(int number, std::string_view state) {
    return number == 0 ? std::string(state) : CountryOfOriginCode(number);
}

// The invoice-level fields of a supplement.
IntrastatWorkRecord InvoiceLevel(const IntrastatRecord& r, long double value) {
    IntrastatWorkRecord w{};
    w.year = WorkingPeriod.Year;
    w.month = WorkingPeriod.Month;
    w.firmId.Assign(ParamValues.firmId.substr(0, 10));
    const bool arrival = r.direction == 1;
    w.direction = arrival ? 1 : 2;
    w.state = r.state;
    w.nature = r.nature;
    w.transportMode = r.transportMode;
    w.terms = r.terms;
    w.movementCode = r.movementCode;
    w.invoice = TextToLong(r.key.View());
    w.name.Assign(Spaces(30));
    // Only arrivals carry a country of origin. Dispatches get two blanks, so the sort and the
    // groups never split them by it.
    w.origin.Assign(arrival ? OriginOfNumber(r.origin, r.state.View()) : std::string("  "));
    w.quantity = r.quantity;
    w.commodity.Assign(r.commodity.View().substr(0, 8));
    w.mass = r.mass;
    w.statSign = r.statSign;
    // A region that was not filled in goes out as 99.
    w.region = static_cast<std::int16_t>(r.region == 0 ? 99 : r.region);
    // The value comes in complete, with costs added and the rate applied. AddDocumentLines later
    // replaces both fields with the share of its line.
    w.invoiced = value;
    w.statValue = value;
    return w;
}

// What one build reads, each opened once for it: the month's document files
// of the station letters, read through one reader of record runs each, the
// received-invoice documents of every invoice found in one pass over them
// (in place of a search of every file per invoice), the two supplement files
// and the extended price list's record of each item met.
class MonthDocumentFiles {
public:
    ~MonthDocumentFiles() {
        for (auto& file : supplements_)
            if (file) file->CloseIS();
        // The readers were made on the document files, so they must go before those files are
        // closed.
        runs_.clear();
        for (auto& [letter, file] : files_)
            if (file) file->Done();
    }
    // The reader of a file this object opened.
    DocumentRunReader& Runs(TDocumentFile& file) {
        // The file's address can serve as the key because files_ holds each file behind a pointer
        // until the destructor, so it does not move when further letters are opened.
        return runs_.try_emplace(&file, file).first->second;
    }
    // The supplement file of arrivals ("A") or dispatches ("B").
    TIntrastatFile& Supplements(bool arrival) {
        auto& file = supplements_[arrival ? 0 : 1];
        // Opened at the first request and then kept, so a build that asks only for arrivals does
        // not open file B here.
        if (!file) file = OpenIntrastatFile(arrival ? "A" : "B");
        return *file;
    }
    // The extended price list's record of an item of a warehouse (zeros
    // with the key when it has none).
    const PriceListExtRecord& Ext(std::int32_t warehouse, std::string_view item) {
        const std::string key = ItemKeyText(item);
        // The first request for an item creates an empty entry and reads into it; later ones take
        // the stored entry, also when the price list could not be opened. The returned reference
        // stays good while other items are added, since a map does not move its entries.
        auto [at, added] = ext_.try_emplace({warehouse, key});
        if (added) {
            OpenPriceListExt(WarehouseNumberText(warehouse));
            if (PriceListExt) PriceListExt->Read(key, at->second);
        }
        return at->second;
    }
    // The file of a letter number (0: this station's), null when it has none.
    TDocumentFile* Of(int letter) {
        return Named(letter != 0 ? NumberToCodeChar(letter) : UserLetter);
    }
    // Every letter's documents of a received-invoice type (characteristic 1
    // or 3) by the invoice their header names, in the order EvaluateInvoice
    // finds them, with the amounts of all their records.
    void CollectArrivals() {
        ForEachStationLetter([this] {
            // The walk hands over no letter; the current one is in UserLetter.
            TDocumentFile* file = Named(UserLetter);
            if (file == nullptr || !file->Index) return;
            DocumentRunReader& runs = Runs(*file);
            const std::int32_t records = file->FileSize();
            for (int p = 0; p < file->Index->Count(); ++p) {
                const std::int32_t n = file->Index->HeaderRecordAt(p);
                // An index entry that points outside the file is passed over.
                if (n < 0 || n >= records) continue;
                DocumentRecord header{};
                runs.Read(n, header);
                const int characteristic = MovementCharacteristic(header.movementType);
                // Invoice number 0 means that the document names no invoice, so it cannot be
                // gathered under one.
                if ((characteristic != 1 && characteristic != 3) || header.invoiceNumber == 0)
                    continue;
                Arrival& a = arrivals_[header.invoiceNumber];
                if (a.count == a.documents.size()) {
                    a.tooMany = true;  // EvaluateInvoice says so when the invoice is built
                    continue;
                }
                a.documents[a.count] = header.number;
                a.letters[a.count] = static_cast<std::uint8_t>(CodeCharToNumber(UserLetter));
                ++a.count;
                // Follows the document's chain from its first record until a link leaves the file.
                // Each read overwrites header, and the loop step then takes the next link from it.
                // The count of visited records ends the walk on a chain that runs in a circle,
                // after at most as many steps as the file has records.
                std::int64_t visited = 0;
                for (std::int32_t r = n; r >= 0 && r < records && ++visited <= records;
                     r = header.documentLink) {
                    runs.Read(r, header);
                    a.base += static_cast<long double>(header.amount);
                }
            }
        });
        // Set even when no document was found, since from now on an invoice missing from the map
        // is known to have none.
        collected_ = true;
    }
    // The documents and base sum of an arrival invoice; false when they were
    // not collected or the invoice has more than ten (EvaluateInvoice then).
    bool ArrivalOf(IntrastatRecord& r, double& baseSum) const {
        if (!collected_) return false;
        const auto it = arrivals_.find(TextToLong(r.key.View()));
        // The slots are cleared before the search, so documents kept in the stored supplement do
        // not mix with those found now. An invoice that is not in the map is a full answer: true,
        // no documents, base sum 0. The letters of unused slots may keep old values, as they are
        // read only where a document number is set.
        std::memset(r.documents, 0, sizeof r.documents);
        baseSum = 0;
        if (it == arrivals_.end()) return true;
        if (it->second.tooMany) return false;
        for (std::size_t i = 0; i < it->second.count; ++i) {
            r.documents[i] = it->second.documents[i];
            r.letters[i] = it->second.letters[i];
        }
        baseSum = static_cast<double>(it->second.base);
        return true;
    }

private:
    // What the pass gathers for one invoice. The two arrays run in parallel and their first count
    // slots are in use; base sums the amounts in crowns.
    struct Arrival {
        std::array<std::int32_t, 10> documents{};
        std::array<std::uint8_t, 10> letters{};
        std::size_t count = 0;
        long double base = 0;
        bool tooMany = false;
    };
    // Opens a letter's file once and remembers the outcome, null included, so a letter without a
    // file is not looked for again.
    TDocumentFile* Named(const std::string& letter) {
        auto [it, added] = files_.try_emplace(letter);
        if (!added) return it->second.get();
        // Init is given the month but no letter, so the letter is passed through the global
        // UserLetter for the time of the opening. It must be put back before the return, because
        // CollectArrivals calls this from within a walk that uses the same variable.
        const std::string saved = UserLetter;
        UserLetter = letter;
        if (FileOrFolderExists(
                DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter))) {
            it->second = std::make_unique<TDocumentFile>();
            it->second->Init(WorkingPeriod.MonthText, 1);
            // A file that does not open properly is treated like one that does not exist.
            if (!it->second->OK()) {
                it->second->Done();
                it->second.reset();
            }
        }
        UserLetter = saved;
        return it->second.get();
    }
    std::map<std::string, std::unique_ptr<TDocumentFile>> files_;
    std::map<const TDocumentFile*, DocumentRunReader> runs_;
    std::array<std::unique_ptr<TIntrastatFile>, 2> supplements_;
    std::map<std::pair<std::int32_t, std::string>, PriceListExtRecord> ext_;
    std::map<std::int32_t, Arrival> arrivals_;
    bool collected_ = false;
};

// Starts from the invoice's fields in level and overwrites what the item knows better: name,
// origin, commodity, quantity, mass, region and value. A document that is not in the file adds
// nothing.
void AddDocumentLines(MonthDocumentFiles& month, const IntrastatWorkRecord& level, bool arrival,
                      std::int32_t document, TDocumentFile& file, long double invoiceAmount,
                      long double baseSum, IntrastatWork& work) {
    const std::int32_t header = file.FindDocument(document);
    if (header < 0) return;
    IntrastatWorkRecord w = level;
    w.document = document;
    std::int32_t lineNumber = 0;
    month.Runs(file).ForEachOfDocument(header, [&](std::int32_t, const DocumentRecord& line) {
        // Every live record is a line, the document's first one included.
        if ((line.flags & kDocMovement) == 0 || (line.flags & kDocCancelled) != 0) return true;
        // Counted after the test above, so the numbers have no gaps where a record was cancelled.
        w.line = ++lineNumber;
        w.name = line.name;
        w.item.Assign(ItemKeyText(line.item.View()));
        // The last three digits of costPlant are the country's number: 12034 gives 34. When they
        // are 000, the invoice's state is taken.
        w.origin.Assign(arrival ? OriginOfNumber(line.costPlant % 1000, level.state.View())
                                : std::string("  "));
        const PriceListExtRecord& ext = month.Ext(line.warehouse, line.item.View());
        std::string code = ext.goodsCode.Str();
        // A short code is filled with zeros on the right, 1234 becoming 12340000. An item without
        // a code gets eight zeros.
        code = PadRightCh(code.substr(0, 8), 8, '0');
        w.commodity.Assign(code);
        // The stock quantity is converted by the item's coefficient and rounded, and the mass is
        // taken from that result, so the weight applies to the converted unit. With 10 in stock
        // units, coefficient 0.5 and weight 2.4, the quantity is 5 and the mass 12.
        const double quantity =
            RoundMoney(LineStockQuantity(line) * static_cast<long double>(ext.coefficient));
        w.quantity = quantity;
        w.mass =
            RoundMoney(static_cast<long double>(quantity) * static_cast<long double>(ext.weight));
        w.statSign = ext.statSign;
        w.region = static_cast<std::int16_t>(ext.region == 0 ? 99 : ext.region);
        const long double lineValue = arrival
                                          ? static_cast<long double>(line.quantity) * line.unitPrice
                                          : static_cast<long double>(LineSaleValue(line, nullptr));
        // Spreads the invoice with its costs over the lines by their own values. An invoice of
        // 1100 on a base sum of 1000 gives a line worth 250 the share 1100 / 1000 * 250 = 275.
        // Each share is rounded by itself, so their sum can differ slightly from the invoice. A
        // base sum of 0 gives shares of 0 in place of a division by zero.
        const double share = baseSum == 0 ? 0.0 : RoundMoney(invoiceAmount / baseSum * lineValue);
        w.invoiced = share;
        w.statValue = share;
        work.push_back(w);
        return true;
    });
}

// Gives -1, 0 or 1 and needs only the less-than operator. A 0 lets SortIntrastatWork go on to its
// next field.
template <class T>
int Cmp(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

namespace {

// Adds the lines of one invoice. Only the key and direction of given are used to find the stored
// supplement, which is read afresh, so a caller may pass a record with just these two filled, as
// ReceiptRecapItems does.
void AddInvoiceLinesFrom(MonthDocumentFiles& month, const IntrastatRecord& given, double rate,
                         IntrastatWork& work) {
    const bool givenArrival = given.direction == 1;
    TIntrastatFile& file = month.Supplements(givenArrival);
    IntrastatRecord r;
    ReadIntrastatRecord(file, TextToLong(given.key.View()), r);
    const bool stored = file.Found;
    double invoiceValue = 0, baseSum = 0;
    // ArrivalOf answers from the pass over the month when there was one. Dispatches, arrivals
    // without that pass and invoices with more than ten documents go to EvaluateInvoice. After
    // ArrivalOf invoiceValue stays 0, which does no harm because an arrival takes its value from
    // the supplement.
    if (stored && !(r.direction == 1 && month.ArrivalOf(r, baseSum)))
        EvaluateInvoice(r, invoiceValue, baseSum);
    const bool arrival = r.direction == 1 || (!stored && givenArrival);
    long double value = arrival ? static_cast<long double>(r.valueEur) : invoiceValue;
    value += static_cast<long double>(r.transport) + r.packing + r.otherCosts;
    // The costs were added before the conversion, so for an arrival they count in euro like the
    // value: 1000 + 50 at a rate of 25 gives 26250 crowns. A rate of 0 leaves the value in euro,
    // which the receipt's recap uses. The value of a dispatch is in crowns already and is not
    // converted.
    if (arrival && std::fabs(rate) >= 0.000001) {
        value *= rate;
        baseSum *= 1;  // the base sum stays in crowns; the shares take the converted amount
    }
    // The document lines take their invoice fields from given, with the direction settled above;
    // the single line below takes them from the stored record r.
    IntrastatRecord level = given;
    level.direction = arrival ? 1 : 0;
    const IntrastatWorkRecord w = InvoiceLevel(level, value);
    // A commodity code in the supplement speaks for the whole invoice, so one line with the full
    // value, quantity and mass is written and the documents are not opened. Its direction is set
    // again so that it agrees with the one settled above.
    if (IsCustomsCodeFilled(r.commodity.View())) {
        IntrastatWorkRecord line = InvoiceLevel(r, value);
        line.direction = w.direction;
        work.push_back(line);
        return;
    }
    for (int i = 0; i < 10; ++i) {
        // An empty slot holds 0. A document whose station letter has no file in this month is
        // passed over as well.
        if (r.documents[i] <= 0) continue;
        if (TDocumentFile* documents = month.Of(r.letters[i]))
            AddDocumentLines(month, w, arrival, r.documents[i], *documents, value, baseSum, work);
    }
}

}  // namespace

// Serves a single invoice outside the build of a month. It opens its own files and closes them on
// return, and as CollectArrivals is not called, EvaluateInvoice looks up the documents.
void AddInvoiceLines(const IntrastatRecord& given, double rate, IntrastatWork& work) {
    MonthDocumentFiles month;
    AddInvoiceLinesFrom(month, given, rate, work);
}

// The detailed order keeps each invoice together, with its documents and their lines by number.
// The other order brings lines with equal reporting fields side by side. Lines equal in all
// compared fields keep the order in which they were added.
void SortIntrastatWork(IntrastatWork& work, bool detailOrder) {
    std::stable_sort(work.begin(), work.end(),
                     [detailOrder](const IntrastatWorkRecord& a, const IntrastatWorkRecord& b) {
                         int c = Cmp(a.direction, b.direction);
                         if (detailOrder) {
                             if (!c) c = Cmp(a.invoice, b.invoice);
                             if (!c) c = Cmp(a.document, b.document);
                             if (!c) c = Cmp(a.line, b.line);
                             return c < 0;
                         }
                         // These fields must follow the same order as the break fields in
                         // TIntrastatReport. If the two differed, lines of one group would no
                         // longer lie together and the report would print the group in several
                         // pieces.
                         if (!c) c = a.commodity.View().compare(b.commodity.View());
                         if (!c) c = a.state.View().compare(b.state.View());
                         if (!c) c = a.origin.View().compare(b.origin.View());
                         if (!c) c = Cmp(a.region, b.region);
                         if (!c) c = Cmp(a.nature, b.nature);
                         if (!c) c = a.terms.View().compare(b.terms.View());
                         if (!c) c = Cmp(a.transportMode, b.transportMode);
                         if (!c) c = a.statSign.View().compare(b.statSign.View());
                         if (!c) c = a.movementCode.View().compare(b.movementCode.View());
                         return c < 0;
                     });
}

// Borrows the exchange rate dialog with EUR for 1 unit preset and its first two fields disabled.
// When the dialog is not confirmed, the result is false and rate keeps the caller's value.
bool AskEurRate(double& rate) {
    ExchangeRate sheet{};
    sheet.currency.Assign("EUR");
    sheet.unitCount = 1;
    sheet.rate = 0.0;
    auto* dialog = new TKursListekEdi(nullptr);
    dialog->DisableField(1);
    dialog->DisableField(2);
    if (ExecuteDialog(dialog, sheet) != 1) return false;
    rate = static_cast<double>(static_cast<long double>(sheet.rate));
    return true;
}

// Builds the month's lines for a rate already known, so that callers can ask for it before they
// show any progress. New lines are appended to work, and the sort at the end runs over everything
// in it. The progress function may be empty.
void BuildIntrastatWorkAt(double rate, bool detailOrder, IntrastatWork& work,
                          const std::function<void(int, int)>& progress) {
    LoadIntrastatCodeLists();
    LoadCountriesOfOrigin();
    auto supplements = std::make_unique<TIntraDoplnky>();
    const int count = supplements->Count();
    if (progress) progress(0, count);
    {
        // The block ends this object, and with it closes the document and supplement files, before
        // the price list and the shared lists are closed below.
        MonthDocumentFiles month;
        // Must come before the first invoice; without it every arrival would go through
        // EvaluateInvoice and its own search of the files.
        month.CollectArrivals();
        for (int i = 0; i < count; ++i) {
            AddInvoiceLinesFrom(month, supplements->At(i), rate, work);
            if (progress) progress(i + 1, count);
        }
    }
    ClosePriceListExt();
    supplements.reset();
    CloseDocumentSupplements();
    SortIntrastatWork(work, detailOrder);
}

bool BuildIntrastatWork(bool detailOrder, IntrastatWork& work,
                        const std::function<void(int, int)>& progress) {
    double rate = 0;
    if (!AskEurRate(rate)) return false;
    BuildIntrastatWorkAt(rate, detailOrder, work, progress);
    return true;
}

// ---------------------------------------------------------------- Hlaseni.Txt

std::string HlaseniLine(const IntrastatWorkRecord& w) {
    std::string name = w.name.Str();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // One line of the export: sixteen quoted fields, each ended by a semicolon, the last one
    // included. Month 3 goes out as 03 and the commodity code is filled to eight characters with
    // zeros. The value, mass and quantity of the work line are not among the fields, and the last
    // two fields are empty.
    const std::string fields[16] = {IntToStrZero(w.month, 2),
                                    IntToStrZero(w.year, 4),
                                    w.firmId.Str(),
                                    IntToStrPlain(w.direction),
                                    w.state.Str(),
                                    IntToStrWidth(w.region, 2),
                                    w.origin.Str(),
                                    IntToStrZero(w.nature, 2),
                                    IntToStrPlain(w.transportMode),
                                    w.terms.Str(),
                                    w.movementCode.Str(),
                                    PadRightCh(w.commodity.Str(), 8, '0'),
                                    w.statSign.Str(),
                                    name,
                                    "",
                                    ""};
    std::string line;
    for (const std::string& f : fields) line += "\"" + f + "\";";
    return line;
}

std::string HlaseniText(const IntrastatWork& work) {
    std::string text;
    for (const IntrastatWorkRecord& w : work) text += HlaseniLine(w) + "\r\n";
    return text;
}

// Rounds a sum to whole units and shows at least 1: 0.4 gives 1, 1.5 gives 2 and 2.4 gives 2. The
// rounded sum has to fit into 32 bits with sign.
std::string WholeSum(long double value) {
    const long double shown = value < 1 ? 1 : std::llround(value);
    return IntToStrWidth(static_cast<std::int32_t>(shown), 10);
}

void ExportIntrastatFile() {
    const std::string name = DataDirectory + "\\Hlaseni.Txt";
    IntrastatWork work;
    double rate = 0;
    // The rate is asked before the progress window opens, so the two are not on the screen
    // together.
    if (AskEurRate(rate)) {
        OpenProgressWindow("Selekce dokladů"_kam, 0, 1);
        // The number of supplements is known only after the list is loaded, inside the build, so
        // the maximum is set along with each position.
        BuildIntrastatWorkAt(rate, false, work, [](int position, int count) {
            SetProgressWindowMax(count);
            SetProgressWindowPos(position);
        });
        CloseProgressWindow();
    }
    if (const int rc = WriteWholeFile(name, HlaseniText(work)); rc != 0) ShowIOError(name, rc);
}

// ---------------------------------------------------------------- reports

namespace {

// Both reports begin their second heading line with this text, and SwitchToDispatches replaces two
// characters in it by position. A change in its first fourteen characters has to be matched there.
std::string DetailHead2() {
    return "kód zbo. SO SP    hodnota   hmotnost  v dopl.MJ TR  DP DD SZ ZP"_kam.str();
}

// Prints each work line with a sum per invoice, or, when not detailed, only one row per group of
// equal reporting fields. Break fields, sum fields and conditions are registered as pointers into
// Rec, so ReadRecord must copy each line into that same member. The sort order asked for in
// PrepareData has to fit the break fields set up in the constructor.
class TIntrastatReport : public TDataReport {
public:
    explicit TIntrastatReport(bool detailed)
        : TDataReport(ReportPeriodHeading(), "Podklad pro hlášení přijetí (dovoz)"_win,
                      static_cast<std::int32_t>(HeadTwo(detailed).size()), 64,
                      "Podklady pro výkaz INTRASTAT"_kam,
                      "              fakturovaná    vlastní   množství"_kam, HeadTwo(detailed),
                      "   1      2  3       4          5           6    7   8  9 10 11"),
          Detailed(detailed) {
        // Break fields are numbered in the order of these calls, from the outermost group inwards:
        // 1 is the direction, 2 the invoice or the commodity code. GroupFooter refers to them by
        // number, so a field added or moved here shifts the columns there.
        AddBreakField('B', 2, &Rec.direction);
        if (detailed) {
            AddBreakField('L', 10, &Rec.invoice);
            AddSumField('R', 10, 2, &Rec.statValue);
        } else {
            AddBreakField('S', 8, &Rec.commodity);
            AddBreakField('S', 2, &Rec.state);
            AddBreakField('S', 2, &Rec.origin);
            AddBreakField('I', 2, &Rec.region);
            AddBreakField('I', 2, &Rec.nature);
            AddBreakField('S', 3, &Rec.terms);
            AddBreakField('B', 1, &Rec.transportMode);
            AddBreakField('S', 2, &Rec.statSign);
            AddBreakField('S', 2, &Rec.movementCode);
            AddSumField('R', 10, 2, &Rec.invoiced);
        }
        // The sums are numbered in the same way: value, mass, quantity. Sums prints them in that
        // order.
        AddSumField('R', 10, 2, &Rec.mass);
        AddSumField('R', 10, 2, &Rec.quantity);
        auto group = std::make_unique<TReportGroup>(this);
        group->HeaderRoutine = [this](TLineReport&) { GroupHeader(); };
        group->FooterRoutine = [this](TLineReport&) { GroupFooter(); };
        SetGroup(std::move(group));
    }

    static std::string HeadTwo(bool detailed) {
        return detailed ? DetailHead2() +
                              "    faktura     doklad n á z e v                      "_kam.str()
                        : DetailHead2();
    }

    CondFieldList ConditionFields() {
        CondFieldList list;
        AppendCondField(list, NewCondField("Číslo faktury"_kam, 'L', &Rec.invoice));
        // The invoice number can be used as a condition in any case, the other four only when
        // IntrastatTransactionConditions allows it.
        if (IntrastatTransactionConditions()) {
            AppendCondField(list, NewCondField("Směr transakce"_kam, 'B', &Rec.direction));
            AppendCondField(list, NewCondField("Kód zboží EU"_kam, 'S', &Rec.commodity));
            AppendCondField(list, NewCondField("Stát přijetí/odeslání"_kam, 'S', &Rec.state));
            AppendCondField(list, NewCondField("Stát původu zboží"_kam, 'S', &Rec.origin));
        }
        return list;
    }

    void PrepareData() override {
        work_.clear();
        double rate = 0;
        // Without a confirmed rate work_ stays empty, and the report has no records.
        if (!AskEurRate(rate)) return;
        BuildIntrastatWorkAt(rate, Detailed, work_, [this](int position, int count) {
            SetProgressMax(count);
            SetProgress(position);
        });
        // A month of dispatches only: the first page's header is printed
        // before the first group begins, so it takes the dispatch's head now.
        if (!work_.empty() && work_.front().direction == 2) SwitchToDispatches();
    }
    // Does not check the range itself; AtEnd has to be asked first.
    void ReadRecord() override { Rec = work_[static_cast<std::size_t>(next_++)]; }
    bool AtEnd() override { return next_ >= static_cast<std::int32_t>(work_.size()); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(work_.size()); }

    void PrintRecord() override {
        if (!Detailed) return;
        const bool arrival = Rec.direction == 1;
        // The third column holds the country of origin for arrivals and the region for dispatches.
        // A line made from the supplement itself has document number 0 and shows blanks in that
        // column.
        std::string line =
            Rec.commodity.Str() + " " + Rec.state.Str() + " " +
            (arrival ? Rec.origin.Str() : IntToStrZero(Rec.region, 2)) + " " +
            RealToStr(Rec.statValue, 10, 2) + " " + RealToStr(Rec.mass, 10, 2) + " " +
            RealToStr(Rec.quantity, 10, 2) + " " + IntToStrZero(Rec.nature, 2) + " " +
            Rec.terms.Str() + " " + IntToStrZero(Rec.transportMode, 2) + " " +
            PadLeft(2, Rec.statSign.View()) + " " + PadLeft(2, Rec.movementCode.View()) + " " +
            IntToStrWidth(Rec.invoice, 10) + " " +
            (Rec.document == 0 ? Spaces(10) : IntToStrWidth(Rec.document, 10)) + " " +
            Rec.name.Str();
        // The name is the last column, so a line cut to 132 characters loses only the end of the
        // name.
        if (line.size() > 132) line.resize(132);
        PrintLine(line);
    }

    IntrastatWorkRecord Rec{};
    bool Detailed;

private:
    std::string Sums(int level, bool whole) {
        std::string text;
        for (int n = 1; n <= 3; ++n) {
            if (n > 1) text += " ";
            const long double v = SumValue(n, level);
            text += whole ? WholeSum(v) : RealToStr(v, 10, 2);
        }
        return text;
    }

    void SwitchToDispatches() {
        // GroupFooter goes by this flag when it chooses between the origin and the region column.
        dispatch_ = true;
        // Offsets 12 and 13 of the heading are the SP of "kód zbo. SO SP", the column of origin,
        // where dispatches print the region. The count holds because the text has one byte per
        // character.
        if (ColumnHeads.size() >= 2 && ColumnHeads[1].size() >= 14)
            ColumnHeads[1].replace(12, 2, "KP");
        RightTitle = "Podklad pro hlášení odeslání (vývoz)"_win.str();
    }

    void GroupHeader() {
        // The level is counted from the innermost group, so the one equal to BreakCount is the
        // direction.
        if (Level() != BreakCount()) return;
        if (Rec.direction != 2) return;
        // The headings are changed before the page break, so the new page already prints them.
        // Arrivals are sorted first, so this happens once. With no record processed yet the month
        // has dispatches only; PrepareData has set the headings by then and no new page is needed.
        SwitchToDispatches();
        if (RecordsProcessed > 0) NewPage();
    }

    void GroupFooter() {
        const int level = Level();
        // The end of a direction prints its total, exact to two decimals in the detailed report
        // and in whole units in the grouped one.
        if (level == BreakCount()) {
            PrintLine(RepeatChar('-', Width));
            PrintLine(PadRight(15, "CELKEM:") + Sums(level, !Detailed));
            return;
        }
        if (Detailed) {
            // An invoice with a single line gets no sum, as it would repeat the line above it.
            if (level == 1 && Group->RecordCount > 1)
                PrintLine(Spaces(15) + Sums(1, false) + " celkem faktura  " + FormatBreakField(2));
            return;
        }
        // Level 1 closes a group of lines equal in all the break fields, and that gives one
        // printed row. The outer groups up to the direction print nothing of their own.
        if (level != 1) return;
        const bool arrival = !dispatch_;
        PrintLine(FormatBreakField(2) + " " + FormatBreakField(3) + " " +
                  (arrival ? FormatBreakField(4) : FormatBreakField(5)) + " " + Sums(1, true) +
                  " " + FormatBreakField(6) + " " + FormatBreakField(7) + "  " +
                  FormatBreakField(8) + " " + FormatBreakField(9) + " " + FormatBreakField(10));
    }

    IntrastatWork work_;
    std::int32_t next_ = 0;
    bool dispatch_ = false;
};

void RunIntrastatReport(bool detailed) {
    auto report = std::make_unique<TIntrastatReport>(detailed);
    // Taken before the report is moved into PrintReport, because the conditions point into the
    // report's own Rec.
    CondFieldList fields = detailed ? report->ConditionFields() : CondFieldList{};
    PrintReport("Podklady pro výkaz INTRASTAT"_kam, std::move(fields), std::move(report),
                detailed ? 900 : 901);
}

}  // namespace

void IntrastatDetailReport() {
    RunIntrastatReport(true);
}
void IntrastatStandardReport() {
    RunIntrastatReport(false);
}

// Builds the lines of one received invoice and adds them up by commodity code and country of
// origin. The rate 0 leaves the values in euro. The total comes last, and an invoice without lines
// gives the total alone.
std::vector<IntrastatRecapItem> ReceiptRecapItems(std::int32_t invoice) {
    IntrastatRecord r;
    ClearIntrastatRecord(r);
    r.key.Assign(IntToStrWidth(invoice, 10));
    r.direction = 1;
    IntrastatWork work;
    LoadCountriesOfOrigin();
    AddInvoiceLines(r, 0, work);
    ClosePriceListExt();
    std::vector<IntrastatRecapItem> items;
    IntrastatRecapItem total{"CELKEM    "};
    for (const IntrastatWorkRecord& w : work) {
        // The key is the code in eight characters and the origin in two, ten in all like the key
        // of the total. ReceiptRecapLine cuts it apart at these positions.
        const std::string key = PadRight(8, w.commodity.View()) + PadRight(2, w.origin.View());
        // Finds the place by binary search and inserts there, so the items stay in key order
        // without a later sort. The insertion may move the whole vector, so the place is taken
        // from its result and the pointers below are used for this one line only.
        auto at = std::lower_bound(
            items.begin(), items.end(), key,
            [](const IntrastatRecapItem& item, const std::string& k) { return item.key < k; });
        if (at == items.end() || at->key != key) at = items.insert(at, IntrastatRecapItem{key});
        for (IntrastatRecapItem* item : {&*at, &total}) {
            item->quantity += w.quantity;
            item->mass += w.mass;
            item->value += w.statValue;
        }
    }
    items.push_back(total);
    return items;
}

// The total row has no country, so its column stays blank. For the others the name starts after
// the first seven characters of the country's line, and a shorter line gives blanks too. The name
// is padded or cut to 20 characters so that the numbers line up.
std::string ReceiptRecapLine(const IntrastatRecapItem& item) {
    std::string country;
    if (item.key.substr(0, 6) != "CELKEM") {
        const std::string line = CountryLineByCode(item.key.substr(8, 2));
        country = line.size() > 7 ? line.substr(7) : std::string();
    }
    return "  " + item.key.substr(0, 8) + "  " + PadRight(20, country).substr(0, 20) +
           RealToStr(item.quantity, 12, 2) + RealToStr(item.mass, 12, 2) +
           RealToStr(item.value, 14, 2) + "\r\n";
}

void ShowReceiptIntrastatRecap(int position) {
    // Positions count from 0 here, while GoToDocument is given one more.
    if (!DocumentFile || !DocumentFile->GoToDocument(position + 1)) return;
    // A copy, so that moving to another record in the file does not change the header used below.
    const DocumentRecord header = DocumentFile->Rec;
    // Only documents with characteristic 1 have a recap; the others get the message and no dialog.
    if (MovementCharacteristic(header.movementType) != 1) {
        ShowErrorBox("Pouze pro nákup !!!"_kam);
        return;
    }
    const std::vector<IntrastatRecapItem> items = ReceiptRecapItems(header.invoiceNumber);
    DocumentFile->ClearMarks();
    std::string text;
    for (const IntrastatRecapItem& item : items) text += ReceiptRecapLine(item);
    auto* dialog = new TDialogSet(nullptr, 0);
    dialog->SetCaption("Příjemka číslo "_kam.str() + IntToStrPlain(header.invoiceNumber));
    auto* heading = new QLabel(
        ScreenToQString(
            " Kód zboží  Země původu             Množství    Hmotnost  Fakt.hodnota EUR "_win),
        dialog);
    heading->setObjectName(QStringLiteral("Nadpis"));
    // Heading and rows are lined up with spaces, so both need the same font of fixed width.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    heading->setFont(fixed);
    heading->adjustSize();
    heading->move(10, 10);
    auto* box = new QLabel(ScreenToQString(FileToScreen(text)), dialog);
    box->setObjectName(QStringLiteral("Box"));
    box->setFont(fixed);
    // Allows 16 pixels for each row. The height cannot be 0, because the total is present even
    // when there are no lines.
    box->setGeometry(10, 30, heading->width(), 16 * static_cast<int>(items.size()));
    dialog->resize(2 * 10 + heading->width(), box->geometry().bottom() + 10);
    // The dialog only shows the recap and takes no input, so its buttons are hidden.
    for (QPushButton* button : {dialog->OKButton, dialog->CancelButton, dialog->HelpButton})
        if (button) button->hide();
    ExecuteDialog(dialog);
}

}  // namespace kavlen
