/*
 * Prints an invoice onto a preprinted form at positions read from the program's INI file.
 * LoadFormLayout fills the shared InvoiceForm from two sections and sorts its fields by row and
 * column; PrintFormHeader and PrintFormItem then go through the sorted lists once, which is what
 * lets them build a line from left to right. The layout has to be loaded before anything is
 * printed, FormLayoutOk tells whether it is complete, and FreeFormLayout empties it.
 */
#include "sales/print_blocks/invoice_form.h"

#include <algorithm>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program_ini.h"
#include "print/channel/print_channel.h"
#include "sales/print_blocks/printed_document.h"
#include "sales/print_blocks/printed_item_table.h"

namespace kavlen {

FormLayout InvoiceForm;

namespace {

// Returns exactly count numbers, so callers may index the result without checking its size. What
// follows them goes to rest with its own commas intact: "5,10,a, b" with count 2 gives 5, 10 and
// "a, b".
std::vector<int> Numbers(const std::string& value, std::string* rest, int count) {
    std::vector<int> numbers;
    std::string text = value;
    for (int i = 0; i < count; ++i)
        numbers.push_back(TextToInt(StripChar('B', ' ', CutTokenAnsi(text, ','))));
    if (rest) *rest = text;
    return numbers;
}

// Row 3, column 10 sorts as 310 and row 4, column 2 as 402; the rows stay apart as long as columns
// are below 100. Fields at the same position keep their order from the INI file.
void Sort(std::vector<FormField>& fields) {
    std::stable_sort(fields.begin(), fields.end(), [](const FormField& a, const FormField& b) {
        return a.row * 100 + a.column < b.row * 100 + b.column;
    });
}

// Returns the text for a field and sets how it is printed: ' ' plain, 'W' bold and wide, 'B' bold,
// 0 for an unknown key, which the caller then leaves out. The attribute changes between the groups
// of tests below, so a new key takes its style from the place where it is inserted.
std::string FieldValue(const FormField& f, const InvoiceHeaderRecord& h, const PartnerRecord& c,
                       char& attribute) {
    attribute = ' ';
    // The period is MMYY, so 326 becomes 1 March 2026.
    const DateNum periodStart =
        EncodeDateNum(1, static_cast<std::uint16_t>(h.vatPeriod / 100),
                      ExpandYear(static_cast<std::uint16_t>(h.vatPeriod % 100)));
    const std::string& k = f.key;
    if (k == "CISFAK") return attribute = 'W', InvoiceNumberText(h.number);
    if (k == "TEXT") return f.text;
    if (k == "OBJ_HS") return h.contract.Str();
    if (k == "KONSTSY") return PadLeft(4, std::to_string(h.constantSymbol));
    if (k == "CIF") return "(" + PadLeft(4, std::to_string(h.partner)) + ")";
    if (k == "ICO") return PadRight(8, std::string(c.companyNumber.View().substr(0, 8)));
    if (k == "DIC")
        return PartnerVatIdText(c.country.View(), c.vatNumber.View(), c.taxOffice, periodStart);
    if (k == "FORMAUH") return PaymentFormName(h.paymentForm);
    attribute = 'B';
    if (k == "NAZODB") return c.name.Str();
    if (k == "NAZFIR") return c.registeredName.Str();
    if (k == "NAZFIR2") return c.further1.Str();
    if (k == "ULICE") return c.street.Str();
    if (k == "POSTA") return c.place.Str();
    if (k == "PSC") return PostalCodeText(c.postcode);
    if (k == "DENSPL") return DateNumToLongText(h.dueDate);
    if (k == "DENODE") return DateNumToLongText(h.issueDate);
    if (k == "DENPOV") return DateNumToLongText(h.supplyDate);
    attribute = 0;
    return {};
}

}  // namespace

bool IsFormMode() {
    return (Ks3ParConfig.invoicePrintFlags & kPrintPreprintedForm) != 0;
}

void LoadFormLayout() {
    // Starting from an empty layout keeps fields of an earlier load from mixing with the new ones;
    // outside form mode it stays empty.
    InvoiceForm = FormLayout{};
    if (!IsFormMode()) return;
    InvoiceForm.loaded = true;
    InvoiceForm.indent = Ks3ParConfig.leftMargin;
    const std::string ini = ProgramIniFileOf(ProgramDirectory);
    for (const auto& [key, value] : ReadIniEntries(ini, "Faktura_zahlavi")) {
        if (key == "ODSAZENI") {
            // Overrides the left margin set above as the default.
            InvoiceForm.indent = TextToInt(StripChar('B', ' ', value));
            continue;
        }
        FormField f;
        f.key = key.substr(0, 10);
        const auto n = Numbers(value, &f.text, 2);
        f.row = n[0];
        f.column = n[1];
        // Just TEXT fields print wording from the INI file; for other keys whatever follows the
        // two numbers is dropped.
        if (key != "TEXT") f.text.clear();
        InvoiceForm.header.push_back(f);
    }
    Sort(InvoiceForm.header);
    if (InvoiceForm.header.empty()) {
        ShowErrorBox("Nutno naplnit sekci [Faktura_zahlavi] v KAVLEN.INI"_kam);
        // The item section is not read in this case, so FormLayoutOk answers false whether or not
        // the test page is printed.
        if (AskYesNo("Tisknout zkušební stránku?"_kam)) PrintFormTestPage();
        return;
    }
    for (const auto& [key, value] : ReadIniEntries(ini, "Faktura_polozka")) {
        // Here the numbers are column and width, not row and column; PRVNI and POSLEDNI use the
        // first number alone, as the first and last item row. The row stays 0, so the sort below
        // goes by column.
        const auto n = Numbers(value, nullptr, 2);
        if (key == "PRVNI")
            InvoiceForm.first = n[0];
        else if (key == "POSLEDNI")
            InvoiceForm.last = n[0];
        else
            InvoiceForm.items.push_back({key.substr(0, 10), 0, n[0], n[1], {}});
    }
    Sort(InvoiceForm.items);
    // These messages only inform the user and the incomplete layout stays in place; callers find
    // out through FormLayoutOk, which tests the same conditions.
    if (InvoiceForm.items.empty())
        ShowErrorBox("Nutno naplnit sekci [Faktura_polozka] v KAVLEN.INI"_kam);
    else if (InvoiceForm.first == 0)
        ShowErrorBox("Nutno definovat PRVNI v sekci [Faktura_polozka] v KAVLEN.INI"_kam);
    else if (InvoiceForm.first >= InvoiceForm.last)
        ShowErrorBox("Nutno definovat POSLEDNI v sekci [Faktura_polozka] v KAVLEN.INI"_kam);
}

bool FormLayoutOk() {
    if (!IsFormMode()) return true;
    const FormLayout& f = InvoiceForm;
    return f.loaded && !f.header.empty() && !f.items.empty() && f.first > 0 && f.first < f.last;
}

int FormPageLength() {
    return IsFormMode() ? InvoiceForm.last : PageLength;
}

void FreeFormLayout() {
    if (IsFormMode()) InvoiceForm = FormLayout{};
}

// Cuts or pads the buffer to column - 2 characters, adds one character for the opening code or a
// blank, and so starts the value at its column: for column 10, eight characters are kept, the
// ninth is the code and the value begins at the tenth. A longer value to the left is cut off by
// this, so fields must come in ascending column order.
void PlaceFormValue(std::string& buffer, int column, const std::string& value, char attribute) {
    buffer = PadRight(std::max(column - 2, 0), buffer)
                 .substr(0, static_cast<std::size_t>(std::max(column - 2, 0)));
    const char open = attribute == 'B' ? kCodeBoldOn : attribute == 'W' ? kCodeBoldWideOn : ' ';
    const char close = attribute == 'B' ? kCodeBoldOff : attribute == 'W' ? kCodeBoldWideOff : ' ';
    buffer += open + value + close;
    if (buffer.size() > 255) buffer.resize(255);
}

void PrintFormHeader(TPrintedDoc& doc, const PartnerRecord& customer) {
    doc.LineNo = 1;
    std::string buffer;
    const std::string indent = Spaces(InvoiceForm.indent);
    for (const FormField& f : InvoiceForm.header) {
        while (doc.LineNo < f.row) {
            PrintStyledLine(buffer.empty() ? std::string() : indent + buffer);
            buffer.clear();
            ++doc.LineNo;
        }
        char attribute = ' ';
        const std::string value = FieldValue(f, doc.Header, customer, attribute);
        if (attribute != 0) PlaceFormValue(buffer, f.column, value, attribute);
        doc.LineNo = f.row;
    }
    // The last row has no later field to push it out, so it is printed here.
    if (!buffer.empty()) PrintStyledLine(indent + buffer);
}

void PrintFormItem(TPrintedDoc& doc, const DocumentRecord& line, double coefficient) {
    while (doc.LineNo < InvoiceForm.first - 1) {
        PrintLine("");
        ++doc.LineNo;
    }
    std::string buffer;
    for (const FormField& f : InvoiceForm.items) {
        std::string value;
        if (f.key == "NAZEV")
            value = ItemNameText(line, 30);
        else if (f.key == "DPH")
            value = PadLeft(f.width, VatRateText(line, true, doc.Header.vatPeriod));
        else if (f.key == "MNOZSTVI")
            value = PadLeft(f.width, QuantityText(line, coefficient));
        else if (f.key == "CENA")
            value = PadLeft(f.width, UnitPriceText(line, true, kPrintNormal, doc.CurrencyRate));
        else if (f.key == "KORUNY")
            value = PadLeft(f.width, LineValueText(line, true, coefficient, doc.CurrencyRate));
        else
            continue;
        PlaceFormValue(buffer, f.column, value, ' ');
    }
    PrintStyledLine(Spaces(InvoiceForm.indent) + buffer);
    ++doc.LineNo;
}

// Prints a ruler for measuring positions on the form: the digits give the column modulo 10, and
// each fifth line starts with its line number, such as " 5-". Cancelling the width prompt prints
// nothing.
void PrintFormTestPage() {
    std::string value = "95";
    if (InputTextBox("Šířka zkušební stránky"_kam, "Šířka: "_kam, value, 2, 2) != kResultOk) return;
    const int width = TextToInt(StripChar('B', ' ', value));
    for (int n = 1; n <= PageLength; ++n) {
        // Both prefixes fill columns 1 to 3, which is why the digits start at column 4.
        std::string line = n % 5 == 0 ? PadLeft(2, std::to_string(n)) + "-" : "123";
        for (int column = 4; column <= width; ++column)
            line += static_cast<char>('0' + column % 10);
        PrintLine(line);
    }
}

}  // namespace kavlen
