#pragma once
// The opening balance for another firm or period ("Počáteční stav", command
// 493 of the card list): every live card of the open card file becomes one
// record of an opening-balance document (movement type 01, or a type asked
// for in the own period) appended to a month document file
// "<drive>:\ZIROZ98\<firm>\KV<firm>\DATA.R<yy>\KVD010.M<mm>" (or
// "<drive>:\KVD010.M<mm>" on drives A: and B:, created anew), without posting
// and without index entries. Documents hold 254 records each and are
// numbered from the highest live number of the file on; each closes its
// chain with -1. Records are dated the last day of the target month.
//
// Stations. The target is opened deny-write for the whole append: another
// station that has it open makes the command refuse with a message, and no
// station can open it while the records are appended. In the own period the
// program-wide document file is closed for the append and opened again.
//
// Input. The firm is three characters 0-9 or A-Z, month and year two digits;
// the drive must be mapped, and a target that resolves outside the drive's
// folder is refused. Nothing is written after a refusal.

#include <cstdint>
#include <string>

namespace kavlen {

class TStockCardFile;

struct OpeningBalanceRequest {
    char drive = 'C';
    std::string firm;       // three characters
    std::string warehouse;  // ZZ/SSS
    std::string month;      // typed; two digits after CheckOpeningBalanceRequest
    std::string year;
    int keyType = 1;        // 1..4
    bool takeOver = false;  // "převzít"; false: "nulovat"
    std::string movementType = "01";
};

// The movement type of the created documents, kept while the program runs.
extern std::string OpeningBalanceMovementType;

// Checks the request, normalises month and year, and names the target file
// (program spelling). ownPeriod: firm, warehouse and period are the current
// ones. False with the message (stored text) on a refusal.
bool CheckOpeningBalanceRequest(OpeningBalanceRequest& request, std::string& target,
                                bool& ownPeriod, std::string& message);
// The movement type asked for in the own period: not two characters gives
// "01", which is refused.
bool CheckOwnPeriodMovementType(std::string& type, std::string& message);
// Appends the records; the number written, or -1 after a refusal or an
// input/output error (message set).
int AppendOpeningBalanceDocuments(TStockCardFile& cards, const OpeningBalanceRequest& request,
                                  const std::string& target, bool ownPeriod, std::string& message);

// The command: the parameter dialog, the checks and the append.
void CreateOpeningBalanceDocuments();

}  // namespace kavlen
