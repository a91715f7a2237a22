/*
 * Keeps a list of item-code ranges in the program's ini file and turns it into an Excel workbook
 * on request. RunPriceListToExcel loads the list, runs the window over it and saves it after the
 * window closes. An edited entry leaves the list through TakeOut and returns through TakeIn, with
 * Reserved remembering its place in between. The export button passes copies of the entries to
 * WritePriceListWorkbook, which walks the stock cards of each range, looks up their prices and
 * writes the cells through Workbook. Titles and card texts stay in the file's code page until they
 * are written to a cell.
 */
#include "windows/partners/prices/price_list_excel.h"

#include <xlsxwriter.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <tuple>

#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/save_file_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

constexpr const char* kSection = "CenikExcel";
constexpr std::uint32_t kFill = 0x78D7FA;  // RGB(120, 215, 250)

// Counts bytes, so it is applied to text still in the file's code page; a cut made after the
// conversion to UTF-8 could split a letter.
std::string Head(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, std::min(n, text.size())));
}
// libxlsxwriter expects UTF-8, so stored text passes through here on its way to a cell, losing its
// padding spaces first.
std::string Utf8(std::string_view fileText) {
    return CodePageToUtf8(0, StripChar('R', ' ', fileText));
}

// One cell look; the workbook's formats are made once per look.
struct Look {
    bool arial14 = false, bold = false, underline = false, fill = false, numeric = false;
    bool top = false, bottom = false, left = false, right = false;
    std::uint8_t align = LXW_ALIGN_NONE;
    // Must list every field of Look: two looks that differ only in a field left out here would
    // count as equal and share one format.
    auto Key() const {
        return std::tuple(arial14, bold, underline, fill, numeric, top, bottom, left, right, align);
    }
    bool operator<(const Look& o) const { return Key() < o.Key(); }
};

// Owns the libxlsxwriter workbook. The formats belong to that workbook and are freed with it, so
// the pointers in formats_ must not be used after Close.
class Workbook {
public:
    explicit Workbook(const std::string& path) : book_(workbook_new(path.c_str())) {}
    ~Workbook() {
        if (book_) workbook_close(book_);  // only after a failure: the file is thrown away
    }
    bool Ok() const { return book_ != nullptr; }
    lxw_worksheet* Sheet(const std::string& name) {
        return workbook_add_worksheet(book_, name.c_str());
    }
    // Cells keep a pointer to their format, so a format is set up completely before it is stored
    // and is not changed afterwards; a later change would also alter the cells already written
    // with it.
    lxw_format* Format(const Look& look) {
        auto at = formats_.find(look);
        if (at != formats_.end()) return at->second;
        lxw_format* f = workbook_add_format(book_);
        if (look.arial14) {
            format_set_font_name(f, "Arial");
            format_set_font_size(f, 14);
        }
        if (look.bold) format_set_bold(f);
        if (look.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (look.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kFill);
        }
        // Number formats are stored in the file with a comma for thousands and a point for
        // decimals; Excel shows them with the separators of the user's own settings.
        if (look.numeric) format_set_num_format(f, "#,##0.00");
        if (look.top) format_set_top(f, LXW_BORDER_THICK);
        if (look.bottom) format_set_bottom(f, LXW_BORDER_THICK);
        if (look.left) format_set_left(f, LXW_BORDER_THICK);
        if (look.right) format_set_right(f, LXW_BORDER_THICK);
        if (look.align != LXW_ALIGN_NONE) format_set_align(f, look.align);
        formats_.emplace(look, f);
        return f;
    }
    bool Close() {
        const lxw_error result = workbook_close(book_);
        // workbook_close has freed the workbook even if it reports an error, so the pointer is
        // cleared to keep the destructor from closing it a second time.
        book_ = nullptr;
        return result == LXW_NO_ERROR;
    }

private:
    lxw_workbook* book_;
    std::map<Look, lxw_format*> formats_;
};

// The thick frame of a range's outer edges ("BorderAround").
void Frame(Look& look, int row, int col, int firstRow, int lastRow, int firstCol, int lastCol) {
    // Each cell carries just its own part of the frame. In a heading of one row and columns 0 to
    // 3, every cell gets top and bottom, column 0 also left and column 3 also right.
    look.top = row == firstRow;
    look.bottom = row == lastRow;
    look.left = col == firstCol;
    look.right = col == lastCol;
}

// Column 1, the item name, falls to the default and keeps the library's own alignment, so its
// cells need no format at all.
std::uint8_t ColumnAlign(int col) {
    switch (col) {
        case 0:
            return LXW_ALIGN_LEFT;
        case 2:
            return LXW_ALIGN_CENTER;
        case 3:
            return LXW_ALIGN_RIGHT;
        default:
            return LXW_ALIGN_NONE;
    }
}

// The warehouse whose cards go to the workbook: 00/000 when the list has it.
std::string ExportWarehouse() {
    return FindWarehouse("00/000") > 0 ? std::string("00/000") : CurrentWarehouse;
}

}  // namespace

// ---------------------------------------------------------------- the workbook

bool WritePriceListWorkbook(const std::vector<PriceListWorkbookEntry>& entries,
                            const std::string& hostPath) {
    // Chosen once, so that the check for the card file, the prices and the walk over the cards all
    // use the same warehouse.
    const std::string warehouse = ExportWarehouse();
    // Checked before the temporary file is created and the price list opened, so this early return
    // has nothing to undo.
    if (!StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) {
        ShowErrorBox(std::string("Karty skladu "_kam) + warehouse +
                     std::string(" nejsou založeny"_kam));
        return false;
    }
    TPriceList prices;
    prices.Init(warehouse);
    // The workbook is written beside the chosen name and put in its place whole.
    const std::string temporary = hostPath + ".tmp";
    bool written = false;
    {
        // The inner block ends the workbook's life before the rename or removal below, since
        // Windows does not let an open file be moved or deleted in the usual case.
        Workbook book(temporary);
        if (book.Ok()) {
            // Sheets appear in the order they are added, so the contents sheet comes first. The
            // others are named 1, 2 and so on, matching the entry numbers listed in the contents.
            lxw_worksheet* contents = book.Sheet("Obsah");
            std::vector<lxw_worksheet*> sheets;
            for (std::size_t j = 0; j < entries.size(); ++j)
                sheets.push_back(book.Sheet(std::to_string(j + 1)));
            const int n = static_cast<int>(entries.size());
            worksheet_set_column(contents, 0, 0, 100, nullptr);
            // Rows count from 0: row 5 is the heading and row 6 belongs to entries[0]. With three
            // entries the loop ends at row 8, which is entries[2]; with none it writes the heading
            // alone, framed on all sides.
            for (int row = 5; row <= n + 5; ++row) {
                Look look;
                look.arial14 = look.fill = true;
                look.bold = look.underline = row == 5;
                Frame(look, row, 0, 5, n + 5, 0, 0);
                // The heading must be tested first, because row - 6 would be negative for row 5
                // and wrap to a huge index.
                const std::string text =
                    row == 5 ? std::string("Obsah listů")
                             : PadLeft(2, std::to_string(
                                              entries[static_cast<std::size_t>(row - 6)].number)) +
                                   " - " + Utf8(entries[static_cast<std::size_t>(row - 6)].title);
                worksheet_write_string(contents, static_cast<lxw_row_t>(row), 0, text.c_str(),
                                       book.Format(look));
            }
            // These literals have no _kam suffix and go to the library as they are, without the
            // conversion that titles and card names need.
            const char* heads[] = {"Kód položky", "Název položky", "Měrná jednotka", "Cena/jedn."};
            for (std::size_t j = 0; j < entries.size(); ++j) {
                lxw_worksheet* sheet = sheets[j];
                const double widths[] = {12, 30, 15, 15};
                for (int c = 0; c < 4; ++c)
                    worksheet_set_column(sheet, static_cast<lxw_col_t>(c),
                                         static_cast<lxw_col_t>(c), widths[c], nullptr);
                for (int c = 0; c < 4; ++c) {
                    Look look;
                    look.bold = look.fill = true;
                    look.align = ColumnAlign(c);
                    Frame(look, 0, c, 0, 0, 0, 3);
                    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), heads[c],
                                           book.Format(look));
                }
                const PriceListWorkbookEntry& entry = entries[j];
                lxw_row_t row = 1;
                // The walk starts at the first code of the range, and the callback answers false
                // once a code lies outside it. Codes are compared as text, character by character,
                // so "9" comes after "10".
                WalkWorkingStockCards(warehouse, entry.first, [&](const StockCardRecord& card) {
                    const std::string code = ItemKeyText(card.item.View());
                    if (code < entry.first || code > entry.last) return false;
                    // Puts the item's prices into prices.Record, from which the fourth cell takes
                    // price A, so it must run before that cell is written.
                    prices.ReadItem(code);
                    const std::string cells[] = {
                        StripChar('R', ' ', Head(code, 8)), Utf8(card.name.View()),
                        Utf8(StripChar('B', ' ', UnitOfMeasureName(card.unit)))};
                    for (int c = 0; c < 3; ++c) {
                        Look look;
                        look.align = ColumnAlign(c);
                        worksheet_write_string(
                            sheet, row, static_cast<lxw_col_t>(c), cells[c].c_str(),
                            look.align == LXW_ALIGN_NONE ? nullptr : book.Format(look));
                    }
                    Look number;
                    number.numeric = true;
                    number.align = LXW_ALIGN_RIGHT;
                    // Written as a number, not as text, so that Excel can calculate with the
                    // column.
                    worksheet_write_number(sheet, row, 3, prices.Record.prices[0].ToDouble(),
                                           book.Format(number));
                    ++row;
                    return true;
                });
                for (int c : {0, 2, 3}) {  // the row after the last keeps the columns' alignment
                    Look look;
                    look.align = ColumnAlign(c);
                    // Column 1 is left out because it has no format, and worksheet_write_blank
                    // ignores a blank cell without one. After three cards this is row 4; for a
                    // range without cards it is row 1, just under the heading.
                    worksheet_write_blank(sheet, row, static_cast<lxw_col_t>(c), book.Format(look));
                }
            }
            written = book.Close();
        }
    }
    // Reached whether or not the workbook could be created or closed, since nothing returns
    // between Init and here.
    prices.Done();
    std::error_code error;
    // The rename replaces an existing file of that name, so an older workbook stays untouched
    // until the new one is complete.
    if (written) std::filesystem::rename(temporary, hostPath, error);
    if (!written || error) {
        written = false;
        // Passing the error code keeps a failed removal from throwing, for example when the
        // temporary file was never created.
        std::filesystem::remove(temporary, error);
        ShowErrorBox("Chyba pri ukladani dat!"_kam);
    }
    return written;
}

// ---------------------------------------------------------------- TCenik

TCenik::TCenik() : TAccessCollection(10, 10) {}
// The entries are freed here because, by the time the base destructor runs, a virtual call no
// longer reaches this class's FreeItem.
TCenik::~TCenik() {
    FreeAll();
}

// The collection holds untyped pointers, so the cast is needed to run the destructors of the
// entry's strings.
void TCenik::FreeItem(Item item) {
    delete static_cast<PriceListWorkbookEntry*>(item);
}

// Shows the first 8 characters of each code to keep the columns under the heading set in
// RunPriceListToExcel; the full 15 are seen in the edit dialog.
void TCenik::GetText(std::int32_t index, std::string& line) {
    const PriceListWorkbookEntry& e = Entry(index);
    line = "  " + std::to_string(index + 1) + "    " + PadRight(8, Head(e.first, 8)) + "         " +
           PadRight(8, Head(e.last, 8)) + "      " + e.title;
}

void TCenik::SetNew(void* record) {
    auto& r = *static_cast<WorkbookEntryEditRecord*>(record);
    r = WorkbookEntryEditRecord{};
    r.first.Assign("000000000000000");
    r.last.Assign("000000000000000");
}

void TCenik::GetRecord(std::int32_t index, void* record) {
    auto& r = *static_cast<WorkbookEntryEditRecord*>(record);
    const PriceListWorkbookEntry& e = Entry(index);
    r = WorkbookEntryEditRecord{};
    r.first.Assign(e.first);
    r.last.Assign(e.last);
    r.title.Assign(e.title);
}

void TCenik::TakeOut(std::int32_t index, void* record) {
    // The record is filled while the entry is still in the list, before the base class takes it
    // out.
    GetRecord(index, record);
    // Stored as the index plus one, so that zero can mean that no place is reserved.
    Reserved = index + 1;  // an entry taken out for editing goes back to its place
    TAccessCollection::TakeOut(index, record);
    Renumber();
}

void TCenik::TakeIn(void* record) {
    const auto& r = *static_cast<const WorkbookEntryEditRecord*>(record);
    // A new entry comes last; an edited one (or one whose delete was refused)
    // goes back to the place it was taken from.
    const std::int32_t at =
        !IsNew && Reserved > 0 && Reserved <= Count() + 1 ? Reserved - 1 : Count();
    // Taking the second of three entries out leaves Count at 2 and Reserved at 2, so it returns to
    // index 1. The limit of Count() + 1 keeps a stale Reserved from inserting past the end.
    AtInsert(at,
             new PriceListWorkbookEntry{at + 1, std::string(r.first.View()),
                                        std::string(r.last.View()), std::string(r.title.View())});
    // Cleared once used, so that a later entry is not put into the same place.
    Reserved = 0;
    // Entries behind the insertion have moved down by one, so their numbers must be set again.
    Renumber();
    Current = at;
    ClearCache();
}

void TCenik::Renumber() {
    for (std::int32_t i = 0; i < Count(); ++i) ItemAt<PriceListWorkbookEntry>(i)->number = i + 1;
}

void TCenik::Load() {
    // Empties the list first, so that loading again does not double the entries.
    FreeAll();
    int number = 0;
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileName(), kSection)) {
        std::string rest = value;
        // Just the first two commas separate fields: "100,200,Bolts, nuts" gives 100, 200 and the
        // title "Bolts, nuts". A value without a comma becomes the first code, with the last code
        // and the title empty.
        const std::size_t a = rest.find(',');
        const std::string first = rest.substr(0, a);
        rest = a == std::string::npos ? std::string() : rest.substr(a + 1);
        const std::size_t b = rest.find(',');
        const std::string last = rest.substr(0, b);
        const std::string title = b == std::string::npos ? std::string() : rest.substr(b + 1);
        // The key's name is ignored and the number comes from the order of reading. The texts are
        // cut to 15, 15 and 60, the lengths that WorkbookEntryEditRecord can hold.
        AtInsert(Count(), new PriceListWorkbookEntry{++number, Head(first, 15), Head(last, 15),
                                                     Head(title, 60)});
    }
    ClearCache();
}

void TCenik::Save() const {
    const std::string file = ProgramIniFileName();
    // The old keys go first; otherwise, after three entries shrink to two, Sesit3 would stay in
    // the file and come back on the next Load.
    for (const auto& [key, value] : ReadIniEntries(file, kSection))
        DeleteIniKey(file, kSection, key);
    for (std::int32_t i = 0; i < Count(); ++i) {
        const PriceListWorkbookEntry& e = Entry(i);
        WriteIniString(file, kSection, "Sesit" + std::to_string(e.number),
                       e.first + "," + e.last + "," + e.title);
    }
}

std::vector<PriceListWorkbookEntry> TCenik::Entries() const {
    std::vector<PriceListWorkbookEntry> entries;
    for (std::int32_t i = 0; i < Count(); ++i) entries.push_back(Entry(i));
    return entries;
}

// ---------------------------------------------------------------- windows

namespace {

QLabel* Label(QWidget* parent, std::string_view storedText, int top) {
    return codelist_dialog::Label(parent, FileToScreen(storedText), top);
}

TInpStr* Field(QWidget* parent, int chars, int top, QLabel* label) {
    return codelist_dialog::Field(parent, ioString, chars, 140, top, label);
}

}  // namespace

TCeniExEdi::TCeniExEdi(QWidget* owner, int number)
    : TEditDialog(owner, sizeof(WorkbookEntryEditRecord)) {
    SetCaption(std::string("Parametry pro sešit č. "_kam) + std::to_string(number));
    resize(620, 160);
    // The three fields follow the order and lengths of the members of WorkbookEntryEditRecord, the
    // buffer this dialog was sized for; a change to one needs the same change in the other.
    Prvni = Field(this, 15, 12, Label(this, "počáteční kód:"_kam, 12));
    Posledni = Field(this, 15, 40, Label(this, "koncový kód:"_kam, 40));
    Nazev = Field(this, 60, 68, Label(this, "název sešitu:"_kam, 68));
    auto* hint = new QLabel(
        ScreenToQString(FileToScreen(
            "Zadejte počáteční a koncový kód skladové položky. Pravostranné nuly není třeba zadávat."_kam)),
        this);
    hint->setGeometry(12, 100, 600, 16);
    EnsureBuilt();
}

TSesityCeniExLBD::TSesityCeniExLBD(QWidget* owner) : TListBoxDialog(owner) {}

void TSesityCeniExLBD::SetupControls() {
    const QRect place = Nabidka->geometry();
    // Lines the button up with Nabidka on the left and leaves a gap of 6 pixels above Konec, which
    // assumes the new button is as high as Nabidka.
    Prevod = AddButton("&Převod"_kam, place.x(), Konec->y() - place.height() - 6);
    Prevod->setObjectName(QStringLiteral("Prevod"));
    connect(Prevod, &QPushButton::clicked, this, [this] { PrevodBtnClick(); });
}

void TSesityCeniExLBD::PrevodBtnClick() {
    auto* list = dynamic_cast<TCenik*>(GetCollection());
    if (!list) return;
    const std::optional<std::string> path =
        AskSaveFileName("Uložit ceník pro Excel"_kam, "Sešit Excel (*.xlsx)"_kam, "cenik.xlsx");
    // No path means the user gave up the choice of a file, and nothing is written.
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Exports the entries as they stand in the window, including edits not yet saved to the ini
    // file. The result is not needed, because a failure has already shown its message.
    WritePriceListWorkbook(list->Entries(), *path);
    QApplication::restoreOverrideCursor();
}

void RunPriceListToExcel() {
    auto* list = new TCenik();
    list->Load();
    auto* window = new TSesityCeniExLBD(MainWindowWidget);
    window->setObjectName(QStringLiteral("TSesityCeniExLBD"));
    window->setWindowTitle(ScreenToQString(FileToScreen("Export ceníku do souboru pro EXCEL"_kam)));
    window->SetCollection(list);
    // This function keeps ownership of the list, which must outlive the window because it is saved
    // and deleted after the window closes.
    window->KeepCollection();
    window->SetHeading(FileToScreen("sešit   počáteční kód    koncový kód   název sešitu"_kam));
    window->DialogFactory = [list](TAccessCollection&) {
        // Editing the second of three entries shows 2, since TakeOut has stored that place in
        // Reserved; adding to three entries shows 4.
        const int number = !list->IsNew && list->Reserved > 0 ? list->Reserved : list->Count() + 1;
        return WrapDialog(new TCeniExEdi(MainWindowWidget, number));
    };
    window->FinishCreation();
    ExecuteDialog(window);
    // Saves the list whether or not a workbook was exported, and must come before the delete.
    list->Save();
    delete list;
}

}  // namespace kavlen
