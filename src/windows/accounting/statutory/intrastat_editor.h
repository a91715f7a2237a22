#pragma once
// The Intrastat supplement of one invoice, TEditIntrData ("Statistické
// informace INTRASTAT"), opened from the supplements list (1492) and from the
// document list for the invoice of a document (507). The dialog finds the
// stock documents of the invoice, shows them, adds the costs to the invoiced
// value and adapts to the direction and to the unit of the commodity code.

#include <cstdint>
#include <string>

#include "accounting/statutory/intrastat_file.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;

namespace kavlen {

class TInpCombo;

#pragma pack(push, 1)
// The dialog's own record, fields in tab order.
struct IntrastatDialogRecord {
    std::int32_t invoice;         // 1
    std::int16_t direction;       // 2: 0 "Odeslání", 1 "Přijetí"
    ShortString<2> state;         // 3
    Real48 invoiced;              // 4
    Real48 transport;             // 5
    Real48 packing;               // 6
    Real48 otherCosts;            // 7
    Real48 statValue;             // 8
    std::uint16_t nature;         // 9
    ShortString<3> terms;         // 10
    std::uint8_t transportMode;   // 11
    ShortString<2> movementCode;  // 12
    ShortString<8> commodity;     // 13
    ShortString<2> statSign;      // 14
    Real48 quantity;              // 15
    Real48 mass;                  // 16
    std::uint8_t origin;          // 17: country of origin (arrival) or region (dispatch)
};
#pragma pack(pop)

// The invoice of a record: its documents into the record (up to ten), the
// invoice value in CZK (dispatches) and the base sum of the documents' line
// values. Arrivals search the document files of every station letter of the
// month, dispatches the invoice list. True when a document was found.
bool EvaluateInvoice(IntrastatRecord& record, double& invoiceValue, double& baseSum);

class TEditIntrData : public TEditDialog {
    Q_OBJECT
public:
    explicit TEditIntrData(QWidget* owner);

    // Prepared for one invoice by its caller: direction from the record.
    void SetEditMode(const IntrastatRecord& record);
    bool ValidCheck(int fieldNumber) override;

    TInpStr* InpCisFak = nullptr;
    TInpCombo* InpSmer = nullptr;
    TInpStr* InpZeme = nullptr;
    TInpStr* FaCena = nullptr;
    TInpStr* Dopravne = nullptr;
    TInpStr* Balne = nullptr;
    TInpStr* Dalsi = nullptr;
    TInpStr* InpStr1 = nullptr;
    TInpStr* InpStr2 = nullptr;
    TInpStr* InpStr3 = nullptr;
    TInpStr* InpStr4 = nullptr;
    TInpStr* KodPoh = nullptr;
    TInpStr* InpKod = nullptr;
    TInpStr* InpStr5 = nullptr;
    TInpStr* InpStr8 = nullptr;
    TInpStr* InpStr6 = nullptr;
    TInpStr* InpStr7 = nullptr;
    QLabel* Doklady = nullptr;
    QLabel* KrajTxt = nullptr;
    QLabel* StatTxt = nullptr;
    QLabel* NoteMJ = nullptr;
    QLabel* EurLabels[5] = {};

    double InvoiceValue = 0;
    bool NoSupplementaryUnit = false;
    std::uint8_t Direction = 0;

private:
    void Convert(int direction, IntrastatRecord& record, IntrastatDialogRecord& dialog);
    IntrastatDialogRecord Current();
    void ShowDirection(bool arrival);
    void ShowDocuments(const IntrastatRecord& record);
    void SetupCommodity(std::string_view code);
    void SetupOrigin(bool filled);
    void SetupUnit(std::string_view code);
    void RecomputeValue();
    // The documents of the invoice as last evaluated.
    std::int32_t documents_[10] = {};
    std::uint8_t letters_[10] = {};
    bool prepared_ = false;
    bool firstSet_ = true;
};

// The supplement of an invoice of a document (movement type decides A or B);
// true when it was stored.
bool EditInvoiceSupplement(std::int32_t invoice, int movementType);
// 1492: the list "Doplňující informace pro INTRASTAT".
void ShowIntrastatSupplements();
// 904: one supplements file rebuilt, only when alone in the network.
void RebuildIntrastatDataCommand();

}  // namespace kavlen
