/*
 * Fills CashDeskConfig and the payment-card list in two stages. ReadCashDeskIni takes the cards
 * and then passes [Global] of up to two files through ApplyCashDeskGlobal, the later file working
 * on top of the earlier one's results. ReadCashDeskParameters adds the [Paragon] switches and
 * hands two keys of the program INI file to ApplyKs3ParEntry.
 */
#include "core/cash_desk_ini.h"

#include <memory>

#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/ini_tokens.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

CashDeskSettings CashDeskConfig;

namespace {

std::unique_ptr<TStringCollection> gPaymentCards;

// Keys set by comparison, such as PARAGON, follow the last entry read. STAVPENEZ, DEBUG and
// POKLADNIK only switch things on, so an entry in the second file cannot take back what the first
// one set.
void ApplyCashDeskGlobal(std::string_view key, const std::string& value) {
    CashDeskSettings& c = CashDeskConfig;
    if (key == "PARAGON")
        c.nextReceipt = value == "DALSI";
    else if (key == "SNIMAC")
        c.scanner = value == "MUSTEK";
    else if (key == "STAVPENEZ") {
        if (value == "ANO") c.cashState = true;
    } else if (key == "POKLADNIK") {
        for (const std::string& t : SplitText(value, ',')) {
            if (t == "JMENO") c.cashierLoginBits |= 1;
            if (t == "HESLO") c.cashierLoginBits |= 2;
        }
    } else if (key == "SKLPOLVYBER")
        c.itemChoiceText = value.substr(0, 15);
    else if (key == "DEBUG") {
        if (value == "FILE") c.debugToFile = true;
    } else if (key == "SUFLE") {
        // "OPEN COM1 X" gives the command "OPEN" and the parameter "COM1 X"; one word alone leaves
        // the parameter empty.
        std::string rest = StripChar('L', ' ', value);
        std::size_t blank = rest.find(' ');
        c.drawerCommand = rest.substr(0, blank).substr(0, 40);
        c.drawerParameter =
            blank == std::string::npos ? std::string() : rest.substr(blank + 1).substr(0, 20);
    } else if (key == "SECURITY")
        c.security = true;
    else if (key == "PKARTA")
        PaymentCards().InsertOrFree(new std::string(value));
    else if (key == "STREDISKO")
        c.centreText = value.substr(0, 80);
}

}  // namespace

std::string CashDeskIniFileName() {
    return AddBackslash(DataDirectory) + "KASANTOR.INI";
}

TStringCollection& PaymentCards() {
    if (!gPaymentCards) gPaymentCards = std::make_unique<TStringCollection>(10, 10);
    return *gPaymentCards;
}

void FreePaymentCardList() {
    gPaymentCards.reset();
}

void ReadPaymentCards() {
    auto entries = ReadIniEntries(CashDeskIniFileName(), "PKarty");
    // A file with no card entries leaves the list as it stands instead of emptying it.
    if (entries.empty()) return;
    PaymentCards().FreeAll();
    for (const auto& [key, value] : entries)
        PaymentCards().InsertOrFree(new std::string(key + " " + value));
}

void ReadCashDeskGlobal(int pass) {
    std::string file = CashDeskIniFileName();
    if (pass == 1) {
        std::string drive = DriveLetterOf(file);
        if (drive.empty() || drive == "C") return;
        // "F:\FIRMA\KASANTOR.INI" is read here as "C:\FIRMA\KASANTOR.INI".
        file = "C" + file.substr(1);
    }
    for (auto& [key, value] : ReadIniEntries(file, "Global"))
        ApplyCashDeskGlobal(key, UpperStr(value));
}

void ReadCashDeskIni() {
    // The cards go first: PKARTA entries of [Global] add to the list, and FreeAll in
    // ReadPaymentCards would drop them if it ran later.
    ReadPaymentCards();
    ReadCashDeskGlobal(1);
    ReadCashDeskGlobal(0);
}

void ReadCashDeskParameters() {
    CashDeskSettings& c = CashDeskConfig;
    // Only a preset for a blank site code; a TISKEURO entry decides either way.
    if (StripChar('B', ' ', SiteCode).empty()) c.euroPrint = true;
    for (auto& [key, raw] : ReadIniEntries(CashDeskIniFileName(), "Paragon")) {
        std::string value = UpperStr(raw);
        if (key == "KORUNY") {
            if (value == "NORMAL") c.crowns = false;
        } else if (key == "HLASITMINUS") {
            if (value == "NE") c.negativeBalanceWarning = false;
        } else if (key == "MNOZSTVI") {
            if (value == "PORIZ") c.quantityEntry = true;
        } else if (key == "TISKEURO")
            c.euroPrint = value == "ANO";
        else if (key == "PRECENIT")
            c.reprice = value != "NE";
        else if (key == "CENAPROF4")
            c.f4Price = value == "ANO";
        else if (key == "ODRAD") {
            std::int32_t n = 0;
            // The number is parsed from the upper-cased copy, while the warning is given the text
            // as written.
            if (!StrictIniNumber(value, n))
                WarnBadIniNumber("KASANTOR.INI", "Paragon", "ODRAD", raw);
            c.lineFeeds = n;
        }
    }
    // Of CENY only the levels and their kinds; the price-list type stays as
    // the start read it.
    const int priceListType = Ks3ParConfig.priceListPerWarehouse;
    for (auto& [key, value] : ReadIniEntries(ProgramIniFileOf(DataDirectory), "KS3Par"))
        if (key == "CENY" || key == "PROGRAMPARAMETR") ApplyKs3ParEntry(key, value);
    Ks3ParConfig.priceListPerWarehouse = priceListType;
}

}  // namespace kavlen
