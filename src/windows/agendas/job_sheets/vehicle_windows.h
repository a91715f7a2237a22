#pragma once
// "Číselník vozidel", the vehicles register window (command 210 of the
// job-sheet window), and its variant "Zakázky dle vozidel" (main-menu
// command 1491) that only leads to a vehicle's machine-repair list ("Opravy
// stroje": its job sheets over all years, opened as views).

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TNote;

inline constexpr int kCmVehicleRegisterPrint = 204;
inline constexpr int kCmVehicleRepairs = 205;
inline constexpr int kCmRepairSheet = 211;
inline constexpr int kCmRepairLines = 212;
inline constexpr int kCmRepairDescriptionView = 208;

// "Vozidlo": customer, plate, chassis and engine.
class TEdiVozidlo : public TEditDialog {
    Q_OBJECT
public:
    explicit TEdiVozidlo(QWidget* owner);
    TInpStr* Firma = nullptr;
    TInpStr* Spz = nullptr;
    TInpStr* Podvozek = nullptr;
    TInpStr* Motor = nullptr;
    TNote* JmenoFirmy = nullptr;
    bool ValidCheck(int fieldNumber) override;
};

// byVehicle: the "Zakázky dle vozidel" variant.
void ShowVehicles(bool byVehicle);
// The machine-repair list of one vehicle.
void ShowMachineRepairs(std::int32_t customer, std::string_view plate);

}  // namespace kavlen
