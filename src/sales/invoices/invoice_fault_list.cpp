/*
 * Keeps faults sorted as they are added and turns each one into a fixed-width printed line.
 * AddFault puts an entry straight into its place, so Entries needs no sorting step before reading.
 * FaultLineText joins the numbers, the words from FaultText and the amounts that the kind calls
 * for.
 */
#include "sales/invoices/invoice_fault_list.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"

namespace kavlen {

bool FaultListByNumberOnly = false;

namespace {

bool HasComparedAmount(int kind) {
    return kind == 7 || kind == 9 || kind == 10 || kind == 15;
}
bool HasInvoiceAmount(int kind) {
    return kind == 5 || kind == 6 || HasComparedAmount(kind);
}

}  // namespace

void TListCh::AddFault(std::int32_t invoice, std::int32_t document, double compared,
                       double invoiceAmount, std::uint8_t kind) {
    const FaultEntry entry{invoice, document, kind, invoiceAmount, compared};
    // Copied from FaultListByNumberOnly when the list was constructed, so a later change of the
    // global cannot mix two orders in one list.
    const bool numberOnly = byNumberOnly_;
    const auto before = [numberOnly](const FaultEntry& a, const FaultEntry& b) {
        if (a.invoice != b.invoice) return a.invoice < b.invoice;
        return !numberOnly && a.kind < b.kind;
    };
    // upper_bound gives the place after the last equal key, which keeps equal faults in order of
    // arrival.
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), entry, before), entry);
}

std::string FaultText(std::uint8_t kind) {
    // The position in the table is the fault kind, so inserting or dropping a text shifts the
    // meaning of those after it.
    static const std::array<std::string_view, 18> texts = {
        "",
        "doklad neexistuje",
        "na dokladu jiné číslo faktury"_kam,
        "doklad není typu \"prodej na fakturu\""_kam,
        "špatně spočítaná hodnota faktury"_kam,
        "faktura označena, ale chybí v KOF"_kam,
        "faktura neoznačena, ale existuje v KOF"_kam,
        "jiná hodnota faktury v KOF ("_kam,
        "faktura není zúčtována do tržeb"_kam,
        "v tržbách XW jiné koruny ("_kam,
        "v tržbách YB jiné koruny ("_kam,
        "faktura současně ve XW i YB"_kam,
        "v pokladně nenalezen pokladní doklad "_kam,
        "na pokladním dokladu jsou jiné koruny"_kam,
        "pokl. doklad není zúčtován do tržeb"_kam,
        "v tržbách XW jiné koruny("_kam,
        "v tržbách YB jiné koruny"_kam,
        "pokl. doklad současně ve XW i YB"_kam,
    };
    return kind < texts.size() ? std::string(texts[kind]) : std::string();
}

std::string FaultLineText(const FaultEntry& entry) {
    std::string line = IntToStrWidth(entry.invoice, 10) + " ";
    line += entry.kind == 5 ? '#' : entry.kind == 6 ? '@' : ' ';
    line += entry.document < 1 ? Spaces(8) : IntToStrWidth(entry.document, 8);
    line += "  ";
    std::string text = FaultText(entry.kind);
    // The texts of kinds 7, 9, 10 and 15 end with an open bracket that is closed here: kind 7 with
    // 1200.5 ends in "(1200.50)".
    if (HasComparedAmount(entry.kind)) text += RealToStrDec(entry.comparedAmount, 2) + ")";
    line += PadRight(40, text);
    if (HasInvoiceAmount(entry.kind)) line += RealToStr(entry.invoiceAmount, 12, 2);
    return line;
}

}  // namespace kavlen
