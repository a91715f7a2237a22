/*
 * Decides whether an entered document line may be posted, and computes the amounts and unit fields
 * stored in it. The Check functions return true when the line may go on; most refusals show their
 * own error box, so a caller need only stop. TentativeLinePost ties the card side together: it
 * applies the movement to the card it is given and hands the result to CheckCardBalance. Checks on
 * earlier movements read the card's chain through PostingDocumentFile() and depend on the month
 * set in WorkingPeriod.
 */
#include "stock/posting/document_line_checks.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/oil_report_regions.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/documents/document_file.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

void Refuse(std::string_view prefix, std::string_view text) {
    if (prefix.empty())
        ShowErrorBox(text);
    else
        ShowErrorBox("\x03" + std::string(prefix) + "\r" + std::string(text));
}

// Unlike Refuse, this stays silent when the caller passes no callback, so a caller can do without
// the notices but not without the refusals.
void Say(const DialogMessage& say, std::string_view prefix, std::string_view text) {
    if (!say) return;
    if (prefix.empty())
        say(text);
    else
        say("\x03" + std::string(prefix) + "\r" + std::string(text));
}

}  // namespace

bool CheckLineUnitPrice(const DocumentRecord& line) {
    const long double price = line.unitPrice;
    if (price > 0) return true;
    // A zero price passes for an opening change or when the option allows it; a negative price is
    // refused in every case.
    if (price == 0 &&
        (line.movementType == kMovementOpeningChange || GlobalSettings.zeroSalesPriceAllowed))
        return true;
    ShowErrorBox("Cena musí být větší jak nula!"_kam);
    return false;
}

bool PriceDeviatesFromAverage(double averagePrice, double unitPrice) {
    // Without a positive average there is nothing to compare with, and the division below would
    // have no valid divisor.
    if (averagePrice <= 0) return false;
    // In hundredths of a per cent, so that exactly 50 % is not "more than".
    const long double deviation = std::fabs((averagePrice - unitPrice) / averagePrice) * 100.0L;
    // With an average of 10, a price of 15 gives 5000 and is accepted, while 15.01 or 4.99 gives
    // 5010 and counts as a deviation. Rounding also absorbs small floating-point errors at the
    // limit.
    return std::llround(deviation * 100) > 5000;
}

void WarnPriceDeviation(double storedAverage, double copyAverage, double unitPrice) {
    // The stored average only decides whether a warning makes sense; the comparison uses the
    // average of the copy. The answer to the box is not passed back to the caller.
    if (storedAverage <= 0 || !PriceDeviatesFromAverage(copyAverage, unitPrice)) return;
    WarnOkCancel(std::string("Zadaná cena se liší od skladové o více jak "_kam) + "50" +
                 std::string(" procent."_kam));
}

bool CheckLineSalePrice(double salePrice) {
    if (salePrice > 0 || (salePrice == 0 && GlobalSettings.zeroSalesPriceAllowed)) return true;
    ShowErrorBox("Cena musí být větší jak nula!"_kam);
    return false;
}

bool CheckLineDiscount(DocumentRecord& line, double value, bool coefficientMode) {
    // Stored in hundredths: 12.5 becomes 1250, and a coefficient of 1.25 becomes 125. The field is
    // set before the tests, so a refused value remains in the line. As a percentage, 99.99 passes
    // and 100 gives 10000, which is refused; a coefficient must only be above zero and is refused
    // without a box.
    line.discount = static_cast<std::int16_t>(std::lround(value * 100));
    if (coefficientMode) return value > 0;
    if (line.discount >= 10000) {
        ShowErrorBox("Příliž velká sleva!!!"_kam);
        return false;
    }
    return true;
}

bool CheckLineQuantity(const DocumentRecord& line, bool hasSecondUnit) {
    const int type = line.movementType;
    const long double q = line.quantity;
    if (type == kMovementOpeningChange || type == kMovementOpeningBalance) return true;
    // Here the quantity describes the second unit: above zero and below 10000 when there is one,
    // exactly zero when there is none. For the remaining types below, only zero is refused, so
    // negative quantities pass.
    if (type == kMovementSecondUnitDefinition) {
        if (hasSecondUnit && q <= 0) {
            ShowErrorBox("Množství nutno vyplnit!"_kam);
            return false;
        }
        if (!hasSecondUnit && q != 0) {
            ShowErrorBox("Nutno zadat nulu!"_kam);
            return false;
        }
        if (q >= 10000) {
            ShowErrorBox("Množství smí být max. 9999.99!"_kam);
            return false;
        }
        return true;
    }
    if (q == 0) {
        ShowErrorBox("Množství nutno vyplnit!"_kam);
        return false;
    }
    return true;
}

// Expects the card as it stands after the movement. Balance and price are both tested even if the
// first fails, so one call can show two refusals.
bool CheckCardBalance(const TStockCardFile& file, const StockCardRecord& card, int type,
                      std::string_view prefix, const DialogMessage& say) {
    const long double balance = card.balanceQuantity;
    bool balanceOk = true;
    const int discounts = Ks3ParConfig.discountsGroup;
    // A tiny negative balance that IsZeroAmount takes as zero is let through, and so is a card of
    // the configured discounts group; a group setting of 0 turns that exception off.
    if (balance < 0 && !IsZeroAmount(balance) &&
        !(discounts != 0 && CardMaterialGroup(file, card) == discounts)) {
        if (type == kMovementStocktaking || GlobalSettings.issueBelowZero) {
            Say(say, prefix, "Vznikne záporný zůstatek!"_kam);
        } else {
            Refuse(prefix, "Zůstatek nesmí být záporný!"_kam);
            balanceOk = false;
        }
    }
    bool priceOk = true;
    if (static_cast<long double>(card.averagePrice) < 0) {
        Refuse(prefix, "Vypočítaná cena musí být kladná!"_kam);
        priceOk = false;
    }
    // Reports value left on a card whose quantity has run out, from a tenth of the average price
    // up: at an average of 20, a remainder of 2 is reported and 1.99 is not. It does not affect
    // the result.
    if (type < 50 && IsZeroAmount(balance) &&
        std::fabs(static_cast<long double>(card.balanceValue)) >=
            static_cast<long double>(card.averagePrice) / 10 &&
        !IsZeroAmount(card.balanceValue)) {
        Say(say, prefix, "Zůstavá velká diference !"_kam);
    }
    return balanceOk && priceOk;
}

bool CheckRoomForNewCard(std::int32_t cardCount) {
    if (cardCount < kMaxWarehouseCards) return true;
    ShowErrorBox(std::string("Sklad smí mít max. "_kam) + std::to_string(kMaxWarehouseCards) +
                 std::string(" položek"_kam));
    return false;
}

bool CheckOpeningLine(const DocumentRecord& line, const StockCardRecord& card, bool cardFound) {
    if (line.movementType != kMovementOpeningBalance || !cardFound) return true;
    // Only the first record of the month's chain is looked at, so an opening balance further along
    // is not noticed. A cancelled one does not block a new one. The month must lie in 1 to 12, as
    // it serves as an index.
    const std::int32_t first = card.monthLinks[WorkingPeriod.Month - 1];
    if (first < 0) return true;
    DocumentRecord head{};
    PostingDocumentFile().ReadRecordInto(first, head);
    if (head.movementType != kMovementOpeningBalance || (head.flags & kDocCancelled) != 0)
        return true;
    ShowErrorBox("Počáteční stav již nastaven!"_kam);
    return false;
}

namespace {

// The card's movements of the working month, in chain order.
std::vector<DocumentRecord> MonthMovements(const StockCardRecord& card) {
    std::vector<DocumentRecord> out;
    const int m = WorkingPeriod.Month;
    if (m < 1 || m > 12) return out;
    // Card links run on from month to month, so the walk stops at the first record of the next
    // month. In March, with monthLinks[2] = 40, monthLinks[3] = 55 and the chain 40, 47, 55, it
    // visits 40 and 47. December runs to the end of the chain. Cancelled records are left out but
    // their links are followed, and the guard ends a chain that loops.
    const std::int32_t next = m < 12 ? card.monthLinks[m] : -1;
    std::int32_t position = card.monthLinks[m - 1];
    for (int guard = 0; position >= 0 && position != next && guard < 1000000; ++guard) {
        DocumentRecord r{};
        PostingDocumentFile().ReadRecordInto(position, r);
        if ((r.flags & kDocCancelled) == 0) out.push_back(r);
        position = r.cardLink;
    }
    return out;
}

}  // namespace

bool CheckLineOnCard(const DocumentRecord& line, const TStockCardFile& file, bool cardFound,
                     bool isNew) {
    if (!cardFound) return true;
    const int type = line.movementType;
    if (type == 6) {
        bool again = false;
        for (const DocumentRecord& r : MonthMovements(file.Card))
            if (r.movementType == 6) {
                ShowErrorBox("DP 06 byl již pro tuto položku pořízen!"_kam);
                again = true;
            }
        return !again;
    }
    // The whole-item transfer rules below apply to new lines only; an edited line has already made
    // its mark on the card.
    if (!isNew) return true;
    if (type == kMovementWholeItemTransferReceipt && !file.IsEmptyCard()) {
        ShowErrorBox("Nelze provést, položka již existuje!!!"_kam);
        return false;
    }
    if (type == kMovementWholeItemTransferIssue) {
        // The margin lets rounding remains through: a balance of 0 or -0.005 passes, -0.01 does
        // not.
        if (static_cast<long double>(file.Card.balanceQuantity) < -0.009L) {
            ShowErrorBox("Nelze provést, položka nemá kladný zůstatek!!!"_kam);
            return false;
        }
        for (const DocumentRecord& r : MonthMovements(file.Card))
            if (r.movementType == kMovementWholeItemTransferReceipt) {
                ShowErrorBox("Nelze provést, položka vytvořena DP 43 !!!"_kam);
                return false;
            }
    }
    return true;
}

bool CheckTarmekPlaceCode(std::string_view keyText) {
    // The key starts with the region in two characters, and the district code is its first five,
    // region included: "12345" is tested as "12" and then "12345". A shorter text is tested as it
    // is, since substr from 0 does not throw.
    if (!IsRegionCode(keyText.substr(0, 2))) {
        ShowErrorBox("Špatný kód kraje"_kam);
        return false;
    }
    if (!IsDistrictCode(keyText.substr(0, 5))) {
        ShowErrorBox("Špatný kód okresu"_kam);
        return false;
    }
    return true;
}

bool CheckItemCancellation(const DocumentRecord& line, const StockCardRecord& card) {
    if (line.movementType != kMovementItemCancellation) return true;
    // Both comparisons are exact, with no rounding margin. With single-entry bookkeeping the
    // remaining value is not considered.
    if (static_cast<long double>(card.balanceQuantity) == 0 &&
        (SingleEntryBookkeeping || static_cast<long double>(card.balanceValue) == 0))
        return true;
    ShowErrorBox(std::string("\x03") + "Položku nelze zrušit,"_kam.str() + "\r\x03" +
                 "nemá nulový zůstatek"_kam.str());
    return false;
}

bool CheckTransferTarget(const DocumentRecord& line, int targetWarehouse) {
    if (line.movementType != kMovementCentreTransferIssue || targetWarehouse != line.warehouse)
        return true;
    ShowErrorBox("Převod sám na sebe je nesmysl!"_kam);
    return false;
}

void WarnStockLimits(const StockCardRecord& card) {
    if (!ProgramOptionOn(kOptStockLimitWarnings)) return;
    const long double balance = card.balanceQuantity;
    const auto warn = [&card](std::string_view text, long double limit) {
        const std::string box = std::string(text) + "\r\x03" +
                                StripChar('B', ' ', RealToStr(limit, 12, 2)) + " " +
                                StripChar('B', ' ', UnitOfMeasureName(card.unit));
        ErrorBeep();
        MessageBoxCz(PrepareBoxText(box), kWarningBox, kButtonOk, 0);
    };
    const long double minimum = card.minimumStock;
    const long double maximum = card.maximumStock;
    // A limit of zero or below is taken as not set, and a balance equal to the limit gives no
    // warning: with a minimum of 10, 9.99 warns and 10 does not.
    if (minimum > 0 && minimum > balance) warn("Zůstatek klesl pod limitní mez"_kam, minimum);
    if (maximum > 0 && maximum < balance) warn("Zůstatek překročil limitní mez"_kam, maximum);
}

double LineAmount(const DocumentRecord& line) {
    return RoundMoney(static_cast<long double>(line.unitPrice) * LineStockQuantity(line));
}

double RevaluationAmount(double unitPrice, const StockCardRecord& card) {
    // Values the pieces at the new price and takes off what the card already accounts for. With
    // balance 8, averageIssueQuantity 2, price 12, opening 50, receipts 60 and settled issues 5,
    // the result is 120 - 50 - 60 + 5 = 15.
    const long double pieces = static_cast<long double>(card.balanceQuantity) +
                               static_cast<long double>(card.averageIssueQuantity);
    return RoundMoney(RoundMoney(unitPrice * pieces) -
                      static_cast<long double>(card.yearOpeningValue) -
                      static_cast<long double>(card.receiptsValue) +
                      static_cast<long double>(card.settledIssueValue));
}

bool TentativeLinePost(TStockCardFile& file, StockCardRecord& card, const DocumentRecord& oldLine,
                       const DocumentRecord& line, bool isNew, const DialogMessage& say) {
    // An edited line is already in the card, so its old form is taken out first: with a balance of
    // 10 after an issue of 4, changing it to 6 gives 10 + 4 - 6 = 8. The card stays changed even
    // when the result is false, so pass a working copy.
    if (!isNew) ApplyMovement(file, oldLine, card, -1);
    ApplyMovement(file, line, card, +1);
    if (line.movementType == kMovementStocktaking) return true;
    return CheckCardBalance(file, card, line.movementType, {}, say);
}

void StoreLineUnits(DocumentRecord& line, int unit, int enteredUnit, const StockCardRecord& card) {
    line.unit = static_cast<std::uint8_t>(unit);
    // In these cases there is no second unit to record, and the line keeps just the unit set
    // above.
    if (!IsInvoicedDP(line.movementType) || card.secondUnit == 0 || enteredUnit == 0) return;
    const double coefficient = enteredUnit != card.unit ? card.coefficient.ToDouble() : 1.0;
    // The given unit moves to plotOrCategory so that line.unit can hold the entered one. A receipt
    // with unit 3, entered unit 7 and coefficient 12 ends with plotOrCategory 3, discount 12 and
    // unit 7; discount then holds a whole coefficient, not hundredths. Other movements pack unit
    // and coefficient together and leave discount alone.
    if (IsReceiptMovement(line.movementType)) {
        line.plotOrCategory = unit;
        line.discount = static_cast<std::int16_t>(std::lround(coefficient));
    } else {
        std::int32_t packed = 0;
        PackCategoryAndPrice(packed, unit, coefficient);
        line.plotOrCategory = packed;
    }
    line.unit = static_cast<std::uint8_t>(enteredUnit);
}

}  // namespace kavlen
