/*
 * Sums the working month's sales of listed items per customer and item and writes them as
 * fixed-width text or as a dBase table, from one window with two modes. CollectSupplierMonth is
 * the common path: it values the document lines, puts them into a work file, sorts it and hands
 * the merged groups to a callback, where one writer gathers text and the other appends table
 * records. The period, the document file and the invoice list are global state; the two files are
 * closed again before it returns. The window must store its item list before writing, because the
 * writing step loads the list from disk.
 */
#include "windows/reports/analyses/beverage_supplier_files.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/storage/dbase_table.h"
#include "base/storage/work_file.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/host_path.h"
#include "print/text_preview.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/removable_location.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

constexpr int kCp852 = 1;
constexpr int kCp1250 = 2;

// Both the list's keys and the looked-up texts pass through here, so "PIVO10" and "PIVO10" with
// trailing blanks meet in the map, and whatever follows the 15th character of a list line plays no
// part in the match.
std::string Key15(std::string_view text) {
    return PadRight(15, text).substr(0, 15);
}

// Left-aligned in the width, cut to it, blank-filled.
std::string Field(std::string_view text, int width) {
    return PadRight(width, text).substr(0, static_cast<std::size_t>(width));
}

// The cut holds the columns after this one at their offsets even when the text is wider than its
// own column.
std::string Right(std::string_view text, int width) {
    return PadLeft(width, text).substr(0, static_cast<std::size_t>(width));
}

// The words of a list line split at blanks.
std::vector<std::string> Words(std::string_view line, int count, std::string& rest) {
    // With count 3 the line "PIVO10         10 0.5 Pivo světlé" gives the words PIVO10, 10 and 0.5
    // and the rest "Pivo světlé"; inner blanks of the rest stay as they are.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (static_cast<int>(words.size()) < count) {
        while (i < line.size() && line[i] == ' ') ++i;
        // A line with fewer words than asked for ends here; the caller gets a shorter vector and
        // an empty rest, so it must check the size before indexing.
        if (i >= line.size()) break;
        const std::size_t end = line.find(' ', i);
        words.emplace_back(
            line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        i = end == std::string_view::npos ? line.size() : end;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    rest = StripChar('R', ' ', line.substr(i));
    return words;
}

// A number with the decimals, without blanks.
std::string Fixed(long double value, int decimals) {
    // The number is formatted 20 wide and its leading blanks are taken off, which lets the caller
    // choose the column width itself.
    return StripChar('L', ' ', RealToStr(value, 20, decimals));
}

std::string MonthYearDigits() {
    return IntToStrZero(WorkingPeriod.Month, 2) + IntToStrZero(WorkingPeriod.Year2, 2);
}

// A path starting with a slash is already one of the host and passes unchanged; others are program
// paths such as C:\OUT and go through HostPath.
std::string HostOf(const std::string& path) {
    return path.rfind('/', 0) == 0 ? path : HostPath(path);
}

}  // namespace

TMinethPol::TMinethPol(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (StripChar('B', ' ', line).empty()) continue;
        // emplace leaves an existing key alone, which is what keeps the earlier line.
        lines_.emplace(Key15(line), line);  // the first line of a key stands
    }
}

// The pointer leads into the map, so it holds only as long as the list object lives.
const std::string* TMinethPol::Find(std::string_view itemKeyText) const {
    const auto it = lines_.find(Key15(itemKeyText));
    return it == lines_.end() ? nullptr : &it->second;
}

std::string MinethListFileName() {
    return DataDirectory + "\\MINETH.POL";
}
std::string BrodalListFileName() {
    return DataDirectory + "\\BRODAL.POL";
}

std::vector<std::string> LoadItemList(const std::string& fileName) {
    const std::string host = HostPath(fileName);
    std::error_code ec;
    // The unnamed stream is closed at the end of the statement, before the file is opened for
    // reading. If the file cannot be created, the reading below fails too and the list comes back
    // empty.
    if (!std::filesystem::exists(host, ec)) std::ofstream(host, std::ios::binary);
    std::ifstream in(host, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // getline stops at the LF only; a CR left on the line would become part of a short line's
        // key or of the description.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Writes the new list beside the old one and then renames it over it, so a failed write leaves the
// old list in place. Every line gets CR LF, the last one also when the text does not end with a
// line break.
bool SaveItemList(const std::string& fileName, const std::string& text) {
    std::string bytes;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) bytes += line + "\r\n";
    const std::string host = HostPath(fileName);
    const std::string temporary = host + ".$$$";
    {
        // The stream lives in a block of its own so that the file is closed before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        // The flush brings a full disk or other write error to light while the old list still
        // stands.
        if (!out.flush()) {
            ShowErrorBox("Chyba zápisu souboru "_kam.str() + fileName);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, host, ec);
    if (ec) {
        ShowErrorBox("Chyba zápisu souboru "_kam.str() + fileName);
        return false;
    }
    return true;
}

std::string MinethFileName() {
    return "MINE" + MonthYearDigits() + ".TXT";
}
std::string BrodalFileName() {
    return "BRODAL" + MonthYearDigits();
}

// Runs in two passes: the documents are filtered and valued into a work file, then the sort
// delivers the records in order and neighbours of the same partner and item are added up. The
// callback runs during the second pass, so it may already have received groups when the sort
// reports an error and the result is false.
bool CollectSupplierMonth(const TMinethPol& list,
                          const std::function<void(const SupplierItemRecord&)>& merged,
                          const std::function<void(int, int)>& progress) {
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!DocumentFile || !DocumentFile->OK()) {
        CloseMonthDocumentFile();
        return false;
    }
    // The invoice list has to be the month's own before the loop, since the lines' VAT and
    // discounts are taken from its headers.
    UseInvoiceList(WorkingPeriod.MonthText);
    SupplierItemRecord rec{};
    TWorkFile work;
    work.Init(&rec, sizeof rec);
    const int count = DocumentFile->DocumentCount();
    for (int p = 1; p <= count; ++p) {
        if (!DocumentFile->GoToDocument(p)) continue;
        const DocumentRecord header = DocumentFile->Rec;
        const int characteristic = MovementCharacteristic(header.movementType);
        // A cash sale, or a sale whose invoice is not in the list, is valued with this default
        // header: no discount, and the working month as VAT period, which for May 2024 is 5 * 100
        // + 24 = 524.
        InvoiceHeaderRecord invoice{};
        invoice.vatKindOverride = 255;
        invoice.vatPeriod =
            static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
        if (characteristic == 4 && header.invoiceNumber > 0 && InvoiceList) {
            const int index = InvoiceList->IndexOfNumber(header.invoiceNumber);
            if (index >= 0) InvoiceList->ReadHeader(index, invoice);
        }
        // Reported before the filter below, so that the bar also moves over documents that do not
        // count.
        if (progress) progress(p, count);
        // Characteristic 4 is the sale that can carry an invoice, 5 the one valued without a
        // header. Receipts and other movements drop out here, as do documents without a partner.
        if ((characteristic != 4 && characteristic != 5) || header.firm <= 0) continue;
        const std::int32_t first = DocumentFile->HeaderRecordNo;
        if (first < 0 || first >= DocumentFile->RecordCount()) continue;
        DocumentFile->ForEachRecordOfDocument(first, [&](std::int32_t, const DocumentRecord& line) {
            // Returning true goes on to the document's next record, so a cancelled or unlisted
            // line does not end the walk.
            if ((line.flags & kDocCancelled) != 0) return true;
            const std::string key = ItemKeyText(line.item.View());
            if (list.Find(key) == nullptr) return true;
            // The one record serves all lines; clearing it keeps bytes of a longer earlier item
            // text from staying behind a shorter one.
            std::memset(static_cast<void*>(&rec), 0, sizeof rec);
            // The partner is the line's own, while the filter above looked at the header's; a line
            // can therefore still carry partner 0, which flush leaves out.
            rec.partner = line.firm;
            rec.item.Assign(key.substr(0, 15));
            rec.quantity = line.quantity;
            const double value =
                LineSaleValueWithoutVat(line, invoice.vatKindOverride, invoice.vatPeriod, nullptr);
            // The discount is taken off line by line, because invoices with different discounts
            // are merged into one group afterwards. 10 pieces at 20.00 with 10 % off give 180
            // here.
            rec.amount = ApplyInvoiceDiscount(LineVatRateCode(line, invoice.vatKindOverride),
                                              invoice, value);
            work.WriteRec(&rec);
            return true;
        });
    }
    // The sorted records go to `merged` only: the emptied work file is done with.
    SupplierItemRecord held{};
    // held is the group being added up, and holding tells whether there is one yet; without it the
    // first record would be compared with an empty group.
    bool holding = false;
    const auto flush = [&] {
        if (holding && held.partner != 0) merged(held);
    };
    std::int32_t records = work.FileSize();
    const std::int32_t rc = SortWorkFile<SupplierItemRecord>(
        work, records,
        [](const SupplierItemRecord& a, const SupplierItemRecord& b) {
            // The merge below compares only with the group before it, so the order must bring
            // equal partner and item pairs together. It is also the order of the output.
            if (a.partner != b.partner) return a.partner < b.partner;
            return a.item.View() < b.item.View();
        },
        [&](SupplierItemRecord& r) {
            // For partner 7, PIVO10 with 10 pieces and 180.00 followed by 14 pieces and 280.00
            // becomes 24 and 460.00; the first record of partner 8 then sends that group out and
            // starts the next.
            if (holding && held.partner == r.partner && held.item.View() == r.item.View()) {
                held.quantity = static_cast<long double>(held.quantity) + r.quantity;
                held.amount = static_cast<long double>(held.amount) + r.amount;
                return;
            }
            flush();
            held = r;
            holding = true;
        });
    // No record follows the last group to push it out, so it is sent here. With an empty work file
    // holding is false and nothing is sent.
    flush();
    work.Done();
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
    // The error is looked at only after the work file, invoice list and document file are closed,
    // so a failed sort leaves none of them open.
    if (rc != kSortOk) {
        ShowWorkFileSortError(rc);
        return false;
    }
    return true;
}

// The column widths 4, 30, 15, 30, 10, 12, 8, 30, 30, 5 and 6 add up to 180. Texts are converted
// to CP852 before they are cut and padded, since the columns count bytes of the written code page.
std::string MinethLine(const SupplierItemRecord& r, const TMinethPol& list) {
    PartnerRecord partner{};
    ReadPartner(r.partner, partner);
    const auto cp852 = [](std::string_view text) { return ConvertCP(text, InputCodePage, kCp852); };
    std::string description;
    if (const std::string* line = list.Find(r.item.View())) {
        std::string rest;
        // The first word is the item; what follows it on the list line is the description.
        Words(*line, 1, rest);
        description = cp852(rest);
    }
    std::string out = Right(std::to_string(r.partner), 4);
    // The customer is shown by further1 here, whereas the Brodal table takes the partner's name.
    out += Field(cp852(partner.further1.View()), 30);
    out += Field(r.item.View(), 15);
    out += Field(description, 30);
    out += Right(Fixed(r.quantity, 0), 10);
    out += Right(Fixed(r.amount, 2), 12);
    out += Field(partner.companyNumber.View(), 8);
    out += Field(cp852(partner.street.View()), 30);
    out += Field(cp852(partner.place.View()), 30);
    // A missing postcode gives five blanks instead of a zero.
    out += Right(partner.postcode > 0 ? std::to_string(partner.postcode) : std::string(), 5);
    out += IntToStrZero(WorkingPeriod.Month, 2) + IntToStrZero(WorkingPeriod.Year, 4);
    return out + "\r\n";
}

// The whole text is built in memory first, so an unusable month returns before the target is
// truncated. A month without listed sales writes an empty file.
bool WriteMinethFile(const std::string& path, const TMinethPol& list,
                     const std::function<void(int, int)>& progress) {
    std::string bytes;
    if (!CollectSupplierMonth(
            list, [&](const SupplierItemRecord& r) { bytes += MinethLine(r, list); }, progress))
        return false;
    std::ofstream out(HostOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
        ShowErrorBox("Chyba zápisu souboru "_kam.str() + path);
        return false;
    }
    return true;
}

namespace {

struct BrodalField {
    const char* name;
    char type;
    std::uint8_t length, decimals;
};
// The order here is the order of the columns in the table. Length counts the decimal point, so
// OBJEML with 5 and 3 holds up to 9.999. The names must match those given to SetField in
// WriteBrodalTable.
constexpr BrodalField kBrodalFields[] = {
    {"ROK", 'N', 4, 0},        {"MESIC", 'N', 2, 0},       {"DATUM", 'D', 8, 0},
    {"ICO", 'N', 8, 0},        {"POSLOUPNOST", 'C', 3, 0}, {"NAZEVODB", 'C', 30, 0},
    {"ULICESKL", 'C', 30, 0},  {"MISTOSKL", 'C', 30, 0},   {"NAZEVZB", 'C', 30, 0},
    {"TYPPIVA", 'C', 5, 0},    {"OBJEML", 'N', 5, 3},      {"MNOZSTVIJ", 'N', 10, 0},
    {"MNOZSTVIL", 'N', 10, 0}, {"MNOZSTVIHL", 'N', 8, 2},  {"TRADE", 'C', 3, 0},
};

// Fields are numbered from 1, and a number past the last one gives false, so a row added to the
// table above needs no change here.
bool BrodalFieldDef(int n, TDbfField& d) {
    if (n < 1 || n > static_cast<int>(std::size(kBrodalFields))) return false;
    const BrodalField& f = kBrodalFields[n - 1];
    DbfFieldDescriptor(d, f.name, f.type, f.length, f.decimals);
    return true;
}

}  // namespace

// Creates the table with the first merged record and appends one record per partner and item. An
// unusable month delivers no record and so leaves no table behind.
bool WriteBrodalTable(const std::string& path, const TMinethPol& list,
                      const std::function<void(int, int)>& progress) {
    const std::string firstWarehouse = WarehouseCount() > 0 ? WarehouseCodeAt(1) : std::string();
    std::unique_ptr<TStockCardFile> cards;
    // The cards only supply item names; without a warehouse or its card file for the month the
    // table is still written, with names from the list lines.
    if (!firstWarehouse.empty() &&
        StockCardFileExists(firstWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        cards = NewKeyedCardFileObject(firstWarehouse);
    TDbfFile table;
    bool opened = false, written = true;
    const auto cp852 = [](std::string_view text) { return ConvertCP(text, InputCodePage, kCp852); };
    const std::string year = IntToStrZero(WorkingPeriod.Year, 4);
    const std::string month = IntToStrZero(WorkingPeriod.Month, 2);
    // The sales are month totals, so every record bears the month's last day, such as 31.05.2024.
    const std::string lastDay =
        IntToStrZero(DaysInMonth(static_cast<std::uint16_t>(WorkingPeriod.Month),
                                 static_cast<std::uint16_t>(WorkingPeriod.Year)),
                     2) +
        "." + month + "." + year;
    const bool usable = CollectSupplierMonth(
        list,
        [&](const SupplierItemRecord& r) {
            if (!opened) {
                opened = true;
                written = table.Init('W', BrodalFieldDef, path);
            }
            // After a failed creation or append the remaining groups are passed over and the
            // function returns false.
            if (!written) return;
            PartnerRecord partner{};
            ReadPartner(r.partner, partner);
            std::string name;
            if (cards) {
                cards->ReadCard(ItemKeyFromText(r.item.View()));
                if (cards->Found) name = cp852(StripChar('R', ' ', cards->Card.name.View()));
            }
            std::string type;
            long double volume = 0;
            // The line "PIVO10         10 0.5 Pivo světlé" gives type 10, volume 0.5 and a name
            // that takes precedence over the card's. With only two words the volume stays 0, and
            // so do the amounts computed from it.
            if (const std::string* line = list.Find(r.item.View())) {
                std::string rest;
                const std::vector<std::string> words = Words(*line, 3, rest);
                if (words.size() > 1) type = words[1].substr(0, 10);
                if (words.size() > 2) volume = StrToReal(words[2]);
                // The Brodal list is stored in the screen's code page, CP1250, unlike the Mineth
                // list, hence the fixed source page here.
                if (!rest.empty()) name = ConvertCP(rest, kCp1250, kCp852).substr(0, 30);
            }
            const long double quantity = r.quantity;
            table.BlankRecord();
            table.SetField("ROK", year);
            table.SetField("MESIC", std::to_string(WorkingPeriod.Month));
            table.SetField("DATUM", lastDay);
            table.SetField("ICO", StripChar('B', ' ', partner.companyNumber.View()));
            table.SetField("POSLOUPNOST", "001");
            table.SetField("NAZEVODB", cp852(partner.name.View()));
            table.SetField("ULICESKL", cp852(partner.street.View()));
            table.SetField("MISTOSKL", cp852(partner.place.View()));
            table.SetField("NAZEVZB", name);
            table.SetField("TYPPIVA", type);
            table.SetField("OBJEML", Fixed(volume, 3));
            table.SetField("MNOZSTVIJ", Fixed(quantity, 0));
            // 24 pieces of volume 0.5 give 12 here and 0.12 in the next field. That one is
            // computed from the unrounded product, so the rounding to a whole number does not
            // carry over.
            table.SetField("MNOZSTVIL", Fixed(RoundMoney(quantity * volume), 0));
            table.SetField("MNOZSTVIHL", Fixed(RoundMoney(quantity * volume / 100), 2));
            table.SetField("TRADE", "ON");
            if (!table.AppendRecord()) written = false;
        },
        progress);
    if (usable && !opened) {
        // A month without sales of the listed items still gets its (empty) table.
        written = table.Init('W', BrodalFieldDef, path);
        opened = true;
    }
    // Done belongs to a table on which Init was called; in an unusable month there is none.
    if (opened) table.Done();
    return usable && written;
}

// ---------------------------------------------------------------- the window

TProMinethDialog::TProMinethDialog(bool brodal, QWidget* owner)
    : TDialogSet(owner, 0), brodal_(brodal) {
    setObjectName(brodal ? QStringLiteral("TProBrodalDialog") : QStringLiteral("TProMinethDialog"));
    SetCaption("Informace pro Mineth"_kam);
    SetHelpContext(brodal ? 658 : 657);
    resize(520, 380);
    auto* label = new QLabel(ScreenToQString("Požadované položky:"_win), this);
    label->setGeometry(12, 10, 300, 18);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(12, 30, 380, 290);
    // The list can be edited only after the items button has enabled it; Done locks it again.
    Memo->setEnabled(false);
    const std::vector<std::string> lines =
        LoadItemList(brodal ? BrodalListFileName() : MinethListFileName());
    std::string text;
    // The Mineth list is converted from the file's code page, the Brodal list is shown as stored.
    // SaveList does the reverse, and the two have to be changed together.
    for (const std::string& line : lines) text += (brodal ? line : FileToScreen(line)) + "\n";
    Memo->setPlainText(ScreenToQString(text));
    const auto button = [this](const char* object, std::string_view caption, int top) {
        auto* b = new QPushButton(ScreenToQString(caption), this);
        b->setObjectName(QString::fromLatin1(object));
        b->setGeometry(404, top, 104, 28);
        return b;
    };
    Polozky = button("Polozky", "P&oložky"_win, 30);
    Prohli = button("Prohli", "P&rohlížení"_win, 66);
    OKButton->setText(ScreenToQString("&Soubor"_win));
    CancelButton->setText(ScreenToQString("&Konec"_win));
    // The file button writes the file and the window stays.
    OKButton->disconnect();
    connect(Polozky, &QPushButton::clicked, this, [this] { HandleCommand(100, 0); });
    connect(OKButton, &QPushButton::clicked, this, [this] { HandleCommand(101, 0); });
    connect(Prohli, &QPushButton::clicked, this, [this] { HandleCommand(102, 0); });
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setGeometry(12, 326, 380, 18);
    Bar->hide();
    EnsureBuilt();
}

// Commands 100, 101 and 102 come from the three buttons connected in the constructor; false leaves
// a command unhandled.
bool TProMinethDialog::HandleCommand(int command, std::intptr_t) {
    switch (command) {
        case 100:
            Memo->setEnabled(true);
            Memo->setFocus();
            return true;
        case 101:
            // The list must be saved first: GenerSoubor reads it from disk, so edits in the memo
            // would otherwise be missing from the file.
            SaveList();
            GenerSoubor();
            Done();
            return true;
        case 102:
            if (brodal_)
                WarnOkCancel("Použijte Excel"_kam);  // the answer changes nothing
            else
                ProhlidniSoubor();
            Done();
            return true;
        default:
            return false;
    }
}

void TProMinethDialog::Done() {
    // The focus is moved before the memo is disabled, because a disabled widget cannot keep it.
    OKButton->setFocus();
    Memo->setEnabled(false);
}

void TProMinethDialog::SaveList() {
    const std::string screen = QStringToScreen(Memo->toPlainText());
    if (brodal_)
        SaveItemList(BrodalListFileName(), screen);
    else
        SaveItemList(MinethListFileName(), ScreenToFile(screen));
}

void TProMinethDialog::EndProcs() {
    // Edits to the Mineth list are stored here too; the Brodal list is stored by command 101
    // alone.
    if (!brodal_) SaveList();
}

void TProMinethDialog::GenerSoubor() {
    Bar->show();
    const TMinethPol list(LoadItemList(brodal_ ? BrodalListFileName() : MinethListFileName()));
    const std::string path =
        ChooseFileLocation(brodal_ ? BrodalFileName() + ".DBF" : MinethFileName());
    // An empty path means that no location was chosen; nothing is written and only the bar is
    // hidden again.
    if (!path.empty()) {
        const auto progress = [this](int position, int maximum) {
            Bar->setMaximum(maximum);
            Bar->setValue(position);
        };
        if (brodal_)
            WriteBrodalTable(path, list, progress);
        else
            WriteMinethFile(path, list, progress);
    }
    Bar->hide();
}

// Shows a file written earlier and does not create one, so the user has to choose the location
// where it was put.
void TProMinethDialog::ProhlidniSoubor() {
    const std::string path = ChooseFileLocation(MinethFileName());
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(HostOf(path), ec)) {
        ShowErrorBox("Nenalezen soubor "_kam.str() + path);
        return;
    }
    // 180 is the width of a Mineth line without its CR LF.
    ShowTextPreview(path, 180, "Informace pro Mineth"_kam.str());
}

void MinethReport() {
    auto* dialog = new TProMinethDialog(false);
    ExecuteDialog(dialog);
}

void BrodalDialog() {
    auto* dialog = new TProMinethDialog(true);
    ExecuteDialog(dialog);
}

}  // namespace kavlen
