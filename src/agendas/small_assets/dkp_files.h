#pragma once
// The month's DKP files: the state file DKPM01.M<mm> (an indexed file of
// DkpStateRecords, block factor 20) and the movement files DKPD01.M<mm>
// (entered) and DKPD02.M<mm> (taken over from stock), all in the year's data
// directory. The change run's work file DKPD01.$$$ lives in the run's own
// work folder, so two stations never share it.
//
// Any failure of these files closes the file without writing and ends the
// program with the file's error text (FatalError).

#include <cstdint>
#include <string>
#include <string_view>

#include "agendas/small_assets/dkp_records.h"
#include "base/storage/indexed_file.h"
#include "base/storage/std_file.h"

namespace kavlen {

// "DKPD01.M<mm>" / "DKPD02.M<mm>" of the working year, and the work file of this run.
std::string DkpEnteredFileName(std::string_view month);
std::string DkpTakenOverFileName(std::string_view month);
std::string DkpWorkFileName();

class TDKPStateFile : public TIndexedFile {
public:
    // Month and year as two-digit texts.
    // Opens for keyed access, creating the file (and its folder) empty when missing.
    void Init(std::string_view month, std::string_view year);
    // Opens for reading in key order, creating the file empty when missing.
    void InitRead(std::string_view month, std::string_view year);
    // Creates the file anew, empty, for loading in key order (WriteSE).
    void InitNew(std::string_view month, std::string_view year);
    // InitRead; the buffer's key is the low sentinel, or the high one for an empty file.
    void InitMerge(std::string_view month, std::string_view year);

    // The next record in key order into Record, its key rebuilt from its numbers.
    void ReadNext();
    // Looks the key up: found, Record holds the item; not found, Record is
    // zeros but for the key.
    bool Find(const DkpItemKey& key);

    DkpStateRecord Record{};
    std::uint8_t Header[sizeof(DkpStateRecord)]{};

protected:
    void ErrorNotify(std::int32_t code) override;
};

// Whether the item (plant, centre, responsible place, inventory number) is
// in the working month's state: the stock-document line of a movement that
// puts small assets into use warns of one already there.
bool DkpItemInUse(int plant, int centre, std::int32_t place, std::int32_t inventory);

class TDKPMovementFile : public TStdFile {
public:
    // DKPD01.M<mm> of the given month (the working month when empty).
    void InitEntered(std::string_view month = {});
    // DKPD02.M<mm>; mode "O" (either case) deletes an existing file first.
    void InitTakenOver(std::string_view month, char mode);
    // DKPD01.$$$ in the run's work folder.
    void InitWork();

    // Creates a missing file, then opens it for reading and writing.
    void Open() override;
    void Error(const std::string& message) override;

    // The active movements of the file, in file order.
    template <typename F>
    void ForEachActive(F&& visit) {
        const std::int32_t count = FileSize();
        for (std::int32_t n = 0; n < count && OK(); ++n) {
            ReadAt(n);
            if (OK() && IsActiveDkpMovement(Record)) visit(n, Record);
        }
    }

    DkpMovementRecord Record{};
};

}  // namespace kavlen
