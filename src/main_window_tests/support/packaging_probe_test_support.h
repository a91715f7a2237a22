#pragma once
// The stock side of the packaging tests of the shell, apart from the shell's
// entries (whose names the card file's own functions share).

#include <cstdint>
#include <string>
#include <vector>

namespace kavlen::testing {

// The working month's documents and warehouse 01/001's cards, open as the
// program-wide files, with active cards of the items given (texts).
void OpenPackagingStock(const std::vector<std::string>& items);
// Document `number` of a partner: its header and one posted line of the
// item (text) on day `day` of the working month; the line's record number.
std::int32_t PostPackagingDocument(std::int32_t number, int type, int partner,
                                   const std::string& item, double quantity, int day);
// Posts the cancellation of a line posted before.
bool CancelPostedLine(std::int32_t recno);
void ClosePackagingStock();
// The accounting system's partner register in F:\VJ\ (of the mapped drives
// under `driveFolder`) with one partner.
void WritePartnerRegister(const std::string& driveFolder, int number);

}  // namespace kavlen::testing
