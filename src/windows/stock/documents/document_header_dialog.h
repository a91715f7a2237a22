#pragma once
// TPoriVetaA: the dialog "Věta A - identifikace dokladu" in which the header
// of a stock document is made or corrected (the document list runs it for a
// new document and for an edit).
//
// It edits a 146-byte DocumentRecord through its dialog buffer (fields in tab
// order: number, warehouse, DP, invoice, firm, pairing, delivery note,
// responsibility place, cash document, date DDMM, invoiced price, note of up
// to 80 characters). The movement type switches the fields on and off;
// each field is checked when it is left and the whole header on OK.
//
// Stations. OK on a new document registers its number in the month's index
// (held by this station) under the index file's own exclusive open, after the
// duplicate delay: of two stations registering one number, one gets it and
// the other "Doklad již existuje!". A cancelled new document leaves no trace.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/lookup_collection.h"
#include "core/program/document_record.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInpStr;
class TReceivedOrderLink;
class TNote;
}  // namespace kavlen
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QKeyEvent;
class QRadioButton;
namespace kavlen {

// The number field's look-up "Číslo dokladu": the last entered number + 1
// and the installation month's last number + 1; a number beyond the
// document-number width starts again at 1.
class TLookupCisDok : public TLookupColl {
public:
    TLookupCisDok();
};

class TPoriVetaA : public TEditDialog {
    Q_OBJECT
public:
    TPoriVetaA(QWidget* owner, bool isNew);

    TInpStr* dDoklad = nullptr;
    TInpStr* dSklad = nullptr;
    TInpStr* dDP = nullptr;
    TInpStr* dCisFak = nullptr;
    TInpStr* InpStr2 = nullptr;  // firm
    TInpStr* dParCis = nullptr;
    TInpStr* dDodLi = nullptr;
    TInpStr* dOdpMi = nullptr;
    TInpStr* dProdejka = nullptr;
    TInpStr* InpStr7 = nullptr;  // date
    TInpStr* FaCena = nullptr;
    TInpStr* InpPozn = nullptr;

    QLabel* PairingMaskLabel = nullptr;   // "[MMDDDDDD]"
    QLabel* ForeignPriceLabel = nullptr;  // "<F5>"
    TNote* PartnerNote = nullptr;         // the partner's name beside field 5
    // "navržen podle posledního dokladu" beside the type a new document
    // takes over from the last one.
    QLabel* TypeProposalLabel = nullptr;
    // "&Objednávka" (command 121): the new document's lines come from an
    // order (flag 0x0800) and OK is pressed; "&Zakáz.list" (122) in job-sheet
    // mode.
    QPushButton* ObjednBut = nullptr;
    int OrderCommand = 121;
    // With the FTP mailbox, a new issued invoice or cash sale may take its
    // lines from any open received order: "číslo &objednávky" lists them in
    // ObjednBox; the one chosen is opened and its customer becomes the firm.
    QFrame* PrepniPnl = nullptr;
    QRadioButton* CisFakBtn = nullptr;
    QRadioButton* CisObjBtn = nullptr;
    QComboBox* ObjednBox = nullptr;

    void FieldEntered(int fieldNumber) override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool ValidCheck(int fieldNumber) override;
    bool ValidEdit(int fieldNumber) override;
    bool CanClose() override;
    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool HandleCommand(int command, std::intptr_t argument) override;
    void EndProcs() override;
    // Opens the customer order of the key (HeaderOrder) for the firm; on
    // success the firm field takes the order's customer.
    bool OpenCustomerOrder(std::string_view key, std::int32_t firm);
    // "&Zakáz.list": a job sheet of the firm chosen and held (HeaderJobSheet).
    bool ChooseJobSheet();

    // Shows, blanks and disables the fields by the movement type.
    void SetFieldsByDP();

    DocumentRecord Header{};
    bool IsNewDocument = true;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int TypedType() const;
    int TypedCharacteristic() const;
    std::int32_t TypedNumber() const;
    // The header field at offset 12 as typed (delivery note, pairing or centre).
    std::int32_t TypedHeaderValue() const;
    bool CheckType(bool quiet);
    bool CheckNumber();
    bool CheckPairing();
    bool CheckFirm();
    // "Odběratel neexistuje", or "Dodavatel neexistuje" on a receipt.
    std::string MissingPartnerText() const;
    // The customer of an invoice made from this header: the typed partner
    // (made in the partner editor when the register lacks it), or 0 while
    // the field holds only the proposed number; false when it is not made.
    bool InvoicePartnerOfDocument(std::int16_t& firm);
    void ShowPartnerNameAndTypeProposal();
    // Field 4 of an issued invoice: an existing invoice taken, or a new one
    // made in the invoice header editor; false refuses the field.
    bool AttachInvoice(std::int32_t number);
    std::int32_t invoiceAccount_ = 0;  // receivables account of the type's series
    void ShowField(TInpStr* field, bool shown);
    // The captions of fields 4 and 11 by the movement type, and the hints
    // "<F5>" and "[MMDDDDDD]" while their fields are editable.
    void ShowTypeLabels();
    std::vector<TInpStr*> AllFields() const;
    // OK with flag 0x0800 on an issue: the customer order, chosen from the
    // firm's open orders or found by the delivery note.
    bool OpenHeaderOrder();
    // The order just opened becomes HeaderOrder; its refusal is shown and,
    // unless its status is 0, it is let go (false).
    bool TakeHeaderOrder(std::unique_ptr<TReceivedOrderLink> order);
    // "číslo &objednávky": the open received orders of every customer in ObjednBox.
    void ShowOrderBox();
    // A line of ObjednBox chosen: its order opened for its customer.
    void TakeOrderOfBox(int index);
    bool linesFromOrder_ = false;  // an order was taken from ObjednBox
};

}  // namespace kavlen
