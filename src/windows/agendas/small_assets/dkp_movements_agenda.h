#pragma once
// Command 700, "Pohyby DKP v používání": the working month's entered DKP
// movements (DKPD01.M<mm>) in a list window, one line per active record in
// file order, and the movement dialog that checks each movement against the
// month's state (DKPM01.M<mm>, as the last change run left it).
//
// Each accepted dialog writes its record at once: an edit at its own record
// number, a new movement at the end of the file under the file's append lock
// (two stations adding at once never take one record number). A deletion
// sets the status bit 0x80 and leaves the record where it is. When anything
// changed the change run rebuilds the month's state as the window closes;
// closing an unchanged list runs nothing.

#include <cstdint>
#include <string>

#include "agendas/small_assets/dkp_files.h"
#include "base/access_collection.h"
#include "base/lookup_collection.h"
#include "ui/dialogs/edit_dialog.h"

class QWidget;

namespace kavlen {

// The movement types a user may enter (1, 50, 80, 81, 82, 96 and 99):
// the code right-aligned in 2, a blank and the name.
class TCiselDPDKP : public TLookupColl {
public:
    TCiselDPDKP();
};

// The working month's active entered movements; an item is a record number.
class TSeznamZmen : public TAccessCollection {
public:
    explicit TSeznamZmen(QWidget* owner);
    ~TSeznamZmen() override;

    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override;
    AccessDialogPtr GetDialog() override;
    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    std::int32_t RecordSize() override { return sizeof(DkpMovementRecord); }

    std::int32_t RecordNumberAt(std::int32_t index) const;

    TDKPMovementFile File;

private:
    void InsertNumber(std::int32_t index, std::int32_t record);
    QWidget* owner_;
    std::int32_t editedRecord_ = -1;  // -1: a new movement, written at the end
    std::int32_t insertAt_ = 0;
};

class TPoriDKPZmeny : public TEditDialog {
    Q_OBJECT
public:
    // The month's state must be open for the look-ups.
    TPoriDKPZmeny(QWidget* owner, TDKPStateFile& state);

    void SetData(const void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;
    bool ValidEdit(int fieldNumber) override;
    // Enables fields 2 to 16 by the current movement type.
    void SetDkpMovementFields();

    // The quantity of the looked-up item in use (shown beside field 8).
    double InUse = 0;
    bool Found = false;
    std::uint8_t CurrentType = 0;
    DkpStateRecord Copy{};
    TNote* InUseNote = nullptr;

private:
    std::int32_t Number(int field);
    double RealOf(int field);
    void SetNumber(int field, std::int32_t value);
    void SetReal(int field, double value);
    void SetText(int field, std::string_view fileText);
    void ShowInUse();
    void SetCentreList(int centreField, int plantField);
    TDKPStateFile& state_;
};

// Command 700.
void DkpMovementsAgenda(QWidget* owner);

}  // namespace kavlen
