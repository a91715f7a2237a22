#pragma once
// The rules of a document header that do not need its dialog: which fields a
// movement type shows, the date and number checks, and the search for the
// uninvoiced receipt a reversal pairs with.

#include <cstdint>
#include <string>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

// Fields of the header dialog (their numbers in tab order).
enum HeaderField : int {
    kHfNumber = 1,
    kHfWarehouse = 2,
    kHfType = 3,
    kHfInvoice = 4,
    kHfFirm = 5,
    kHfPairing = 6,
    kHfDeliveryNote = 7,
    kHfCentre = 8,
    kHfCashDocument = 9,
    kHfDate = 10,
    kHfPrice = 11,
    kHfNote = 12,
};

// The fields 4 to 9 and 11 a movement type shows: bit (1 << field) set.
// t: type, c: characteristic, m: header mask; packaging: a packaging
// material group is configured.
std::uint32_t HeaderFieldsShown(int t, int c, int m, bool packaging);

// A DDMM date of the working month: month 1..12, day within the month
// (29 February only in a leap year), and the month must be the working one.
// Returns the message, empty when the date is right.
std::string HeaderDateError(int dayMonth, int workingMonth, int workingYear4);

// An uninvoiced receipt (characteristic 2) must be numbered below 1,000,000.
bool NumberFitsCharacteristic(std::int32_t number, int characteristic);

// The month and two-digit year a pairing number points into: month part 0 is
// the working month; a month after the working month is of the year before.
void PairingPeriod(std::int32_t pairing, int workingMonth, int workingYear2, int& month,
                   int& year2);

struct PairedReceipt {
    int station = 0;          // 0..12: the letter of the station's file names
    std::int32_t record = 0;  // the document's first record
};
// The documents numbered pairing mod 1,000,000 in that month's document
// indexes of every station ("0".."9", "A".."C"), of this warehouse exactly
// (not held), with a first record whose movement type has characteristic 2.
std::vector<PairedReceipt> FindPairedReceipts(std::int32_t pairing, std::int32_t warehouse,
                                              int workingMonth, int workingYear2);

// The live records (not cancelled) of an uninvoiced-receipt type along the
// chain of the paired document, read from its station's month file.
std::vector<DocumentRecord> CollectReceiptLines(const PairedReceipt& receipt, std::int32_t pairing,
                                                int workingMonth, int workingYear2);

// The records of the paired receipt the header dialog collected for a new
// reversal; the document list writes them as the new document's lines and
// frees them.
extern std::vector<DocumentRecord> ReversalLines;

}  // namespace kavlen
