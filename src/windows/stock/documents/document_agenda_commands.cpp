/*
 * Carries out commands of the document list: the depreciation coefficient, an issue copied from a
 * purchase, extra costs spread over a receipt, the search for a received invoice and the cash
 * voucher of a purchase. A command given a list position p turns it into a document number and
 * works on that document's live lines, gathered by LiveLines. Changes of quantity or value go
 * through PostMovement so that card and document move together, while the voucher writes just a
 * cash-book number into the records. The coefficient and the last search terms are kept between
 * calls.
 */
#include "windows/stock/documents/document_agenda_commands.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <vector>

#include "accounting/books/cash_book.h"
#include "accounting/books/purchase_cash_entries.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/param_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_record.h"
#include "partners/partner_register.h"
#include "print/channel/document_printers.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "stock/prints/cash_voucher_print.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/stock/documents/document_list.h"

namespace kavlen {

// Result of the last ComputeDepreciationCoefficient; 0 also stands for a run that found no basis
// to divide by.
double DepreciationCoefficient = 0;

namespace {

// Cancelled records stay in the document and card chains, so whoever walks a chain has to leave
// them out with this test.
bool Live(const DocumentRecord& r) {
    const auto flags = static_cast<std::uint16_t>(r.flags);
    return (flags & kDocMovement) != 0 && (flags & kDocCancelled) == 0;
}

// A copy of a record with its number, so that a changed copy can be posted or written back in the
// place it came from.
struct StoredLine {
    std::int32_t recno;
    DocumentRecord record;
};

// The live movement lines of a document in chain order.
std::vector<StoredLine> LiveLines(TDocumentFile& file, std::int32_t number) {
    std::vector<StoredLine> lines;
    // The records are copied out before a caller changes anything, so replacing a line cannot
    // disturb the walk along the chain.
    file.ForEachRecordOfDocument(file.FindDocument(number),
                                 [&](std::int32_t n, const DocumentRecord& r) {
                                     if (Live(r)) lines.push_back({n, r});
                                     return true;
                                 });
    return lines;
}

// Receipts are 5 to 49 and issues 50 to 89, each with special types added. A type in neither group
// is left out of both sums of the coefficient.
bool IsReceiptType(int t) {
    return t == kMovementRevaluation || (t >= 5 && t <= 49);
}
bool IsIssueType(int t) {
    return (t >= 50 && t <= 89) || t == kMovementDifferenceWriteOff ||
           t == kMovementAcquisitionCostUse;
}

}  // namespace

bool CashDeskMayEdit(const DocumentRecord& header) {
    return MovementCharacteristic(header.movementType) == 5;
}

// Divides the month's issues by the opening value plus the receipts of the warehouse: an opening
// of 1000, receipts of 500 and issues of 300 give 300 / 1500 = 0.2. The result is set to 0 first,
// so an early return does not leave the coefficient of another warehouse.
void ComputeDepreciationCoefficient(std::int32_t warehouse) {
    DepreciationCoefficient = 0;
    if (!DocumentFile) return;
    // The walk uses a card file object of its own, so the program-wide CardFile keeps its place
    // and its buffer.
    std::unique_ptr<TStockCardFile> cards = NewCardFileObject(WarehouseNumberText(warehouse));
    if (!cards) return;
    TDocumentFile& file = *DocumentFile;
    const std::int32_t records = file.RecordCount();
    long double base = 0, issues = 0;
    OpenProgressWindow("Výpočet odpisového koeficientu"_kam, 0, cards->RecordCount());
    std::int32_t done = 0;
    if (!cards->First()) {
        while (!cards->Eof() && cards->OK()) {
            cards->ReadSE(&cards->Card);
            if (!cards->OK()) break;
            SetProgressWindowPos(++done);
            const StockCardRecord& card = cards->Card;
            // Records without the valid bit and packaging items count neither in the basis nor in
            // the issues.
            if ((card.flags & 1) == 0 || IsPackagingItem(card.materialGroup, card.item.View()))
                continue;
            base += static_cast<long double>(card.monthOpeningValue);
            // monthLinks starts with January at index 0 and leads to a movement of the month;
            // cardLink leads on from there until a number outside the file ends the chain.
            std::int32_t n = card.monthLinks[WorkingPeriod.Month - 1];
            // The count of visited records stops a chain that runs in a circle, which the range
            // check on n alone would follow for ever.
            for (std::int32_t visited = 0; n >= 0 && n < records && visited <= records; ++visited) {
                DocumentRecord r{};
                file.ReadRecordInto(n, r);
                if (Live(r)) {
                    if (IsReceiptType(r.movementType))
                        base += static_cast<long double>(r.amount);
                    else if (IsIssueType(r.movementType))
                        issues += static_cast<long double>(r.amount);
                }
                n = r.cardLink;
            }
        }
    }
    CloseProgressWindow();
    cards->Done();
    // A basis of zero or less gives 0, which avoids dividing by zero and a coefficient with the
    // wrong sign.
    DepreciationCoefficient = base > 0 ? static_cast<double>(issues / base) : 0;
}

// Makes a new issue document from the live lines of the purchase at position p. Returns its
// number, or 0 when the purchase or the typed type is refused, the user cancels, another station
// holds the document or no line could be posted.
std::int32_t CopyReceiptAsIssue(TSeznamA& list, int p) {
    if (!DocumentFile || p < 0) return 0;
    TDocumentFile& file = *DocumentFile;
    // GoToDocument counts from 1, while p and DocumentNumberAt count from 0. The record is copied
    // because file.Rec is a shared buffer that later reads may fill again.
    file.GoToDocument(p + 1);
    const DocumentRecord source = file.Rec;
    if (MovementCharacteristic(source.movementType) != 1) {
        ShowErrorBox("Pouze pro nákup !!!"_kam);
        return 0;
    }
    std::string typed = "51";
    if (InputTextBox("Druh pohybu"_kam, "Zadejte DP pro nový doklad"_kam, typed, 2, 2) != kResultOk)
        return 0;
    const int type = static_cast<int>(TextToLong(typed));
    if (!SeznamDP || !SeznamDP->Find(type)) {
        ShowErrorBox("Neplatný druh pohybu !!!"_kam);
        return 0;
    }
    // Narrower than IsIssueType: types 80 to 89 count as issues there but are refused here.
    if (type < 50 || type > 79) {
        ShowErrorBox("Povolen pouze DP pro výdej !!!"_kam);
        return 0;
    }
    if (file.IsHeldByOtherStation(p)) return 0;
    const std::int32_t sourceNumber = file.DocumentNumberAt(p);
    // The stored warehouse may carry the held mark on top of its number; the remainder is the
    // plain number.
    const std::int32_t warehouse = source.warehouse % kHeldMark;
    file.BeginUpdate();
    DocumentRecord header{};
    // The typed type is given to the list before SetNew fills the header, whose number becomes
    // that of the new document.
    list.LastType = static_cast<std::uint8_t>(type);
    list.SetNew(&header);
    const std::int32_t number = header.number;
    const std::vector<StoredLine> lines = LiveLines(file, sourceNumber);
    // Registering fails when the number is already taken. The update begun above has to be ended
    // on this way out as well.
    if (!file.RegisterDocument(number, warehouse, 0)) {
        file.EndUpdate();
        ShowErrorBox("Doklad již existuje!"_kam);
        return 0;
    }
    std::int32_t previous = -1;
    for (const StoredLine& line : lines) {
        if (line.record.movementType == kMovementCentreTransferReceipt)
            continue;  // a transfer's receiving side is no purchase
        DocumentRecord r = line.record;
        // From here the copy loses what belongs to the purchase: its flags, invoice, firm,
        // invoiced price, inventory number and links.
        r.flags = kDocMovement;
        r.movementType = static_cast<std::uint8_t>(type);
        r.number = number;
        r.invoiceNumber = 0;
        r.firm = 0;
        r.invoicedPrice = 0.0L;
        r.inventoryNumber = 0;
        // Has to come before unitPrice is replaced below: goods bought at 100 with a card average
        // of 90 go out with a sale price of 100 and a unit price of 90.
        r.salePrice = r.unitPrice;
        r.cardLink = r.documentLink = -1;
        if (!OpenCardFile(WarehouseNumberText(r.warehouse % kHeldMark))) continue;
        CardFile->ReadCard(r.item.View());
        r.unitPrice = CardFile->Card.averagePrice;
        AssignLineAccounts(r, 0);
        std::int32_t recno = -1;
        // `previous` moves on only after a successful post, so each new line is chained to the
        // last one that is really there.
        if (PostMovement(*CardFile, r, recno, previous, kOpNew)) previous = recno;
    }
    file.ReleaseDocument(number);
    file.EndUpdate();
    if (previous < 0) {
        // Not one line could be issued: the number goes again.
        list.RemoveEmptyDocument(number);
        return 0;
    }
    list.Refresh();
    return number;
}

TViceNaklEdi::TViceNaklEdi(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TViceNaklEdi"));
    setWindowTitle(ScreenToQString(FileToScreen("Vícenáklady nebo sleva"_kam)));
    auto* layout = new QVBoxLayout(this);
    auto* kind = new QGroupBox(ScreenToQString(FileToScreen("Typ údaje"_kam)), this);
    auto* kindLayout = new QVBoxLayout(kind);
    Procento = new QRadioButton(ScreenToQString(FileToScreen("procento"_kam)), kind);
    Koruny = new QRadioButton(ScreenToQString(FileToScreen("koruny"_kam)), kind);
    // The two buttons share a parent, so Qt keeps them exclusive. SpreadExtraCosts asks about this
    // one alone and takes the value as a percentage otherwise.
    Procento->setChecked(true);
    kindLayout->addWidget(Procento);
    kindLayout->addWidget(Koruny);
    layout->addWidget(kind);
    layout->addWidget(new QLabel(ScreenToQString(FileToScreen("Hodnota:"_kam)), this));
    Hodnota = new TInpStr(this);
    Hodnota->SetTypItem(ioReal);
    Hodnota->SetSizeInChars(12);
    Hodnota->SetRealDP(2);
    layout->addWidget(Hodnota);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Raises each live line of the document by the share k, or lowers it when k is negative, and posts
// it in place of the stored one. Returns false at the first line whose card file cannot be opened
// or whose posting fails. DocumentFile must be open.
bool DistributeExtraCosts(std::int32_t number, double k) {
    TDocumentFile& file = *DocumentFile;
    file.BeginUpdate();
    bool ok = true;
    for (const StoredLine& line : LiveLines(file, number)) {
        DocumentRecord r = line.record;
        const long double quantity = static_cast<long double>(r.quantity);
        // A line of zero quantity has no unit price to compute and would divide by zero, so it
        // stays as it is.
        if (quantity == 0) continue;
        if (!OpenCardFile(WarehouseNumberText(r.warehouse % kHeldMark))) {
            ok = false;
            break;
        }
        // With 4 pieces for 100 and k = 0.1 the unit price becomes 110 / 4 = 27.50 and the amount
        // 110. The amount is worked out again from the rounded price so that the two agree, which
        // can move the total slightly from the sum entered.
        r.unitPrice = RoundMoney(static_cast<long double>(r.amount) * (1 + k) / quantity);
        r.amount = RoundMoney(static_cast<long double>(r.unitPrice) * StockQuantityOfLine(r));
        // The stored line leaves the card and the new one comes on it.
        std::int32_t recno = line.recno;
        if (!PostMovement(*CardFile, r, recno, -1, kOpReplace)) {
            ok = false;
            break;
        }
    }
    file.EndUpdate();
    return ok;
}

// Turns the value entered into a share for DistributeExtraCosts: 50 crowns on a document of 1000
// give k = 0.05, and so do 5 per cent. A negative value is a discount. Documents of other
// characteristics than 1 and 2, or without live lines, are refused.
void SpreadExtraCosts(int p) {
    if (!DocumentFile || p < 0) return;
    TDocumentFile& file = *DocumentFile;
    if (file.IsHeldByOtherStation(p)) return;
    const std::int32_t number = file.DocumentNumberAt(p);
    file.GoToDocument(p + 1);
    const int c = MovementCharacteristic(file.Rec.movementType);
    const std::vector<StoredLine> lines = LiveLines(file, number);
    if ((c != 1 && c != 2) || lines.empty()) {
        ShowErrorBox("Pro tento doklad nelze provést"_kam);
        return;
    }
    // The document is held while the dialog is open, so that another station does not change it
    // meanwhile, and is released after Cancel too.
    file.HoldDocumentAt(p);
    TViceNaklEdi dialog(nullptr);
    if (dialog.exec() == QDialog::Accepted) {
        const double value = StrToReal(ScreenToFile(dialog.Hodnota->ScreenText()));
        long double total = 0;
        for (const StoredLine& line : lines) total += static_cast<long double>(line.record.amount);
        double k = 0;
        if (dialog.Koruny->isChecked())
            k = total != 0 ? static_cast<double>(value / total) : 0;
        else
            k = value / 100;
        // A zero share, which is also what a document with a total of 0 gives for crowns, leaves
        // the lines alone.
        if (k != 0) DistributeExtraCosts(number, k);
    }
    file.ReleaseDocument(number);
}

namespace {

// Parts joined by "; " up to 80 characters, empty parts left out.
std::string Joined(std::initializer_list<std::string> parts) {
    std::string text;
    for (std::string part : parts) {
        part = StripChar('B', ' ', part);
        if (part.empty()) continue;
        if (!text.empty()) text += "; ";
        text += part;
    }
    return text.substr(0, 80);
}

}  // namespace

namespace {

// The firm and item of the last search, offered again.
std::int16_t LastSearchFirm = 0;
std::string LastSearchItem;

QLabel* FieldLabel(QWidget* owner, std::string_view stored) {
    return new QLabel(ScreenToQString(FileToScreen(stored)), owner);
}

}  // namespace

TParDoFak::TParDoFak(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TParDoFak"));
    setWindowTitle(ScreenToQString(FileToScreen("Parametry pro vyhledání došlé faktury"_kam)));
    auto* layout = new QVBoxLayout(this);
    auto field = [&](std::string_view label, TTypItem type, int chars) {
        layout->addWidget(FieldLabel(this, label));
        auto* f = new TInpStr(this);
        f->SetTypItem(type);
        f->SetSizeInChars(chars);
        layout->addWidget(f);
        return f;
    };
    Firma = field("Číslo firmy:"_kam, ioWord, 4);
    Sklad = field("Sklad:"_kam, ioLongWord, 5);
    Polozka = field("Číslo položky:"_kam, ioString, 15);
    Firma->ShowText(std::to_string(LastSearchFirm));
    // WarehouseNumberAt counts from 1, so this offers the first warehouse of the list, or 0 when
    // there is none.
    Sklad->ShowText(std::to_string(WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0));
    Polozka->ShowText(LastSearchItem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// OK closes the dialog only when the item has a card in the warehouse; otherwise the box is shown
// and the entries stay for correction. The check leaves that card in the program-wide buffer.
void TParDoFak::accept() {
    const std::string item = StripChar('B', ' ', ScreenToFile(Polozka->ScreenText()));
    const auto warehouse = static_cast<int>(TextToLong(ScreenToFile(Sklad->ScreenText())));
    if (!ReadStockCard(warehouse, TextToItemKey(item, ItemKeyType())) || !CardFile->Found) {
        ShowErrorBox("Položka není na skladě"_kam);
        return;
    }
    QDialog::accept();
}

// Lists the purchases of the working month that contain the item, one text line per document. The
// header is tested first, so the lines are read only for documents that pass. The item has to be
// in its stored key form.
std::vector<std::string> ReceivedInvoiceDocuments(std::int16_t firm, std::int32_t warehouse,
                                                  std::string_view item) {
    std::vector<std::string> found;
    if (!DocumentFile) return found;
    TDocumentFile& file = *DocumentFile;
    const int count = file.DocumentCount();
    for (int p = 0; p < count; ++p) {
        if (!file.GoToDocument(p + 1)) continue;
        const DocumentRecord header = file.Rec;
        if (header.ordinal == 0 || MovementCharacteristic(header.movementType) != 1) continue;
        if (header.warehouse % kHeldMark != warehouse || header.invoiceNumber != 1) continue;
        // Firm 0 stands for any firm.
        if (firm != 0 && header.firm != firm) continue;
        const std::int32_t number = file.DocumentNumberAt(p);
        bool hasItem = false;
        for (const StoredLine& line : LiveLines(file, number))
            hasItem = hasItem || line.record.item.View() == item;
        if (!hasItem) continue;
        // dayMonth 1503 gives day 15 and month 3, shown as 15.03. with the two digits of the
        // working year after it.
        const int day = header.dayMonth / 100, month = header.dayMonth % 100;
        // The number takes exactly the first 10 characters; FindReceivedInvoice cuts them out
        // again to learn which document was chosen.
        found.push_back(IntToStrWidth(number, 10) + " " + IntToStrZero(day, 2) + "." +
                        IntToStrZero(month, 2) + "." + IntToStrZero(WorkingPeriod.Year2, 2));
    }
    return found;
}

// Asks for firm, warehouse and item and returns the number of the chosen document, or 0 when the
// parameters are cancelled.
std::int32_t FindReceivedInvoice(QWidget* owner) {
    TParDoFak parameters(owner);
    if (parameters.exec() != QDialog::Accepted) return 0;
    // The terms are remembered after OK alone, so a cancelled search leaves the earlier ones to be
    // offered next time.
    LastSearchFirm =
        static_cast<std::int16_t>(TextToLong(ScreenToFile(parameters.Firma->ScreenText())));
    LastSearchItem = StripChar('B', ' ', ScreenToFile(parameters.Polozka->ScreenText()));
    const auto warehouse =
        static_cast<std::int32_t>(TextToLong(ScreenToFile(parameters.Sklad->ScreenText())));
    const std::vector<std::string> found = ReceivedInvoiceDocuments(
        LastSearchFirm, warehouse, TextToItemKey(LastSearchItem, ItemKeyType()));
    std::string chosen;
    // A single hit is taken without asking. Otherwise the list opens, even when it is empty, which
    // shows the user that nothing was found.
    if (found.size() == 1) {
        chosen = found[0];
    } else {
        // "Došlé faktury": Enter or a double click takes a line, Esc none.
        QDialog list(owner);
        list.setObjectName(QStringLiteral("TVyberFaDo"));
        list.setWindowTitle(ScreenToQString(FileToScreen("Došlé faktury"_kam)));
        auto* layout = new QVBoxLayout(&list);
        layout->addWidget(FieldLabel(&list, " doklad č.   ze dne"_kam));
        auto* lines = new QListWidget(&list);
        for (const std::string& line : found) lines->addItem(ScreenToQString(FileToScreen(line)));
        if (!found.empty()) lines->setCurrentRow(0);
        layout->addWidget(lines);
        QObject::connect(lines, &QListWidget::itemActivated, &list, &QDialog::accept);
        if (list.exec() == QDialog::Accepted && lines->currentRow() >= 0)
            chosen = found[static_cast<std::size_t>(lines->currentRow())];
    }
    // `chosen` is empty when the list was left with Esc; substr from position 0 is allowed on an
    // empty string.
    return static_cast<std::int32_t>(TextToLong(chosen.substr(0, 10)));
}

// Prints the expense voucher for a purchase of characteristic 11. An existing cash-book entry is
// read and compared with the document; without one an entry is created and its number written into
// the lines. Printing comes last, from that entry.
void PrintPurchaseCashVoucher(int p) {
    if (!DocumentFile || p < 0) return;
    TDocumentFile& file = *DocumentFile;
    file.GoToDocument(p + 1);
    const DocumentRecord header = file.Rec;
    if (MovementCharacteristic(header.movementType) != 11) return;
    const std::int32_t number = file.DocumentNumberAt(p);
    long double sum = 0;
    for (const StoredLine& line : LiveLines(file, number))
        sum += static_cast<long double>(line.record.quantity) *
               static_cast<long double>(line.record.unitPrice);
    // Rounded once after adding, not line by line, so small fractions of single lines do not pile
    // up in the total compared with the cash book.
    const double total = RoundMoney(sum);
    const int desk = header.invoiceNumber;
    const std::int32_t link = DocumentLinkField(header);
    PurchaseCashEntry entry;
    // The number the cash book holds (as the header's and lines' locks see
    // it) is read; one that cannot be read is never made again.
    if (link > 0 && DocumentCashEntryExists(header)) {
        if (!FindPurchaseCashEntry(desk, link, entry)) {
            ShowErrorBox("V Pokladně nenalezen doklad č. "_kam.str() + std::to_string(link));
            return;
        }
        const std::string prefix =
            "V Pokladně na dokladu č. "_kam.str() + std::to_string(entry.number);
        if (entry.firm != header.firm) {
            ShowErrorBox(prefix + " je jiné ČIF."_kam.str());
            return;
        }
        // A voucher that disagrees with the cash book either way is refused.
        if (std::abs(total - entry.amount) >= 0.01) {
            ShowErrorBox(prefix + " jsou jiné koruny."_kam.str());
            return;
        }
    } else {
        // The entry is made before the lines are touched, so when it fails no line carries a
        // number that the cash book does not have.
        if (!CreatePurchaseCashEntry(desk, header, total, entry)) return;
        // Every line carries the number of its cash-book document.
        file.BeginUpdate();
        for (const StoredLine& line : LiveLines(file, number)) {
            DocumentRecord r = line.record;
            r.accountMd2 = entry.number;
            // The records are rewritten in place without posting, since neither quantity nor
            // amount changes and the card is not concerned.
            file.WriteRecordFrom(line.recno, r);
        }
        file.EndUpdate();
        // A notice: the entry exists now, whatever is answered.
        MessageBoxCz(
            PrepareBoxText("Vytvořen pokladní doklad č. "_kam.str() + std::to_string(entry.number)),
            kWarningBox, kButtonOk, 0);
    }
    // Starts zeroed, so fields that ReadPartner does not fill are empty and Joined leaves them out
    // of the payee texts.
    PartnerRecord partner{};
    ReadPartner(header.firm, partner);
    CashVoucherTexts texts{};
    std::string payee1 =
        Joined({partner.name.Str(), partner.registeredName.Str(), partner.further1.Str()});
    if (!payee1.empty() && payee1[0] == ';') payee1.erase(0, 1);
    texts.payee1.Assign(payee1);
    texts.payee2.Assign(Joined({partner.street.Str(), partner.place.Str()}));
    texts.purpose.Assign("Výkup druhotných surovin"_kam.str());
    const TParamRecord& params = ParamRecord();
    CashVoucherFirm firm{};
    firm.lines[0].Assign(params.firmHeading1.Str());
    firm.lines[1].Assign(params.firmHeading2.Str());
    firm.lines[2].Assign(params.firmHeading3.Str());
    firm.id.Assign(params.firmId.Str());
    firm.vatId.Assign(params.taxNumber.Str());
    // By now the cash-book entry exists. If the printer cannot be opened the entry stays, and the
    // voucher can be printed from it later.
    if (!OpenDocumentPrinter(7, "Výdajový pokladní doklad"_kam)) return;
    PrintCashVoucher(kExpenseVoucher, entry.number, entry.date, 0, false, texts, firm, 0, total);
}

}  // namespace kavlen
