/*
 * Turns a customer's job sheet into the lines of a stock document. ChooseJobSheetForDocument asks
 * for a number, with TLookupZak offering the open sheets, and returns a TJobSheetLink that holds
 * the sheet in the file. While it sits in HeaderJobSheet, CreateFromJobSheet can post its items
 * through the global CardFile and DocumentFile, or CloseHeaderJobSheet can let it go unchanged. A
 * link has to be released whatever its status, because a refused sheet may already carry this
 * station's mark.
 */
#include "windows/agendas/job_sheets/job_sheet_link.h"

#include <QLabel>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/line_accounts.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/items_without_card.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"

namespace kavlen {

TJobSheetLink::TJobSheetLink(std::int32_t number, std::int32_t customer) {
    // Keys are right-aligned in ten characters: 7 becomes nine blanks and "7".
    const std::string key = IntToStrWidth(number, 10);
    file_ = std::make_unique<TJobSheetFile>(WorkingPeriod.Year2);
    if (file_->OK()) {
        Status = kLinkNotFound;
        Record.number = key;
        // Found and Locked are separate answers: a sheet held by another station is found but not
        // locked. A sheet that is not active keeps kLinkNotFound although it was found and locked,
        // so Locked, not Status, tells Release what to undo.
        Locked = file_->TryLockRecord(&Record, Found);
        if (Found) {
            if (!Locked) {
                Status = kLinkHeld;
            } else if (IsJobSheetActive(Record)) {
                // Invoiced is tested first, so an invoiced sheet of another customer is reported
                // as invoiced.
                Status = IsJobSheetInvoiced(Record)    ? kLinkInvoiced
                         : Record.customer != customer ? kLinkOtherCustomer
                                                       : kLinkUsable;
            }
        }
    }
    // Only a usable link gets its chain of lines; for the others Items stays empty. The message is
    // shown here, so callers need not show one.
    if (Status == kLinkUsable)
        lines_ = std::make_unique<JobSheetChain>(WorkingPeriod.Year2, Record, kPartsAndWork);
    else
        ShowStatus();
}

TJobSheetLink::~TJobSheetLink() = default;

void TJobSheetLink::ShowStatus() const {
    const std::string number = StripChar('L', ' ', std::string(Record.number.View()));
    const std::string head = "ZakáZkový list: "_kam.str() + number + "\r";
    switch (Status) {
        case kLinkNotFound:
            ShowErrorBox("ZakáZkový list nenalezen !"_kam);
            break;
        case kLinkOtherCustomer:
            ShowErrorBox(head + "je vystaven pro jiného zákazníka !"_kam.str());
            break;
        case kLinkHeld:
            ShowErrorBox(head + " zabrán jinou stanicí !"_kam.str());
            break;
        case kLinkInvoiced:
            ShowErrorBox(head + " je již vyfakturován !"_kam.str());
            break;
        // Takes kLinkNoData, the status that remains when the job-sheet file could not be opened.
        default:
            ShowErrorBox("Nejsou data"_kam);
            break;
    }
}

std::vector<JobSheetItem> TJobSheetLink::Items() {
    std::vector<JobSheetItem> items;
    if (!lines_) return items;
    for (std::int32_t k = 0; k < lines_->Count(); ++k) {
        const JobSheetLine line = lines_->Read(k);
        // Lines with a negative warehouse are left out. Quantities are passed on unchecked;
        // CreateFromJobSheet drops those not above zero.
        if (line.warehouse < 0) continue;
        items.push_back({line.warehouse, std::string(line.item.View()), line.quantity.ToDouble(),
                         line.price.ToDouble()});
    }
    return items;
}

void TJobSheetLink::MarkInvoiced() {
    // Changes only the record in memory. Release hands that record to the file, so this must come
    // first.
    Record.flags |= kJobSheetInvoiced;
}

void TJobSheetLink::Release() {
    // Only a mark set by this link is taken off, so another station's hold survives. With file_
    // and Locked cleared below, a second call does nothing.
    if (file_ && Locked) file_->ReleaseRecord(&Record);
    Locked = false;
    lines_.reset();
    file_.reset();
}

TLookupZak::TLookupZak(std::int32_t customer) : TLookupColl(25, 2, 10) {
    SetText(kLookupCaptionText, "Zakázkové listy"_kam);
    ColumnHeading = "    zakázka     ze dne─"_kam;
    // Lets a number be typed that the list does not offer, such as a sheet without lines.
    MustExist = false;
    TJobSheetFile file(WorkingPeriod.Year2);
    if (!file.OK() || file.First()) return;
    JobSheetRecord r{};
    while (file.OK() && !file.Eof()) {
        // The loop has no other step forward, so the continue below relies on this read moving to
        // the next record.
        file.ReadSE(&r);
        if (!file.OK()) break;
        if (!IsJobSheetActive(r) || IsJobSheetInvoiced(r) || r.partsHead < 0 ||
            r.customer != customer)
            continue;
        // Padding blanks become zeros: a stored 12 is listed as 0000000012.
        std::string number(r.number.View());
        for (char& c : number)
            if (c == ' ') c = '0';
        Insert(new std::string(" " + number + "   " + DateNumToShortText(r.accepted)));
    }
}

std::unique_ptr<TJobSheetItems> ChooseJobSheetForDocument(QWidget* owner, std::int32_t customer) {
    auto* dialog = new TEditDialog(owner, sizeof(std::int32_t));
    dialog->setObjectName(QStringLiteral("TCisZakEdi"));
    dialog->SetCaption("Zakázkové listy"_kam);
    dialog->SetHelpContext(566);
    auto* label = new QLabel(ScreenToQString("Číslo zakázky:"_win), dialog);
    label->setGeometry(12, 15, 110, 16);
    auto* field = new TInpStr(dialog);
    field->setObjectName(QStringLiteral("CisloZakazky"));
    field->SetTypItem(ioLongint);
    field->SetSizeInChars(10);
    field->move(125, 12);
    field->SetMyLabel(label);
    dialog->EnsureBuilt();
    dialog->SetFieldLookup(1, std::make_unique<TLookupZak>(customer));
    FitWindowToChildren(dialog);
    std::int32_t number = 0;
    // The starting 0 counts as no choice, so OK without a number ends like Cancel.
    if (ExecuteDialog(dialog, number) != kModalOk || number <= 0) return nullptr;
    auto link = std::make_unique<TJobSheetLink>(number, customer);
    if (link->Status != kLinkUsable) {
        // The constructor has already shown the reason. An invoiced sheet or another customer's
        // was locked during the check, and its mark has to be removed here.
        link->Release();
        return nullptr;
    }
    return link;
}

// ---------------------------------------------------------------- the document made from the sheet

std::unique_ptr<TJobSheetItems> HeaderJobSheet;

// Without a MarkInvoiced before it, the sheet goes back not invoiced. Does nothing when no sheet
// is held.
void CloseHeaderJobSheet() {
    if (HeaderJobSheet) HeaderJobSheet->Release();
    HeaderJobSheet.reset();
}

void CreateFromJobSheet(DocumentRecord& header) {
    if (!HeaderJobSheet) return;
    if (!DocumentFile) {
        // With no document file to post to, the sheet is let go without being marked invoiced.
        CloseHeaderJobSheet();
        return;
    }
    int ordinal = 0;
    std::int32_t previous = -1;
    TDocumentFile& file = *DocumentFile;
    // The loop leaves only by continue or break, so EndUpdate below is reached after every item.
    file.BeginUpdate();
    ItemsWithoutCard missing;
    for (const JobSheetItem& item : HeaderJobSheet->Items()) {
        if (!ReadStockCard(item.warehouse, item.item) || !CardFile || !CardFile->Found) {
            // Missing cards are collected and reported in one box after the update has ended.
            missing.Note(item.item);
            continue;
        }
        const StockCardRecord card = CardFile->Card;
        DocumentRecord line = header;
        line.warehouse = item.warehouse;
        // Splits ZZSSS: warehouse 12345 gives plant 12 and centre 345, and 1002 gives 1 and 2.
        line.costPlant = static_cast<std::int16_t>(item.warehouse / 1000);
        line.costCentre = static_cast<std::int16_t>(item.warehouse % 1000);
        line.inventoryNumber = 0;
        line.item = card.item;
        line.name = card.name;
        line.unit = card.unit;
        line.vatRateCode = card.vatCode;
        line.unitPrice = card.averagePrice;
        line.salePrice = item.salePrice;
        line.quantity = item.quantity;
        // The amount is valued at the card's average price, not at the sheet's sale price: 3
        // pieces at 12.50 give 37.50.
        line.amount =
            RoundMoney(static_cast<long double>(card.averagePrice.ToDouble()) * item.quantity);
        line.cardLink = line.documentLink = -1;
        line.flags = static_cast<std::int16_t>(kDocMovement);
        AssignLineAccounts(line, 0);
        // Tested before an ordinal is taken, so a skipped line leaves no gap in the numbering.
        if (!(item.quantity > 0)) continue;
        // The ordinal is stored in one byte, so 255 is the last that fits. Lines already posted
        // stay.
        if (ordinal == 255) {
            ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
            break;
        }
        line.ordinal = static_cast<std::uint8_t>(++ordinal);
        std::int32_t recno = -1;
        if (!PostMovement(*CardFile, line, recno, previous, kOpNew)) {
            --ordinal;
            continue;
        }
        previous = recno;
    }
    file.EndUpdate();
    HeaderJobSheet->MarkInvoiced();
    CloseHeaderJobSheet();
    if (const std::string refusal = missing.Refusal(); !refusal.empty()) ShowErrorBox(refusal);
}

}  // namespace kavlen
