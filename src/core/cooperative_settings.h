#pragma once
// The cooperative mode's settings of the program INI file: [DRUZSTVO] in
// BusinessConfig (the mode is on when the section has an entry) and the
// grower block [PESTITEL] the delivery notes of its movement type print.

#include <cstdint>
#include <string>

namespace kavlen {

struct GrowerSettings {
    std::string ico;                 // ICO, 10 characters, as written
    std::string dic;                 // DIC, 16
    std::string address[4];          // ADR1 to ADR4, 30 each
    std::uint8_t movementType = 0;   // DP
    std::int32_t deliveryNotes = 0;  // POCETDODLI
};
extern GrowerSettings GrowerConfig;

// [DRUZSTVO]: DPHOTOVE, DPPREVOD (40 characters), SKLAD and POSLEDNISTARTCD,
// values upper-cased. The configured SKLAD stands in every year.
void ReadCooperativeSettings();
// [PESTITEL].
void ReadGrowerSettings();

}  // namespace kavlen
