#pragma once
// The main window's caption: the warehouse, the station, the working period
// and the logged-in cashier.

#include <string>

namespace kavlen {

// The caption in the file code page: "Evidence Kavlen - sklad" and the
// warehouse, the station's name (or "stanice" and its letter) unless the user
// letter is "0", "Období:" with the month name and the year, and the cashier's
// name written over it from character 40 on.
std::string BuildMainCaption();

}  // namespace kavlen
