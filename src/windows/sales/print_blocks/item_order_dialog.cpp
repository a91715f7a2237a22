/*
 * Asks for the order in which the items of a document are printed. AskItemOrder first tests the
 * print flag and answers with the order of entry when it is off; otherwise ItemOrderDialog shows
 * the radio buttons and returns the chosen index.
 */
#include "windows/sales/print_blocks/item_order_dialog.h"

#include <cstdint>

#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program/program_options.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TTrideniEdi::TTrideniEdi(QWidget* owner) : TDialogSet(owner, sizeof(std::int16_t)) {
    SetCaption("Pořadí položek"_kam);
    resize(260, 150);
    Poradi = new TRadioButtons(this);
    Poradi->setTitle(ScreenToQString("Pořadí položek:"_win));
    const bool shelves = ProgramOptionOn(32);
    // The shelf choice stands last, so option 32 does not shift the index of the other three.
    Poradi->SetItemList(shelves
                            ? std::string("dle pořízení;dle názvů;dle kódů položek;dle regálů"_win)
                            : std::string("dle pořízení;dle názvů;dle kódů položek"_win));
    Poradi->move(12, 10);
    EnsureBuilt();
}

int ItemOrderDialog(QWidget* owner) {
    // The preselected button; its 16-bit type must match the size given to TDialogSet.
    std::int16_t order = kOrderOfEntry;
    auto* dialog = new TTrideniEdi(owner);
    if (ExecuteDialog(dialog, order) != kModalOk) return -1;
    return order;
}

int AskItemOrder(QWidget* owner) {
    if ((Ks3ParConfig.invoicePrintFlags & kPrintSortedLines) == 0) return kOrderOfEntry;
    return ItemOrderDialog(owner);
}

}  // namespace kavlen
