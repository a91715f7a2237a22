/*
 * Fills the program-wide ExchangeRateSheet from two files, lets the user edit it and writes it
 * back. EditExchangeRateSheet sets the order: ReadRateFile, LoadExchangeRateFile, dialog, save.
 * The two readers and the dialog share no data but that sheet.
 */
#include "windows/codelists/exchange_rate_sheet.h"

#include <QLabel>
#include <filesystem>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "core/program/exchange_rate.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

TInpStr* Field(QWidget* parent, std::string_view screenLabel, TTypItem type, int chars, int top) {
    auto* label = new QLabel(ScreenToQString(screenLabel), parent);
    label->setGeometry(12, top + 3, 100, 16);
    auto* field = new TInpStr(parent);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(120, top);
    field->SetMyLabel(label);
    return field;
}

// Only the rate may be changed in the cash-desk program.
bool IsCashDeskProgram() {
    // The upper-cased file name decides, so a program called pokladna.exe matches, and renaming
    // the program file can change which fields are locked.
    return UpperStr(std::filesystem::path(ProgramFileHostPath()).filename().string())
               .find("POKLAD") != std::string::npos;
}

void ReadRateFile() {
    FileHandle file;
    int rc = file.Open(RateFileName(), kOpenRead | kShareDenyNone);
    // A missing file is no error: the sheet keeps the rate it already has.
    if (rc == kErrorFileNotFound || rc == kErrorPathNotFound) return;
    Real48 rate;
    std::size_t done = 0;
    if (rc == 0) rc = file.Read(0, &rate, sizeof rate, &done);
    // A short read comes back with rc 0, so it is turned into an error here; otherwise a
    // half-filled rate would reach the sheet.
    if (rc == 0 && done != sizeof rate) rc = 100;  // read past the end
    if (rc != 0) {
        ShowIOError(RateFileName(), rc);
        return;
    }
    ExchangeRateSheet.rate = rate;
}

}  // namespace

TKursListekEdi::TKursListekEdi(QWidget* owner) : TEditDialog(owner, sizeof(ExchangeRate)) {
    SetCaption("Kursovní lístek"_kam);
    SetHelpContext(567);
    resize(260, 150);
    Mena = Field(this, "měna"_win, ioString, 15, 10);
    Jednotky = Field(this, "počet jednotek"_win, ioWord, 5, 38);
    Kurs = Field(this, "kurs"_win, ioReal, 9, 66);
    Kurs->SetRealDP(4);
    EnsureBuilt();
    if (IsCashDeskProgram()) {
        DisableField(1);
        DisableField(2);
    }
}

void EditExchangeRateSheet(QWidget* owner) {
    // The rate has to be in the sheet before the next call, which creates a missing KursList.Dat
    // from it.
    ReadRateFile();
    LoadExchangeRateFile(RateSheetFileName());
    auto* dialog = new TKursListekEdi(owner);
    ExecuteDialog(dialog, ExchangeRateSheet);
    SaveExchangeRateFile(RateSheetFileName());
}

}  // namespace kavlen
