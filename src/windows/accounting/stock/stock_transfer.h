#pragma once
// Main-menu command 170 and the annual recalculation's transfer: the dialog
// "Převod dat do Sadvik" asks for the medium, the run writes the month's
// stock link file (stock_link_file.h) from the documents of every station
// letter, delivers it (in place, to a diskette, or packed into a transfer
// folder) and, from the menu, hands the month's invoices into KOF and offers
// the compulsory archive.

#include <cstdint>

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;

#pragma pack(push, 1)
struct StockTransferRecord {
    std::int16_t medium;
};
#pragma pack(pop)

class TDialogSpoj : public TDialogSet {
    Q_OBJECT
public:
    TDialogSpoj(QWidget* owner, int mode);

    TRadioButtons* ZapsatNa = nullptr;
    int Mode = 0;  // 0 from the menu, 1 from the annual recalculation
};

// Mode 0: command 170; mode 1: the annual recalculation (no KOF, no archive).
void TransferStockToAccounting(int mode);

// The run behind the dialog's OK: medium index and the index of the last
// medium item.
void RunStockTransfer(int medium, int lastItem, int mode);

}  // namespace kavlen
