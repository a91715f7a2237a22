#pragma once
// The cash voucher ("VÝDAJOVÝ POKLADNÍ DOKLAD" or "PŘÍJMOVÝ POKLADNÍ DOKLAD"):
// the printed counterpart of the cash-book entry of a cash purchase, drawn
// with the graphic form printer on the Windows printer chosen before (the
// printer of document kind 7). Positions are in 0.1 mm from the margins
// (150, 150) of the printable area.
//
//     OpenDocumentPrinter(7, title);
//     PrintCashVoucher(1, number, date, 0, false, texts, firm, 0, total);
//
// The texts of the two blocks are in the file code page. The print job ends
// with the voucher; a cancelled printer set-up prints nothing.

#include <cstdint>
#include <string>

#include "base/numbers/date_num.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
// The payee and purpose of a voucher.
struct CashVoucherTexts {
    ShortString<80> payee1;
    ShortString<80> payee2;
    ShortString<80> purpose;
    ShortString<12> payeeVatId;  // DIČ
};
// The firm shown in the "Firma:" frame.
struct CashVoucherFirm {
    ShortString<30> lines[3];
    ShortString<10> id;     // IČO
    ShortString<12> vatId;  // DIČ
};
#pragma pack(pop)
static_assert(sizeof(CashVoucherTexts) == 256);
static_assert(sizeof(CashVoucherFirm) == 117);

inline constexpr std::int16_t kExpenseVoucher = 1;

// The value in 10 places with 2 decimals and a blank before the last six
// characters; empty for a value below 0.009.
std::string CashVoucherAmountText(double value);

// Kind 1 an expense voucher, else a receipt voucher. Copies: further
// vouchers, each half a page lower (a new page before the third with 2).
void PrintCashVoucher(std::int16_t kind, std::int32_t number, DateNum date, std::int16_t copies,
                      bool askPrinter, const CashVoucherTexts& texts, const CashVoucherFirm& firm,
                      double vatRate, double total);

}  // namespace kavlen
