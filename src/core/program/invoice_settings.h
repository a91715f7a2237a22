#pragma once
// The invoice settings that no INI key holds: the marker characters of the
// invoice list and of the item lines, the default cash desk of new invoices
// and the switch that lifts the cashier test. The settings that the invoice
// parameters dialog stores live where the INI reading puts them
// (Ks3ParConfig, GlobalSettings, InvoiceTexts, the program options).

namespace kavlen {

struct InvoiceSettings {
    char postedMark = '*';           // posted invoices (0x0001), posted items (0x0010)
    char reversalMark = 'S';         // invoices marked for reversal (0x0002)
    char lockedMark = 'B';           // locked invoices (0x2000), blocked items (0x0100)
    int defaultCashDesk = -1;        // into header offset 255 of a new invoice; -1 none
    bool cashierTestLifted = false;  // every cashier may work on every line
};
extern InvoiceSettings InvoiceConfig;

}  // namespace kavlen
