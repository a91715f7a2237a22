/*
 * Edits the shared list of responsible places in a list window and offers the same list as a
 * look-up for other forms. All of it works on the global ResponsiblePlaces, which may be closed
 * (null) at times. A look-up copies the list's lines once, in its constructor, so the list has to
 * be open before one is built. Key checks go back to the live list by number instead of searching
 * the copied lines.
 */
#include "windows/agendas/small_assets/dkp_responsible_places_agenda.h"

#include "agendas/small_assets/dkp_responsible_places.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

constexpr int kListHelpContext = 459;
constexpr int kDialogHelpContext = 601;

// CheckKey and NameOfKey both convert through here, so a typed key means the same number to both.
std::int32_t TypedNumber(std::string_view text) {
    return TextToLong(StripChar('B', ' ', text));
}

// Holds the shared places list open for as long as a look-up over it lives.
class PlacesHold {
public:
    // The list is opened only if nobody had it open, and opened_ remembers that. A list found open
    // is therefore left open by the destructor for whoever opened it.
    PlacesHold() : opened_(!ResponsiblePlaces) {
        if (opened_) OpenResponsiblePlaces();
    }
    ~PlacesHold() {
        if (opened_) CloseResponsiblePlaces();
    }
    // A copy would carry the same opened_ and close the one shared list a second time.
    PlacesHold(const PlacesHold&) = delete;
    PlacesHold& operator=(const PlacesHold&) = delete;

private:
    bool opened_;
};

// The list is open before the look-up takes its lines.
class HeldPlacesLookup : private PlacesHold, public TLookupOdpoMi {};

}  // namespace

TEditOdpoMi::TEditOdpoMi(QWidget* owner) : TEditDialog(owner, sizeof(ResponsiblePlaceRecord)) {
    using namespace codelist_dialog;
    SetCaption("Odpovědné místo"_kam);
    SetHelpContext(kDialogHelpContext);
    resize(360, 110);
    Cislo = Field(this, ioLongint, 6, 170, 10, Label(this, "Odpovědnostní místo:"_win, 10));
    Cislo->SetAlignment(Qt::AlignRight);
    Nazev = Field(this, ioString, 20, 170, 38, Label(this, "Název:"_win, 38));
    EnsureBuilt();
}

TLookupOdpoMi::TLookupOdpoMi() : TLookupColl(29, 2, 6) {
    DescColumn = 9;
    SetText(kLookupCaptionText, "Odpovědnostní místo"_kam);
    SetText(kLookupNotFoundText, "Odpovědnostní místo není v číselníku"_kam);
    if (!ResponsiblePlaces) return;
    for (std::int32_t i = 0; i < ResponsiblePlaces->Count(); ++i) {
        std::string line;
        ResponsiblePlaces->GetText(i, line);
        // Appending gives each line the index it has in the shared list; CheckKey depends on that
        // when it stores a list index in Current.
        AtInsert(Count(), new std::string(std::move(line)));  // already in number order
    }
}

// A closed list counts as "not found", just like an unknown number. Current changes only on
// success, and the message is left out when ShowNotFound is off.
bool TLookupOdpoMi::CheckKey(std::string_view text) {
    const std::int32_t index =
        ResponsiblePlaces ? ResponsiblePlaces->IndexOfNumber(TypedNumber(text)) : -1;
    if (index >= 0) {
        Current = index;
        return true;
    }
    if (ShowNotFound) ShowErrorBox(NotFoundMessage);
    return false;
}

// The single blank stays as the answer when the list is closed or the number is unknown.
void TLookupOdpoMi::NameOfKey(std::string_view keyText, std::string& description) {
    description = " ";
    if (!ResponsiblePlaces) return;
    const std::int32_t number = TypedNumber(keyText);
    if (ResponsiblePlaces->Contains(number)) description = ResponsiblePlaces->NameOf(number);
}

std::unique_ptr<TLookupColl> HeldResponsiblePlacesLookup() {
    return std::make_unique<HeldPlacesLookup>();
}

void ResponsiblePlacesAgenda(QWidget* owner) {
    OpenResponsiblePlaces();
    auto* window = CreateListBoxDialog(owner, "Odpovědnostní místa"_kam, ResponsiblePlaces.get(),
                                       "   místo n á z e v             "_kam);
    window->SetHelpContext(kListHelpContext);
    window->DialogFactory = [owner](TAccessCollection&) {
        auto* dialog = new TEditOdpoMi(owner);
        // A new number must be 0 or more and not in the list yet; refused without a message.
        dialog->FieldCheck = [dialog](int field, TEditDialog&) {
            if (field != 1) return true;
            const std::int32_t number = codelist_dialog::NumberValue(dialog->Cislo);
            // With 5 already in the list, typing 5 or -1 is refused, while a 0 not yet listed
            // passes.
            return number >= 0 && !(ResponsiblePlaces && ResponsiblePlaces->Contains(number));
        };
        return WrapDialog(dialog);
    };
    window->KeepCollection();
    ExecuteDialog(window);
    // The window works on the bare pointer taken from ResponsiblePlaces, so the list may be closed
    // only after ExecuteDialog has returned.
    CloseResponsiblePlaces();
}

}  // namespace kavlen
