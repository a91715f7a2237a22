#pragma once
// "Názvy vzdálených stanic" (command 416): the names of stations 1 to 11,
// twenty characters each. Stations 1 to 9 are kept in the parameter record,
// 10 and 11 in the station-name table after it (KS3PAR.000 at 8364). The
// file is released while the list is open; on closing it is locked (which
// re-reads what other stations wrote meanwhile), only the names are put back
// and the file is written.

#include <cstdint>
#include <string>

#include "base/access_collection.h"
#include "base/text/short_string.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;
class QWidget;

namespace kavlen {

inline constexpr int kEditedStationCount = 11;

#pragma pack(push, 1)
struct StationNameRecord {
    ShortString<20> name;  // file code page
};
#pragma pack(pop)

class TNazvyStanicItem : public TBaseObject {
public:
    std::string name;
};

// The eleven names; edit only (no new line, no delete).
class TNazvyStanic : public TAccessCollection {
public:
    TNazvyStanic();
    void GetText(std::int32_t index, std::string& line) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    std::int32_t RecordSize() override { return sizeof(StationNameRecord); }

    std::string NameOf(int station);  // station 1..11
    // Whether a name differs from the one the program holds.
    bool NamesChanged();
};

class TEdiNazevStanice : public TEditDialog {
    Q_OBJECT
public:
    // position: the list line counted from 0.
    TEdiNazevStanice(QWidget* owner, int position);
    QLabel* Label1 = nullptr;
    TInpStr* InpStr1 = nullptr;
};

// Command 416.
void StationNamesCommand(QWidget* owner);

}  // namespace kavlen
