/*
 * Holds the option switches in two 16-bit globals and works on them as one 32-bit word:
 * ProgramOptionWord joins the halves, SetProgramOption splits the changed word again. RadixPadChar
 * stands apart and depends on the site rules and the working period.
 */
#include "core/program/program_options.h"
#include "core/program/site_rules.h"

#include "base/text/text_routines.h"
#include "core/program/working_period.h"

namespace kavlen {

std::uint16_t ProgramOptionsLow = 1;
std::uint16_t ProgramOptionsHigh = 0;

std::uint32_t ProgramOptionWord() {
    // Widened before the shift, since a set top bit would overflow a signed int.
    return static_cast<std::uint32_t>(ProgramOptionsHigh) << 16 | ProgramOptionsLow;
}

void SetProgramOption(std::int32_t mask, std::uint8_t mode) {
    std::uint32_t word = ProgramOptionWord();
    auto bits = static_cast<std::uint32_t>(mask);
    if (mode == 0)
        word &= ~bits;
    else if (mode == 1)
        word |= bits;
    else
        return;
    ProgramOptionsLow = static_cast<std::uint16_t>(word & 0xFFFF);
    ProgramOptionsHigh = static_cast<std::uint16_t>(word >> 16);
}

bool TestProgramOption(std::int32_t mask, std::uint8_t mode) {
    // A zero mask finds no bit, so mode 1 answers false and mode 0 true.
    bool any = (ProgramOptionWord() & static_cast<std::uint32_t>(mask)) != 0;
    if (mode == 1) return any;
    if (mode == 0) return !any;
    return false;
}

bool ProgramOptionOn(std::int32_t mask) {
    return TestProgramOption(mask, 1);
}
bool ProgramOptionOff(std::int32_t mask) {
    return TestProgramOption(mask, 0);
}

char RadixPadChar() {
    if (RadixPaddedWithZeros()) return '0';
    if (RadixFromWorkingPeriod()) {
        // The four-digit year text and the month, as yyyymm.
        long period =
            static_cast<long>(TextToLong(WorkingPeriod.YearText4)) * 100 + WorkingPeriod.Month;
        // May 2004 gives 200405 and still a blank; June gives 200406 and '0'.
        return period > 200405 ? '0' : ' ';
    }
    return ' ';
}

}  // namespace kavlen
