#pragma once
// The responsible-places agenda (702, "Odpovědnostní místa"), its edit dialog
// and the look-up of a responsible-place field over the shared list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"
#include "ui/dialogs/edit_dialog.h"

class QWidget;

namespace kavlen {

class TEditOdpoMi : public TEditDialog {
    Q_OBJECT
public:
    explicit TEditOdpoMi(QWidget* owner);
    TInpStr* Cislo = nullptr;  // "Odpovědnostní místo:", 6 digits
    TInpStr* Nazev = nullptr;  // "Název:", 20 characters
};

// The look-up of a responsible-place field: the lines of the shared list
// (none while no list is open); a typed key is read as a number and looked
// up by it.
class TLookupOdpoMi : public TLookupColl {
public:
    TLookupOdpoMi();
    bool CheckKey(std::string_view text) override;
    void NameOfKey(std::string_view keyText, std::string& description) override;
};

// The look-up of the stock-document header's responsible-place field: the
// shared list held open (opened here when no one had it) for as long as the
// look-up lives, so that it is there before the lines are taken.
std::unique_ptr<TLookupColl> HeldResponsiblePlacesLookup();

// Command 702: the shared list in its window; a deletion rewrites the file
// when the window closes.
void ResponsiblePlacesAgenda(QWidget* owner);

}  // namespace kavlen
