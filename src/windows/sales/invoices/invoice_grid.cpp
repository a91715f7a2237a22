/*
 * Shows an invoice's VAT recapitulation and totals in a read-only monospace memo, with or without
 * a row of command buttons. BuildGridLines fills the window's Table, and Refresh then turns that
 * table, the header's total and the amounts paid into the memo text, so the two run in this order.
 * A button click goes through CommandRoutine to InvoiceGridCommand, which runs the command on the
 * invoice and then rebuilds and refreshes. Print items are opened just for a reading and freed
 * after it, so anything needed later is copied first.
 */
#include "windows/sales/invoices/invoice_grid.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QApplication>
#include <algorithm>
#include "accounting/books/invoice_currency.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/print_blocks/printed_item_table.h"
#include "sales/print_blocks/vat_recap_block.h"
#include "ui/screen/screen_text.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/sales/invoices/invoice_discounts.h"
#include "windows/sales/prints/invoice_print_command.h"

namespace kavlen {

// Works on file code page text and leaves the conversion to Refresh. Two table lines and a payment
// give 1 + 2 + 2 = 5 lines, and without the payment 3.
std::vector<std::string> GridMemoLines(const std::vector<std::string>& table, double total,
                                       double paid, bool euro, double euroRate, int previousShown,
                                       int& shown, double paidEuro) {
    // A zero-based offset: 2 drops the first two characters of a line, 16 the first sixteen. A
    // line no longer than that becomes empty, because substr beyond the end would throw.
    const std::size_t start = euro ? 16 : 2;
    std::string euroText;
    // A rate of 0 gives a euro total of 0 instead of a division by zero. At a rate of 25 a total
    // of 950 becomes 38.00, and 40 euros paid then show 2.00 to return.
    const double totalEuro = euro && euroRate > 0 ? RoundMoney(total / euroRate) : 0;
    if (euro) euroText = RealToStr(totalEuro, 12, 2).substr(0, 12);
    std::vector<std::string> lines{std::string()};
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::string line = table[i].size() > start ? table[i].substr(start, 80) : std::string();
        if (i + 1 == table.size()) line += euroText;
        lines.push_back(line);
    }
    if (paid > 0) {
        // The label's 20 characters and the figure's 12 make 32, so the line starts after 44
        // blanks; the euro part adds 14 and leaves 30.
        std::string a = "Zaplaceno           "_kam.str() + RealToStr(paid, 12, 2);
        std::string b = "Vrátit              "_kam.str() + RealToStr(paid - total, 12, 2);
        if (euro) {
            a += RealToStr(paidEuro, 12, 2) + " E";
            b += RealToStr(paidEuro - totalEuro, 12, 2) + " E";
        }
        lines.push_back(PadLeft(76, a));
        lines.push_back(PadLeft(76, b));
    }
    // Counted before the padding, so filler lines are not carried on: after 5 lines a refresh of 3
    // is padded to 5, and the next refresh of 3 stays at 3.
    shown = static_cast<int>(lines.size());
    while (static_cast<int>(lines.size()) < previousShown) lines.emplace_back();
    return lines;
}

TPorFakDlg::TPorFakDlg(const std::string& storedCaption) : OpenerDialog() {
    setWindowTitle(ScreenToQString(ConvertCP(storedCaption, FileCodePage, ScreenCodePage)));
    Rastr = new QPlainTextEdit(this);
    Rastr->setObjectName(QStringLiteral("Rastr"));
    Rastr->setReadOnly(true);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    Rastr->setFont(font);
    Rastr->setGeometry(0, 0, 77 * 8 + 6, 300);
    resize(Rastr->width(), 340);
}

// Multiplies the current heights, so a second call scales them again; 100, zero and negative
// values change nothing. At 150 the memo's height goes from 300 to 450, but its width follows the
// font: 10 points give 770 - 154 + 6 = 622, equal to the constructor's 77 * 8 + 6. The window
// finally takes the memo's width.
void TPorFakDlg::SetScale(int percent) {
    if (percent == 100 || percent <= 0) return;
    resize(width() * percent / 100, height() * percent / 100);
    Rastr->resize(Rastr->font().pointSize() * 77 - 154 + 6, Rastr->height() * percent / 100);
    resize(Rastr->width(), height());
}

void TPorFakDlg::Refresh(double total) {
    int shown = 0;
    const std::vector<std::string> lines =
        GridMemoLines(Table, total, Paid, Euro, EuroRate, LinesShown, shown, PaidEuro);
    LinesShown = shown;
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += QLatin1Char('\n');
        text += ScreenToQString(ConvertCP(lines[i], FileCodePage, ScreenCodePage));
    }
    Rastr->setPlainText(text);
}

void TPorFakDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The buttons stand 88 pixels apart, the first at 4 and the last at 532. CommandRoutine is still
// empty here, so a click does nothing until the opener has set it.
TDialogPorFak::TDialogPorFak(const std::string& storedCaption) : TPorFakDlg(storedCaption) {
    const struct {
        QPushButton** button;
        const char* caption;
        int command;
    } buttons[] = {{&Polozky, "&Položky", 203}, {&Zprava, "&Zpráva", 151}, {&Sleva, "&Sleva", 153},
                   {&Sleva2, "Sleva&2", 154},   {&Sazba, "S&azba", 162},   {&Tisk, "&Tisk", 204},
                   {&Placeno, "P&laceno", 163}};
    int left = 4;
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), this);
        (*b.button)->setGeometry(left, 306, 84, 25);
        left += 88;
        // Copied because the click comes after the constructor has ended, when the table that b
        // refers to is gone.
        const int command = b.command;
        connect(*b.button, &QPushButton::clicked, this, [this, command] { DoCommand(command); });
    }
    resize(std::max(width(), left), 340);
}

std::string InvoiceGridCaption(const TInvoiceDoc& invoice) {
    std::string caption = invoice.Header.type == 0 ? "Faktura"_kam.str() : "Dobropis"_kam.str();
    if (invoice.Header.paymentForm == 1) caption = "Prodejka"_kam.str();
    return caption + " " + IntToStrPlain(invoice.Header.number);
}

bool InvoicePricesWithVat(TInvoiceDoc& invoice) {
    invoice.OpenPrintItems();
    const bool with = PricesWithVat(*invoice.Items);
    invoice.FreePrintItems();
    return with;
}

void BuildGridLines(TInvoiceDoc& invoice, TPorFakDlg& window) {
    std::array<std::string, 24> lines;
    invoice.OpenPrintItems();
    std::vector<DocumentRecord> records;
    // Copied because NegativeOldItemsTotal reads the records after the print items are freed.
    for (const TInvoiceLine& item : invoice.Items->Items) records.push_back(item.record);
    const bool withVat = PricesWithVat(*invoice.Items);
    invoice.FreePrintItems();
    BuildVatRecap(invoice.Header, lines, false, kRecapForWindow, false, withVat,
                  NegativeOldItemsTotal(records));
    // The clamp keeps the copy inside the 24-line array: a count of 30 takes 24 lines, a negative
    // one none.
    window.Table.assign(lines.begin(),
                        lines.begin() + std::clamp<std::int32_t>(RecapLineCount, 0, 24));
}

namespace {

// "Placeno": the customer's payment in crowns, asked as at a cash sale (no
// choice of payment kind for an invoice); the amount stays when cancelled.
void AskPaidByCustomer(double& paid) {
    SlipPayment payment;  // in crowns
    payment.czk = paid;
    if (SlipPaidByCustomer(payment, true)) paid = payment.czk;
}

}  // namespace

// Invoice must be set. A handled command ends in a rebuild and refresh even if the user cancelled
// it, since no result is looked at; an unknown number returns false and leaves the window as it
// is.
bool InvoiceGridCommand(int command, TDialogPorFak& window) {
    TInvoiceDoc& invoice = *window.Invoice;
    switch (command) {
        case 151:
            EditInvoiceMessageCommand(invoice);
            break;
        case 153:
            EditInvoiceDiscount(invoice, 1);
            break;
        case 154:
            EditInvoiceDiscount(invoice, 2);
            break;
        case 162:
            EditInvoiceVatRate(invoice);
            break;
        case 163:
            AskPaidByCustomer(window.Paid);
            break;
        case 203:
            EditInvoiceItems(invoice);
            break;
        case 204:
            PrintInvoiceDocument(invoice, false);
            break;
        default:
            return false;
    }
    BuildGridLines(invoice, window);
    window.Refresh(invoice.Header.total.ToDouble());
    return true;
}

// The window keeps a bare pointer to the invoice, which holds because exec() blocks until the
// window closes and the window is deleted before the return.
void OpenInvoiceGrid(TInvoiceDoc& invoice) {
    auto* window = new TDialogPorFak(InvoiceGridCaption(invoice));
    window->SetScale(ScaleBy);
    window->Invoice = &invoice;
    window->CommandRoutine = [](int command, TPorFakDlg& w) {
        return InvoiceGridCommand(command, static_cast<TDialogPorFak&>(w));
    };
    BuildGridLines(invoice, *window);
    window->Refresh(invoice.Header.total.ToDouble());
    window->exec();
    delete window;
}

namespace {

// A foreign-currency invoice's total in its own currency, recomputed from its
// items into a copy, with the invoice's exchange rate written over the label.
std::string ForeignTotalLine(TInvoiceDoc& invoice) {
    InvoiceHeaderRecord copy = invoice.Header;
    invoice.OpenPrintItems();
    RecalcIntoCopy(invoice.Header, copy, nullptr, *invoice.Items);
    invoice.FreePrintItems();
    // The label's 65 columns and the figure's 13 make 78; the memo drops the first two, so the
    // total ends at column 76.
    const std::string line =
        PadLeft(65, TotalLabel(invoice.Header.type) + InvoiceCurrencyLabel(invoice.Header) +
                        RecapCurrencyColumn) +
        RealToStr(copy.total.ToDouble(), 13, 2);
    return OverlayText(7, InvoiceExchangeRateText(invoice.Header), line);
}

}  // namespace

void ShowVatRecap(TInvoiceDoc& invoice) {
    // A print in another currency leaves its code behind; the window is in crowns.
    PrintCurrency = HomeCurrencyLabel;
    const std::string kinds[] = {"faktury ", "dobropisu ", "zálohové faktury "_kam.str(),
                                 "pro-forma faktury "};
    // Keeps the index within the four names: a type of 5 or -1 is captioned like type 0.
    const int kind = invoice.Header.type >= 0 && invoice.Header.type <= 3 ? invoice.Header.type : 0;
    auto* window = new TDanRekapFAK("Daňová rekapitulace "_kam.str() + kinds[kind] +
                                    IntToStrPlain(invoice.Header.number));
    BuildGridLines(invoice, *window);
    // Appended after BuildGridLines, which replaces the whole table. Paid stays 0 in this window,
    // so no payment lines follow.
    if (IsForeignCurrencyInvoice(invoice.Header))
        window->Table.push_back(ForeignTotalLine(invoice));
    window->Refresh(invoice.Header.total.ToDouble());
    window->exec();
    delete window;
}

void ShowNumberedError(const std::string& text1, std::int32_t number, const std::string& text2) {
    ShowErrorBox(text1 + IntToStrWidth(number, 6) + text2);
}

}  // namespace kavlen
