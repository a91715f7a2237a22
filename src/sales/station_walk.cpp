/*
 * Runs a routine once per station letter with the global UserLetter set to that letter, restoring
 * the previous letter even when it throws.
 */
#include "sales/station_walk.h"

#include <string>

#include "app/core/working_period.h"

namespace kavlen {

void ForEachStationLetter(const std::function<void()>& routine) {
    struct Restore {
        std::string letter = UserLetter;
        ~Restore() { UserLetter = letter; }
    } restore;
    for (char letter : kStationLetters) {
        UserLetter = std::string(1, letter);
        routine();
    }
}

}  // namespace kavlen
