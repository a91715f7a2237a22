/*
 * Writes the XML notification of one day's alcohol sales and provides the dialog that asks for its
 * day and folder. ReportAlcoholSales runs the dialog and hands the day and the full path to
 * WriteAlcoholNotification. That function first maps products to their owning partners, then
 * collects the day's sales of those products from the month's document file, and finally builds
 * the text in memory and stores it in one step. The steps are tied together by a 20-character
 * product text, five digits of warehouse and fifteen characters of item, which is cut apart by
 * position. Stored texts stay in the file code page until they are written or shown.
 */
#include "windows/accounting/statutory/oro_notification.h"

#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text/xml_text.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_record.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "stock/documents/document_file.h"
#include "stock/documents/item_partner_file.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

constexpr const char* kCustomsHost = "http://www.celnisprava.cz";

// An entry with an empty value counts as missing, so the fallback applies. The settings are read
// anew at each call.
std::string IniSetting(const char* key, const std::string& fallback) {
    for (const auto& [k, v] : ReadIniEntries(ProgramIniFileOf(DataDirectory), "HlaseniORO"))
        if (k == key && !v.empty()) return v;
    return fallback;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // A text of blanks only must leave here, because substr would throw on a start of npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// A stored (file code page) text as UTF-8, escaped.
std::string Xml(std::string_view stored) {
    // Escaping comes last, on the finished UTF-8 text. Callers must pass the stored bytes; text
    // that is already UTF-8 would be converted twice.
    return XmlEscaped(CodePageToUtf8(kWin1250, FileToScreen(stored)), XmlApostrophe::kEscaped);
}

// False for an empty text and for one of zeros only, such as "00000000". A blank counts as
// non-zero, so the text has to be trimmed first.
bool HasNonZero(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != '0'; });
}

// The warehouse-and-item text of a line: warehouse in 5 digits, item key text in 15.
std::string WarehouseItem(std::int32_t warehouse, std::string_view storedItem) {
    // Warehouse 1 with item A1 gives "00001A1" and 13 blanks. The fixed width is what lets the
    // text match the product part of the link keys.
    return IntToStrZero(warehouse, 5) + PadRight(15, ItemKeyText(storedItem)).substr(0, 15);
}

void Message(const std::string& utf8) {
    LibShowErrorBox(Utf8ToCodePage(kWin1250, utf8));
}

std::string QuantityText(long double quantity) {
    // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3, while 0.4 becomes 0.
    long long whole = std::llround(quantity);
    return std::to_string(whole);
}

struct Sale {
    // The partner stands first in fixed width, so sorting by the key puts a partner's sales next
    // to each other.
    std::string key;  // partner (4) + warehouse and item (20)
    std::string quantity;
};

}  // namespace

std::string OroTypesNamespace() {
    return IniSetting("NSTYPY", std::string(kCustomsHost) + "/XMLSchema/RZL/Oznameni/Typy/1.0.0");
}

std::string OroNotificationNamespace() {
    return IniSetting("NSOZNAMENI",
                      std::string(kCustomsHost) + "/XMLSchema/RZL/Oznameni/CZL002/1.0.0");
}

// Gives the number only if it is CZ followed by 8 to 10 digits, for example CZ12345678; otherwise
// an empty text, which WriteAlcoholNotification takes as a reason to refuse.
std::string OroSenderTaxNumber() {
    const std::string number = Trimmed(ParamValues.firmTaxNumber);
    if (number.size() < 10 || number.size() > 12 || number.compare(0, 2, "CZ") != 0) return {};
    if (!std::all_of(number.begin() + 2, number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return number;
}

// For 5 March 2026 and CZ12345678 this gives "CZL002 _2026-03-05_CZ12345678.XML". With no valid
// tax number the part after the last underscore is empty, which the dialog can still display.
std::string AlcoholFileName(const QDate& day) {
    return "CZL002 _" + day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "_" +
           OroSenderTaxNumber() + ".XML";
}

// Returns true when the file was written, which does not mean that it holds all sales: products
// and partners that were turned down are only reported by a message. False means that no sender
// number was available or that storing failed.
bool WriteAlcoholNotification(const QDate& day, const std::string& fileName) {
    const std::string sender = OroSenderTaxNumber();
    if (sender.empty()) {
        Message("DIČ firmy chybí nebo je chybné, hlášení nebylo vytvořeno.");
        return false;
    }
    // 1. The register-marked products and their one owner each.
    std::map<std::string, std::string> owners;  // warehouse and item -> partner (4 digits)
    {
        TItemPartnerFile links;
        if (links.Init() && !links.First()) {
            ItemPartnerRecord r;
            while (links.OK() && !links.Eof()) {
                links.ReadSE(&r);
                if (!links.OK()) break;
                // Links with state 0 do not take part, so they cannot claim a product either.
                if (r.state == 0) continue;
                const std::string key = r.key.Str();
                const std::string partner = key.substr(0, 4);
                const std::string product =
                    PadRight(20, key.size() > 4 ? key.substr(4) : std::string()).substr(0, 20);
                // The first link read keeps the product. A later one is reported and skipped, and
                // the run goes on.
                if (auto at = owners.find(product); at != owners.end()) {
                    Message("Odběratel:" + partner + "\r" + "Polozka " + product.substr(0, 5) +
                            "-" + CodePageToUtf8(kWin1250, FileToScreen(product.substr(5))) +
                            " odmítnuta, již patří odběrateli " + at->second);
                    continue;
                }
                owners.emplace(product, partner);
            }
        }
        if (links.IsOpen()) links.CloseIS();
    }
    // 2. The day's sales of those products.
    const int ddmm = day.day() * 100 + day.month();
    std::vector<Sale> sales;
    std::set<std::string> products;
    if (auto file = TDocumentFile::InitNoIndex(IntToStrZero(day.month(), 2))) {
        const std::int32_t records = file->RecordCount();
        DocumentRecord line{};
        for (std::int32_t n = 0; n < records; ++n) {
            file->ReadRecordInto(n, line);
            const auto flags = static_cast<std::uint16_t>(line.flags);
            // One of the two line flags is enough, but a cancelled line is dropped in either case.
            if ((flags & (kDocMovement | kDocOwnInvoiceItem)) == 0 || (flags & kDocCancelled) != 0)
                continue;
            const int c = MovementCharacteristic(line.movementType);
            if (c != 4 && c != 5) continue;
            const int group = ItemMaterialGroupNo(line.item.View(), line.warehouse, 0);
            // A configured group of 0 means that none is set; without that test, items in group 0
            // would be excluded.
            if ((Ks3ParConfig.activitiesGroup != 0 && group == Ks3ParConfig.activitiesGroup) ||
                (Ks3ParConfig.reportsGroup != 0 && group == Ks3ParConfig.reportsGroup))
                continue;
            if (line.dayMonth != ddmm || line.firm < 1 || line.firm == 376) continue;
            const std::string product = WarehouseItem(line.warehouse, line.item.View());
            if (!owners.count(product)) continue;
            // Quantities are rounded line by line and not added up: two lines of 0.4 are written
            // as two movements of 0.
            sales.push_back({IntToStrZero(line.firm, 4) + product, QuantityText(line.quantity)});
            // A set, so a product sold several times is described once in Vyrobky.
            products.insert(product);
        }
        file->Close();
    }
    // Brings each partner's sales together for the grouping below; lines with equal keys keep
    // their order from the document file.
    std::stable_sort(sales.begin(), sales.end(),
                     [](const Sale& a, const Sale& b) { return a.key < b.key; });

    // 3. The file.
    std::string x;
    const auto line = [&x](const std::string& text) { x += text + "\r\n"; };
    line("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    line("<CZL002 xmlns:t=\"" + XmlEscaped(OroTypesNamespace(), XmlApostrophe::kEscaped) + "\"");
    line("        xmlns=\"" + XmlEscaped(OroNotificationNamespace(), XmlApostrophe::kEscaped) +
         "\">");
    line("  <Hlavicka>");
    // A fresh identifier for each run, so a second file for the same day differs from the first.
    // toString adds braces around it.
    line("    <t:IDOznameni>" + QUuid::createUuid().toString().toUpper().toStdString() +
         "</t:IDOznameni>");
    line("    <t:Vytvoreno>" +
         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() +
         "</t:Vytvoreno>");
    line("    <t:OznameniZaDen>" + day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() +
         "T00:00:00.000Z</t:OznameniZaDen>");
    line("    <t:TypPodani>Radne</t:TypPodani>");
    // Needs no escaping, since OroSenderTaxNumber lets through only CZ and digits.
    line("    <t:OdesilatelDIC>" + sender + "</t:OdesilatelDIC>");
    line("  </Hlavicka>");
    line("  <Vyrobky>");
    // The partner register is needed only for a day with sales.
    const bool registerOpen = PartnerRegister != nullptr || sales.empty();
    if (!registerOpen) OpenPartnerRegister();
    for (const std::string& product : products) {
        const std::int32_t warehouse = TextToLong(product.substr(0, 5));
        const std::string item = product.substr(5);
        // The entry exists, because only products found in owners were collected; the brackets add
        // nothing to the map.
        const std::string owner = owners[product];
        ItemPartnerRecord link{};
        bool found = false;
        {
            TItemPartnerFile links;
            if (links.Init()) {
                // Partner and product together form the full link key, the same 24 characters that
                // were cut apart when owners was filled.
                link.key.Assign(owner + product);
                links.ReadIS(&link, found);
                links.CloseIS();
            }
        }
        const std::string id = product.substr(0, 5) + "-" + item;
        // Reached with found still false when the link file does not open, too; the product is
        // then reported and left out of Vyrobky.
        if (!found) {
            Message("Položka " + product.substr(0, 5) + "-" +
                    CodePageToUtf8(kWin1250, FileToScreen(item)) + " nemá dodavatele");
            continue;
        }
        std::string name;
        // If the card cannot be read the name stays empty, and the product is still written with
        // an empty Nazev.
        if (ReadStockCard(warehouse, ItemKeyFromText(item)) && CardFile)
            name = CardFile->Card.name.Str();
        line("    <t:Vyrobek>");
        line("      <t:IDVyrobku>" + Xml(id) + "</t:IDVyrobku>");
        // The owning partner is given as Vyrobce. The cut to 20 is made before the conversion, as
        // in UTF-8 it could split an accented letter.
        line("      <t:Vyrobce>" + Xml(Trimmed(PartnerName(TextToLong(owner)).substr(0, 20))) +
             "</t:Vyrobce>");
        line("      <t:Nazev>" + Xml(Trimmed(name)) + "</t:Nazev>");
        line("      <t:Objem>" + std::to_string(link.volume) + "</t:Objem>");
        line("      <t:EAN>" + Xml(link.ean.View()) + "</t:EAN>");
        line("      <t:ProcentoLihu>" + StripChar('L', ' ', RealToStr(link.alcohol, 0, 1)) +
             "</t:ProcentoLihu>");
        line("    </t:Vyrobek>");
    }
    line("  </Vyrobky>");
    line("  <Polozky>");
    std::string customer;
    bool accepted = false, open = false;
    for (const Sale& sale : sales) {
        const std::string partner = sale.key.substr(0, 4);
        if (partner != customer) {
            // Set before the checks, so a partner that is turned down gets one message and not one
            // for each sale; accepted stays false and its remaining sales are skipped.
            customer = partner;
            const std::int32_t number = TextToLong(partner);
            accepted = false;
            if (!PartnerExists(number)) {
                Message("Prodeje pro odběratele " + std::to_string(number) +
                        " nebyly zpracovány, nenalezen v Registru partnerů.");
                continue;
            }
            PartnerRecord p{};
            ReadPartner(number, p);
            const std::string ic = Trimmed(p.companyNumber.View()),
                              dic = Trimmed(p.vatNumber.View());
            if (!HasNonZero(ic) && !HasNonZero(dic)) {
                Message("Prodeje pro odběratele " + std::to_string(number) +
                        " nebyly zpracovány, nemá IČO ani DIČ.");
                continue;
            }
            // The previous partner's elements are closed only when the next accepted one starts.
            // With 12 accepted, 15 refused and 20 accepted, those of 12 stay open while 15 is
            // skipped and are closed before 20 is written.
            if (open) {
                line("      </VolnyObeh>");
                line("    </Polozka>");
            }
            line("    <Polozka>");
            line("      <Odberatel>");
            if (HasNonZero(ic)) line("        <t:IC>" + Xml(ic) + "</t:IC>");
            if (HasNonZero(dic)) line("        <t:DIC>" + Xml(dic) + "</t:DIC>");
            line("        <t:Nazev>" + Xml(Trimmed(p.name.View())) + "</t:Nazev>");
            line("      </Odberatel>");
            line("      <VolnyObeh>");
            open = accepted = true;
        }
        if (!accepted) continue;
        const std::string product = sale.key.substr(4);
        line("        <t:PohybLihu>");
        // Put together like the id in Vyrobky, trailing blanks of the item included, so that both
        // places carry the same text.
        line("          <t:IDVyrobku>" + Xml(product.substr(0, 5) + "-" + product.substr(5)) +
             "</t:IDVyrobku>");
        std::string count = sale.quantity;
        const bool negative = !count.empty() && count[0] == '-';
        if (negative) count.erase(0, 1);
        // For "0" the search finds nothing and returns npos; min limits that to the length, so the
        // whole text is erased.
        count.erase(0, std::min(count.find_first_not_of('0'), count.size()));
        // A quantity that rounds to nothing is written as 0, not as an empty
        // element: the schema takes only an integer and refuses the file.
        if (count.empty()) count = "0";
        line("          <t:Pocet>" + std::string(negative && count != "0" ? "-" : "") + count +
             "</t:Pocet>");
        line("        </t:PohybLihu>");
    }
    // The last accepted partner has no successor to close its elements. Without one, nothing was
    // opened.
    if (open) {
        line("      </VolnyObeh>");
        line("    </Polozka>");
    }
    line("  </Polozky>");
    line("</CZL002>");
    // A register that was already open on entry is left open for its user.
    if (!registerOpen) ClosePartnerRegister();
    // The disk is touched only here, so an earlier return leaves an existing file as it was.
    const int rc = ReplaceFileContents(fileName, x);
    if (rc != 0) {
        ShowIOError(fileName, rc);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- dialog

TOroDialog::TOroDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(ScreenToQString("Zadejte výstupní adresář"_win));
    Folder = new QLineEdit(QDir::currentPath(), this);
    Folder->setObjectName(QStringLiteral("Folder"));
    Folder->setGeometry(10, 10, 380, 22);
    auto* label = new QLabel(ScreenToQString("Hlášení se podává za den:"_win), this);
    label->setGeometry(10, 40, 200, 18);
    Calendar = new QCalendarWidget(this);
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setGeometry(10, 60, 300, 190);
    const QDate today = QDate::currentDate();
    QDate initial(WorkingPeriod.Year, std::max(1, WorkingPeriod.Month), 1);
    // Carries today's day into the working month, limited to the month's length: on the 31st with
    // February 2026 as working month, 28 February is selected.
    initial = initial.addDays(std::min(today.day(), initial.daysInMonth()) - 1);
    Calendar->setSelectedDate(initial);
    VystSoubor = new QLabel(this);
    VystSoubor->setObjectName(QStringLiteral("VystSoubor"));
    VystSoubor->setGeometry(10, 256, 380, 18);
    OK = new QPushButton(ScreenToQString("V pořádku"_win), this);
    OK->setGeometry(150, 282, 100, 26);
    OK->setDefault(true);
    resize(400, 318);
    connect(Folder, &QLineEdit::textChanged, this, [this] { UpdateFileName(); });
    connect(Calendar, &QCalendarWidget::selectionChanged, this, [this] { UpdateFileName(); });
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    // The folder and the day were set before the signals were connected, so the first file name
    // has to be filled in by hand.
    UpdateFileName();
}

// For display only; ReportAlcoholSales puts the path together again in the same way, so both have
// to be changed together.
void TOroDialog::UpdateFileName() {
    VystSoubor->setText(Folder->text() + QStringLiteral("/") +
                        QString::fromStdString(AlcoholFileName(Calendar->selectedDate())));
}

void ReportAlcoholSales() {
    TOroDialog dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted) return;
    const QDate day = dialog.Calendar->selectedDate();
    const std::string folder = dialog.Folder->text().toStdString();
    // The document file is chosen by month and its lines are compared by day and month, so a day
    // of another year would pick up the working year's sales.
    if (day.year() != WorkingPeriod.Year) {
        Message("Hlášení lze podat jen za den pracovního roku.");
        return;
    }
    WriteAlcoholNotification(day, folder + "/" + AlcoholFileName(day));
}

}  // namespace kavlen
