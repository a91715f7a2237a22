#pragma once
// The cash-desk INI file KASANTOR.INI of the company data directory, shared
// with the separate cash-desk program: the payment cards, the cash-desk
// switches of [Global] (read from the copy on drive C: first, then from the
// company's file) and the sales-slip switches of [Paragon].

#include <string>
#include <string_view>

#include "base/string_collection.h"

namespace kavlen {

struct CashDeskSettings {
    bool nextReceipt = false;     // PARAGON=DALSI
    bool scanner = false;         // SNIMAC=MUSTEK
    bool cashState = false;       // STAVPENEZ=ANO
    int cashierLoginBits = 0;     // POKLADNIK: 1 name, 2 password
    std::string itemChoiceText;   // SKLPOLVYBER, 15
    bool debugToFile = false;     // DEBUG=FILE
    std::string drawerCommand;    // SUFLE: the first word, 40
    std::string drawerParameter;  // SUFLE: the rest, 20
    bool security = false;        // SECURITY
    std::string centreText;       // STREDISKO, 80
    // [Paragon]
    bool euroPrint = false;
    bool crowns = true;
    bool negativeBalanceWarning = true;
    bool quantityEntry = false;
    bool reprice = true;
    bool f4Price = false;
    int lineFeeds = 0;  // ODRAD
};
extern CashDeskSettings CashDeskConfig;

// Company data directory + "\KASANTOR.INI".
std::string CashDeskIniFileName();

// The payment-card list: sorted texts, made on first use.
TStringCollection& PaymentCards();
void FreePaymentCardList();

// Start-up: the payment cards, then [Global] of the drive-C copy and of the
// company's file.
void ReadCashDeskIni();
void ReadPaymentCards();
// Pass 1 the drive-C copy (nothing when the company data directory is on
// drive C:), pass 0 the company's file.
void ReadCashDeskGlobal(int pass);
// When the cash-desk parameter window opens: [Paragon] and the price and
// option keys of [KS3Par] of KAVLEN.INI. A line-feed count ODRAD that is no
// number reads as 0 and is reported in a warning that names the key.
void ReadCashDeskParameters();

}  // namespace kavlen
