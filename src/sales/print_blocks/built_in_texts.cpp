#include "sales/print_blocks/built_in_texts.h"

#include <initializer_list>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"

namespace kavlen {

namespace {

struct Label {
    int line, column;
    std::string text;
};

template <std::size_t N>
std::array<std::string, N> Lay(std::initializer_list<Label> labels) {
    std::array<std::string, N> lines;
    for (std::string& line : lines) line = Spaces(98);
    for (const Label& label : labels) {
        std::string& line = lines[static_cast<std::size_t>(label.line - 1)];
        line = OverlayText(label.column, label.text, line).substr(0, 98);
    }
    return lines;
}

}  // namespace

std::array<std::string, 27> BuiltInInvoiceHeaderTemplate() {
    // Values: number 1/61, the payment's variable symbol (the hand-over gives
    // it to the accounting system as such); supplier IČO 3/19, DIČ 4/19, name
    // and address 6-9/2; final recipient 15/3; transport 16/18; delivery note 17/14;
    // contract 19/22, the bank account's name 19/59; payment form 20/26, account 20/57; date of
    // the taxable supply 21/32 (two blanks go in at 21/44), constant symbol
    // 21/75; due date 22/32 after the 15 characters from 22/44 moved to
    // 22/1, which is why that label is split; line 23 is the date of issue.
    return Lay<27>({
        {1, 46, "Číslo dokladu:"_kam.str()},
        {2, 46, "(je variabilním symbolem platby)"_kam.str()},
        {3, 2, "Dodavatel:"_kam.str()},
        {3, 14, "IČO:"_kam.str()},
        {4, 14, "DIČ:"_kam.str()},
        {14, 2, "Konečný příjemce:"_kam.str()},
        {16, 2, "Doprava:"_kam.str()},
        {17, 1, "Dodací list:"_kam.str()},  // a blank before the number at 17/14
        {18, 1, std::string(78, '=')},
        {19, 2, "Smlouva/objednávka:"_kam.str()},
        {19, 45, "Bankovní účet:"_kam.str()},  // the account's name from the firm's list
        {20, 2, "Forma úhrady:"_kam.str()},
        {20, 45, "Číslo účtu:"_kam.str()},
        {21, 2, "Datum uskut. zdaň. plnění:"_kam.str()},
        {21, 58, "Konst. symbol:"_kam.str()},
        {22, 16, "sti:"_kam.str()},
        {22, 44, "  Datum splatno"_kam.str()},
    });
}

std::array<std::string, 21> BuiltInDocumentTemplate() {
    // Values: number 1/61; supplier IČO 3/21, DIČ 4/21, name and address
    // 6-9/4; invoice 4/68; order 5/58-77; customer IČO 7/59, DIČ 8/59,
    // address 10-13/42; transport 14/21; date of supply 15/20; line 17 the
    // item table's head (currency at 17/74); date of issue 20/6.
    return Lay<21>({
        {1, 2, "D O D A C Í   L I S T"_kam.str()},
        {1, 46, "Číslo dokladu:"_kam.str()},
        {3, 2, "Dodavatel:"_kam.str()},
        {3, 16, "IČO:"_kam.str()},
        {3, 40, "Odběratel:"_kam.str()},
        {4, 16, "DIČ:"_kam.str()},
        {4, 55, "Faktura:"_kam.str()},
        {5, 40, "Objednávka:"_kam.str()},
        {7, 54, "IČO:"_kam.str()},
        {8, 54, "DIČ:"_kam.str()},
        {14, 2, "Doprava:"_kam.str()},
        {15, 2, "Datum dodání:"_kam.str()},
        {17, 1, "Označení dodávky"_kam.str()},
        {17, 31, "DPH      m.j.   množství cena/jedn. celkem"_kam.str()},
        {19, 2, "Vystavil:"_kam.str()},
        {19, 45, "Převzal:"_kam.str()},
        {20, 1, "Dne:"_kam.str()},
        {21, 2, "Podpis:"_kam.str()},
        {21, 45, "Razítko a podpis:"_kam.str()},
    });
}

}  // namespace kavlen
