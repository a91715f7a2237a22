/*
 * Turns the cards of the open card file into movement records at the end of a month's document
 * file. The command fills a dialog record with the current firm and period, converts the answer
 * into a request, has it checked, and passes the resulting target path to the append. The check
 * must come first, because it pads month and year, builds the path and decides whether the target
 * is the program's own period. That last answer steers the rest: it brings the question for a
 * movement type, the closing and reopening of the shared document file, and the skipping of cards
 * without a balance.
 */
#include "windows/stock/cards/opening_balance_transfer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/files/file_making.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "base/text/text_routines.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

std::string OpeningBalanceMovementType = "01";

namespace {

// The ordinal is cast to eight bits in MakeRecord, so a document must not grow beyond 255 records.
constexpr int kRecordsPerDocument = 254;
constexpr std::uint32_t kRecLen = sizeof(DocumentRecord);

// The accepted text becomes part of a path, so the exact length and the plain ASCII set also keep
// out dots and separators. Lower-case letters fail.
bool IsCode(const std::string& text, std::size_t length, bool letters) {
    if (text.size() != length) return false;
    return std::all_of(text.begin(), text.end(), [letters](char c) {
        return (c >= '0' && c <= '9') || (letters && c >= 'A' && c <= 'Z');
    });
}

// Spaces go first, then zeros are put in front: "4" and " 4" give "04", an empty text gives "00".
// Longer text is returned uncut, so that IsCode refuses it.
std::string TwoDigits(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    while (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

// The resolved folder lies inside the drive's folder.
bool InsideDrive(char drive, const std::string& programPath) {
    const auto root = DriveFolder(drive);
    if (!root) return false;
    std::error_code ec;
    // weakly_canonical resolves links and ".." in the part of the path that exists and accepts a
    // missing tail, so a target still to be created can be tested too.
    const auto base = std::filesystem::weakly_canonical(*root, ec);
    const auto path = std::filesystem::weakly_canonical(HostPath(programPath), ec);
    if (ec) return false;
    // The comparison goes component by component; a plain text prefix would take "/disk/ab" to lie
    // inside "/disk/a".
    auto b = base.begin();
    auto p = path.begin();
    for (; b != base.end(); ++b, ++p)
        if (p == path.end() || *b != *p) return false;
    return true;
}

// Builds a record that is complete except for its link: documentLink is left at -1, the end of a
// chain, and the caller overwrites it where another record follows in the same document.
DocumentRecord MakeRecord(const StockCardRecord& card, const OpeningBalanceRequest& r,
                          std::int32_t number, int ordinal, std::int16_t dayMonth,
                          int workingKeyType) {
    // Value initialisation matters: fields not assigned below, such as salePrice for type "01",
    // are written to the file as zero.
    DocumentRecord d{};
    d.flags = kDocMovement;
    d.ordinal = static_cast<std::uint8_t>(ordinal);
    std::string code = r.warehouse;
    // The two parts become one number: "12/345" gives 12 * 1000 + 345 = 12345. The slash is
    // skipped by taking the first two and the last three characters.
    d.warehouse = TextToLong(code.substr(0, 2)) * 1000 + TextToLong(code.substr(code.size() - 3));
    d.number = number;
    d.movementType = static_cast<std::uint8_t>(TextToLong(r.movementType));
    d.dayMonth = dayMonth;
    d.cardLink = -1;
    // The key bytes depend on the coding. With a different target coding the key is decoded to
    // text by the working type and encoded again by the requested one; otherwise it is copied as
    // it is.
    if (r.keyType != workingKeyType)
        d.item = TextToItemKey(ItemKeyToText(card.item.View(), workingKeyType), r.keyType);
    else
        d.item = card.item;
    d.name = card.name;
    d.unit = card.unit;
    d.vatRateCode = card.vatCode;
    d.weight = static_cast<std::uint16_t>(card.weight);
    d.unitPrice = card.averagePrice;
    if (r.movementType != "01") d.salePrice = card.averagePrice;
    // The unit price above is kept in both cases; zeroing affects quantity and amount alone. Taken
    // over, a balance of 3 at 2.5 gives the amount 7.5.
    if (r.takeOver) {
        const double quantity = card.balanceQuantity.ToDouble();
        d.quantity = quantity;
        d.amount = RoundMoney(static_cast<long double>(quantity) * card.averagePrice.ToDouble());
    } else {
        d.quantity = 0.0;
        d.amount = 0.0;
    }
    // The group fills the digits above the lowest six: group 7 gives 7000000.
    d.plotOrCategory = static_cast<std::int32_t>(card.materialGroup) * 1000000;
    d.documentLink = -1;
    return d;
}

}  // namespace

// Works on the caller's request in place: month and year are already padded when a later test
// refuses. A target may also have been filled in by then, so it counts only when the result is
// true.
bool CheckOpeningBalanceRequest(OpeningBalanceRequest& r, std::string& target, bool& ownPeriod,
                                std::string& message) {
    message.clear();
    ownPeriod = false;
    r.month = TwoDigits(r.month);
    r.year = TwoDigits(r.year);
    // Upper-cased for the checks and the path, while r.drive keeps its case; the append therefore
    // folds it again.
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(r.drive)));
    if (!IsCode(r.firm, 3, true)) {
        message = "Podnik musí mít tři znaky 0-9 nebo A-Z"_kam;
        return false;
    }
    // The length and digit tests stand first, so TextToLong sees two digits. They let "00" and
    // "13" through, which the range test then refuses; a year "00" is accepted.
    if (!IsCode(r.month, 2, false) || !IsCode(r.year, 2, false) || TextToLong(r.month) < 1 ||
        TextToLong(r.month) > 12) {
        message = "Měsíc a rok musí být dvoumístná čísla"_kam;
        return false;
    }
    if (drive < 'A' || drive > 'Z' || !DriveFolder(drive)) {
        message = "Disk "_kam.str() + std::string(1, drive) + ": není k dispozici"_kam.str();
        return false;
    }
    // Checked on a copy, so the request's warehouse changes only when its form is accepted.
    std::string warehouse = r.warehouse;
    if (!CheckWarehouseText(warehouse, 6)) {
        message = "Špatný tvar označení skladu,\rkód musí být číselný ve tvaru XX/XXX"_kam;
        return false;
    }
    r.warehouse = warehouse;
    const std::string d(1, drive);
    // Drives A: and B: have no firm folder: the file lies in the root, and ownPeriod stays false
    // for them.
    if (drive > 'B') {
        const std::string firmDir = d + ":\\ZIROZ98\\" + r.firm + "\\KV" + r.firm;
        if (!InsideDrive(drive, firmDir) || !FileOrFolderExists(firmDir)) {
            message = "Podnik "_kam.str() + r.firm + " neexistuje !!!"_kam.str();
            return false;
        }
        // Compared after the padding, so a typed "4" matches a working month "04".
        ownPeriod = r.firm == SiteCode && r.warehouse == CardWarehouse &&
                    r.month == WorkingPeriod.MonthText && r.year == WorkingPeriod.YearText2;
        target = firmDir + "\\DATA.R" + r.year + "\\KVD010.M" + r.month;
    } else {
        target = d + ":\\KVD010.M" + r.month;
    }
    // The firm folder passed above, but the year folder or the file itself may be a link leading
    // elsewhere, so the full path is resolved again.
    if (!InsideDrive(drive, target)) {
        message = "Podnik "_kam.str() + r.firm + " neexistuje !!!"_kam.str();
        return false;
    }
    return true;
}

bool CheckOwnPeriodMovementType(std::string& type, std::string& message) {
    if (type.size() != 2) type = "01";
    // Reached also by text of a wrong length, which the line above has turned into "01". A
    // two-character type such as "05" passes unchanged.
    if (type == "01") {
        message = "Převod sám na sebe je nesmysl!!!"_kam;
        return false;
    }
    return true;
}

// Works in two phases: the target is opened, measured and scanned, and all new records are built
// in memory; then they are written with a single call at the old end. Existing records are never
// rewritten, and an error in the scan leaves the file without additions.
int AppendOpeningBalanceDocuments(TStockCardFile& cards, const OpeningBalanceRequest& r,
                                  const std::string& target, bool ownPeriod, std::string& message) {
    const bool floppy = std::toupper(static_cast<unsigned char>(r.drive)) <= 'B';
    FileVar file;
    AssignFile(file, target);
    // FileMode is program-wide state, so the previous value is put back on both ways out, the
    // early return and the normal path.
    const int savedMode = FileMode;
    FileMode = kOpenReadWrite | kShareDenyWrite;
    // For A: and B: the open is skipped and the result preset to "not found", which leads straight
    // to MakeFile below.
    int result = floppy ? kErrorFileNotFound : ResetFile(file, kRecLen);
    if (result == kErrorSharingViolation) {
        FileMode = savedMode;
        message = "Soubor dokladů "_kam.str() + target + " je otevřen jinou stanicí"_kam.str();
        return -1;
    }
    // Only a missing file is made anew: one that exists but will not open
    // keeps its documents.
    if (result == kErrorFileNotFound || result == kErrorPathNotFound)
        result = MakeFile(file, kRecLen);
    FileMode = savedMode;
    if (result != 0) {
        message = target + ":\r" + ErrorNumberText(result);
        return -1;
    }
    // The old record count serves three times: as the limit of the scan, as the place of the
    // append and as the base of the links.
    std::int64_t count = 0;
    RecordCount(file, &count);
    std::error_code ec;
    // A partial record at the end would shift everything appended: 150 bytes with records of 146
    // leave 4 over and are refused. A file just made has size 0 and passes. The error code is
    // tested last because the call on the left sets it.
    if (std::filesystem::file_size(HostPath(target), ec) % kRecLen != 0 || ec) {
        CloseFile(file);
        message = "Soubor dokladů "_kam.str() + target + " je poškozen"_kam.str();
        return -1;
    }
    // The highest live document number.
    std::int32_t base = 0;
    std::vector<DocumentRecord> block(512);
    SeekFile(file, 0);
    for (std::int64_t done = 0; done < count;) {
        const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(512, count - done));
        // A read error ends the scan but not the function: the non-zero result skips the cards and
        // the write, and is reported after the file is closed.
        if ((result = BlockRead(file, block.data(), n)) != 0) break;
        for (std::uint32_t i = 0; i < n; ++i)
            if ((block[i].flags & kDocMovement) &&
                !(static_cast<std::uint16_t>(block[i].flags) & kDocCancelled)) {
                const std::int32_t number = block[i].number;  // packed: read by value
                // Cancelled documents don't count: with a live 5 and a cancelled 9 the next number
                // is 6. An empty file leaves 0, so numbering starts at 1.
                base = std::max(base, number);
            }
        done += n;
    }
    const int month = TextToLong(r.month);
    // Day 30 of the month; February, which has no 30th, ends on its last day.
    const int day = std::min<int>(30, DaysInMonth(static_cast<std::uint16_t>(month),
                                                  static_cast<std::uint16_t>(TextToLong(r.year))));
    // Day and month share one number: 30 April is 3004, 29 February is 2902.
    const auto dayMonth = static_cast<std::int16_t>(day * 100 + month);
    const int workingKeyType = ItemKeyType();
    std::vector<DocumentRecord> out;
    StockCardRecord card{};
    OpenProgressWindow("Vytváření počátečního stavu"_kam, 0, cards.TotalRecords());
    if (result == 0 && !cards.First()) {
        while (!cards.Eof() && cards.OK()) {
            cards.ReadSE(&card);
            if (!cards.OK()) break;
            SetProgressWindowPos(static_cast<std::int32_t>(out.size()));
            if (!(card.flags & 1)) continue;
            // In the own period a card without a balance gives no record. For another firm or
            // period it does, with zero quantity.
            if (ownPeriod && IsZeroAmount(card.balanceQuantity.ToDouble())) continue;
            // Counts the records kept, not the cards read, so skipped cards leave no gap in the
            // ordinals. With base 5, k = 253 becomes document 6, ordinal 254, and k = 254 becomes
            // document 7, ordinal 1.
            const auto k = static_cast<std::int32_t>(out.size());
            out.push_back(MakeRecord(card, r, base + 1 + k / kRecordsPerDocument,
                                     k % kRecordsPerDocument + 1, dayMonth, workingKeyType));
        }
    }
    CloseProgressWindow();
    // Links are zero-based record positions in the file. Entry i lands at count + i and points to
    // the next one: with count 2 the first new record links to 3. Ordinal 254 and the very last
    // record keep their -1. The condition i + 1 < size also holds off an empty vector, where size
    // - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i].ordinal != kRecordsPerDocument)
            out[i].documentLink = static_cast<std::int32_t>(count + i + 1);
    // With no cards to transfer nothing is written and the result is 0, though a target made above
    // remains as an empty file.
    if (result == 0 && !out.empty()) {
        SeekFile(file, count);
        result = BlockWrite(file, out.data(), static_cast<std::uint32_t>(out.size()));
    }
    CloseFile(file);
    if (result != 0) {
        message = target + ":\r" + ErrorNumberText(result);
        return -1;
    }
    return static_cast<int>(out.size());
}

// ------------------------------------------------------------------ the dialog

namespace {

#pragma pack(push, 1)
// The fields stand in the order in which TDP01ParamEdi creates its controls, and the dialog is
// told the packed size; change the two together. The radio fields hold zero-based positions.
struct OpeningBalanceDialogRecord {
    std::int16_t drive;
    ShortString<3> firm;
    ShortString<6> warehouse;
    ShortString<2> month;
    ShortString<2> year;
    std::int16_t keyType;  // 0..3
    std::int16_t balance;  // 0 "nulovat", 1 "převzít"
};
#pragma pack(pop)

class TDP01ParamEdi : public TEditDialog {
public:
    explicit TDP01ParamEdi(QWidget* owner)
        : TEditDialog(owner, sizeof(OpeningBalanceDialogRecord)) {
        using namespace codelist_dialog;
        setObjectName(QStringLiteral("TDP01ParamEdi"));
        SetCaption("Parametry pro vytvoření počátečníhé stavu"_kam);
        SetHelpContext(491);
        auto* disk = new TRadioButtons(this);
        disk->setObjectName(QStringLiteral("Disk"));
        disk->setTitle(ScreenToQString("Disk:"_win));
        disk->SetDriveItems(26);
        disk->setGeometry(12, 10, 120, disk->height());
        // Bit 0 stands for A:, so a mapped F: sets bit 5. The added 3 keeps A: and B: selectable
        // even when they are not mapped.
        std::uint32_t mask = 0;
        for (char c : MappedDrives()) mask |= 1u << (c - 'A');
        disk->SetEnableMask(mask | 3u);
        const int left = 150;
        Field(this, ioString, 3, left + 80, 10, Label(this, "Podnik:"_win, 10, left));
        Field(this, ioString, 6, left + 80, 38, Label(this, "Sklad:"_win, 38, left));
        Field(this, ioString, 2, left + 80, 66, Label(this, "Měsíc:"_win, 66, left));
        Field(this, ioString, 2, left + 80, 94, Label(this, "Rok:"_win, 94, left));
        auto* keys = new TRadioButtons(this);
        keys->setTitle(ScreenToQString("Kódování klíče:"_win));
        keys->SetItemList("numerický;alfanumerický;radix;numerický N"_kam);
        keys->setGeometry(left, 124, 200, keys->height());
        auto* balance = new TRadioButtons(this);
        balance->setTitle(ScreenToQString("Zůstatek:"_win));
        balance->SetItemList("nulovat;převzít"_kam);
        balance->setGeometry(left, 134 + keys->height(), 200, balance->height());
        resize(380, std::max(disk->height() + 50, 184 + keys->height() + balance->height()));
        EnsureBuilt();
    }
};

}  // namespace

void CreateOpeningBalanceDocuments() {
    if (!CardFile) return;
    // Zeroed, so the balance choice is proposed as "nulovat".
    OpeningBalanceDialogRecord record{};
    const std::string here = HostPath(".");
    const char drive = DriveOfHostPath(std::filesystem::weakly_canonical(here).string());
    // Proposes the drive of the current folder, or C: when that folder belongs to no drive letter.
    record.drive = static_cast<std::int16_t>((drive ? drive : 'C') - 'A');
    record.firm.Assign(SiteCode);
    record.warehouse.Assign(CardWarehouse);
    record.month.Assign(WorkingPeriod.MonthText);
    record.year.Assign(WorkingPeriod.YearText2);
    // Key types run from 1 to 4 and radio positions from 0 to 3; the shift is undone when the
    // request is filled.
    record.keyType = static_cast<std::int16_t>(std::clamp(ItemKeyType(), 1, 4) - 1);
    auto* dialog = new TDP01ParamEdi(nullptr);
    if (ExecuteDialog(dialog, record) != kResultOk) return;
    OpeningBalanceRequest r;
    r.drive = static_cast<char>('A' + std::clamp<int>(record.drive, 0, 25));
    r.firm = StripChar('B', ' ', record.firm.View());
    r.warehouse = StripChar('B', ' ', record.warehouse.View());
    r.month = std::string(record.month.View());
    r.year = std::string(record.year.View());
    r.keyType = record.keyType + 1;
    r.takeOver = record.balance == 1;
    std::string target, message;
    bool own = false;
    if (!CheckOpeningBalanceRequest(r, target, own, message)) {
        ShowErrorBox(message);
        return;
    }
    if (own) {
        // The proposal is the type accepted last time. At first that is "01", which is refused if
        // left as it is.
        std::string type = OpeningBalanceMovementType;
        // Cancelling here returns before the shared document file is closed, so nothing has to be
        // reopened.
        if (InputTextBox("DP pro vytvářený doklad"_kam, "DP"_kam, type, 2, 2) != kResultOk) return;
        if (!CheckOwnPeriodMovementType(type, message)) {
            ShowErrorBox(message);
            return;
        }
        OpeningBalanceMovementType = type;
        r.movementType = type;
        // The program's own handle of the month's documents is closed for the append.
        CloseMonthDocumentFile();
    }
    const int written = AppendOpeningBalanceDocuments(*CardFile, r, target, own, message);
    // Reopened whatever the append returned, and before the error box, so a failure doesn't leave
    // the program without its documents.
    if (own) OpenDocumentFile(WorkingPeriod.MonthText);
    if (written < 0) ShowErrorBox(message);
}

}  // namespace kavlen
