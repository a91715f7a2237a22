#pragma once
// The barcode table's list (TMustek) over the current warehouse's barcode
// file, with its edit dialog TCaKoEdit: a code of 13 digits (typed digits
// only, completed with '0', the EAN-13 check digit tested, unique) and the
// stock item it stands for (F4: the stock-item look-up). An existing code
// can only be given another item. Closing the list rebuilds the file when
// no other station has it open.
//
//     RunBarcodeList(owner);   // the current card file's warehouse

#include <cstdint>
#include <string>
#include <string_view>

#include "base/storage/access_collection_file.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;

namespace kavlen {

class TInpSklPol;

class TCaKoEdit : public TEditDialog {
    Q_OBJECT
public:
    TCaKoEdit(QWidget* owner, bool isNew);
    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;

    TInpStr* InpStr1 = nullptr;        // the code
    TInpSklPol* InpSklPol1 = nullptr;  // the item
    QLabel* Nazev = nullptr;           // the card's name of the item

private:
    void ShowName();
    bool isNew_;
};

class TMustek : public TAccessCollectionF {
public:
    TMustek();
    ~TMustek() override;
    void GetText(std::int32_t index, std::string& line) override;
    AccessDialogPtr GetDialog() override;
    char ConvertKeyChar(char character) override;
    bool SearchText(std::string_view text) override;
    // The code at n and the card name of its item cut to nameLength.
    void ReadEntry(std::int32_t index, int nameLength, std::string& code, std::string& name);
};

// The item key text and card name of a code (30 blanks and the empty item
// when the code has no record).
void BarcodeLineName(std::string_view code, std::string& itemText, std::string& name);

void RunBarcodeList(QWidget* owner);

}  // namespace kavlen
