#pragma once
// Command 179, "Reinstalace blokačních karet": rebuilds KVB01<u>.DAT from the
// received orders of the chosen years. Every open line of a live, not covered
// order gets a card for what is still to deliver (two lines of one item in
// one warehouse sum into one card), cards entered by hand (order reference
// "00000000") survive, everything else is dropped. Cards take the order
// reference of the year their order belongs to.
//
// Only a station alone in the network rebuilds the file ("Nemohu provést,\r
// nejsem v síti sám!" otherwise); the new file is complete before it takes
// the old one's place.

#include <cstdint>
#include <vector>

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TCheckBoxes;

class TReinstBloKar : public TDialogSet {
    Q_OBJECT
public:
    explicit TReinstBloKar(QWidget* owner);
    TCheckBoxes* RokyBox = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The dialog over the last five years of the list (four-digit years, oldest
// first), the newest checked; `baseYear` is the year of bit 0 of `mask`.
TReinstBloKar* BuildReinstallDialog(const std::vector<int>& years, int& baseYear,
                                    std::uint16_t& mask);
// The menu command: the dialog, then the rebuild on OK.
void RunBlockingCardReinstall(const std::vector<int>& years);
// Bit k of the mask stands for baseYear + k. False when refused.
bool RebuildCardsFromOrders(int baseYear, std::uint16_t mask);

}  // namespace kavlen
