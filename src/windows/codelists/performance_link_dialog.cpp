/*
 * Edits the links between a performance number and a stock item, each kept as one text line. The
 * dialog works on a binary buffer, and Convert translates between the line and that buffer in both
 * directions. The agenda reloads the global VykonSklPol, runs the list window over it and supplies
 * its file text and its save function to RunListAgenda.
 */
#include "windows/codelists/performance_link_dialog.h"

#include <cstring>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/performance_links.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

// Trailing blanks go first, or they would stay inside the item in front of the padding. "AB12"
// becomes "AB12" and eleven zeros; an empty text becomes fifteen zeros.
std::string CompletedItem(std::string_view text) {
    return PadRightCh(StripChar('R', ' ', text), 15, '0');
}

// The record is a length byte and the line; the dialog buffer the number
// (int16) and the item (String[15]).
void Convert(int direction, void* record, std::uint8_t* buffer) {
    auto* line = static_cast<std::uint8_t*>(record);
    // Direction 1 fills the buffer from the line; any other value builds the line from the buffer.
    if (direction == 1) {
        const std::string text(reinterpret_cast<const char*>(line + 1), line[0]);
        // The first blank separates the two parts: "007  AB12" gives number 7 and item "AB12". A
        // line without a blank is read as a number with an empty item.
        const std::size_t blank = text.find(' ');
        const auto number = static_cast<std::int16_t>(TextToLong(text.substr(0, blank)));
        std::string item = blank == std::string::npos
                               ? std::string()
                               : StripChar('L', ' ', text.substr(blank)).substr(0, 15);
        std::memcpy(buffer, &number, 2);
        buffer[2] = static_cast<std::uint8_t>(item.size());
        std::memcpy(buffer + 3, item.data(), item.size());
    } else {
        std::int16_t number = 0;
        std::memcpy(&number, buffer, 2);
        // The length byte is capped at 15, the room the item has in the buffer.
        const std::string item = CompletedItem(
            std::string(reinterpret_cast<const char*>(buffer + 3), std::min<int>(buffer[2], 15)));
        // Three digits, two blanks and fifteen characters make a line of 20 for a number of up to
        // three digits.
        const std::string text = IntToStrZero(number, 3) + "  " + item;
        line[0] = static_cast<std::uint8_t>(text.size());
        std::memcpy(line + 1, text.data(), text.size());
    }
}

}  // namespace

TEditVykSP::TEditVykSP(QWidget* owner) : TEditDialog(owner, kDialogBufferSize) {
    using namespace codelist_dialog;
    SetCaption("Výkon - skladová položka"_kam);
    SetHelpContext(566);
    resize(320, 120);
    Vykon = Field(this, ioInteger, 3, 130, 10, Label(this, "Výkon:"_win, 10));
    Polozka = Field(this, ioString, 15, 130, 38, Label(this, "Skladová položka:"_win, 38));
    AttachPickList(*Vykon, std::make_unique<TLookupVyk>());
    Conversion = [](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        Convert(direction, record, buffer);
    };
    EnsureBuilt();
}

bool TEditVykSP::ValidCheck(int fieldNumber) {
    // Leaving the item field shows the completed text. Convert completes it again, which changes
    // nothing in an item already filled to 15.
    if (fieldNumber == 2) Polozka->ShowText(CompletedItem(ScreenToFile(Polozka->ScreenText())));
    return TEditDialog::ValidCheck(fieldNumber);
}

void EditPerformanceLinksAgenda(QWidget* owner) {
    // Read afresh: another station may have changed the file since the start.
    LoadPerformanceLinks();
    auto* window = CreateListBoxDialog(owner, "Vazby: výkon - skladová položka"_kam, VykonSklPol,
                                       " Výkon                  Skladová položka "_kam);
    window->SetHelpContext(448);
    window->DialogFactory = [owner](TAccessCollection&) {
        return WrapDialog(new TEditVykSP(owner));
    };
    codelist_dialog::RunListAgenda(
        window, [] { return VykonSklPol->FileText(); }, [] { SavePerformanceLinks(*VykonSklPol); });
}

}  // namespace kavlen
