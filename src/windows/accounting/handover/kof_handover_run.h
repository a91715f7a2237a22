#pragma once
// The month's hand-over into the book of issued invoices, from the invoice
// window's commands 158 (hand-over) and 164 (cancellation batch): the dialog
// "Zápis do KOF" asks where the invoices go and up to which date (proposed:
// today, or the working month's nearest day when today lies outside it), the run
// opens the month's documents and invoices exclusively, then the posting
// table and KOF, and hands over every invoice of the month
// (accounting/handover/kof_handover.h). A repeated run writes only what was
// not written before. Invoices of the month issued after the date are left
// for a later run, and the end of the run says how many.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;
class TInpStr;

#pragma pack(push, 1)
struct KofRunRecord {
    std::int16_t medium;
    std::uint16_t date;
};
#pragma pack(pop)

class TDialogRun : public TDialogSet {
    Q_OBJECT
public:
    TDialogRun(QWidget* owner, bool cancellation);

    TRadioButtons* ZapsatNa = nullptr;
    TInpStr* Datum = nullptr;
    bool Cancellation = false;
    // What a satellite proposes: the highest medium it may choose.
    int ProposedMedium = 0;
    // A satellite's media list read again (a drive plugged in or removed, the
    // transfer folder switched): when it changed, the radio group shows the
    // new list with the new proposal. The dialog asks every kMediaPollMs.
    void RefreshMedia();
    static constexpr int kMediaPollMs = 1000;

private:
    std::string shownMedia_;
    std::uint16_t shownMask_ = 0;
};

// The run, its progress in a progress window titled `progressTitle`; true
// when it went without errors. `leftOutByDate`, when given, gets the number
// of the month's invoices that the date limit alone kept out.
bool RunKofHandOver(std::string_view path, int kind, std::string_view progressTitle,
                    bool dateLimitNotInForce, bool cancellation, std::uint16_t date,
                    std::string_view month, bool& written, int* leftOutByDate = nullptr);

// The invoice window's entry: the hand-over, or the cancellation batch.
void KofHandOver(bool cancellation);

}  // namespace kavlen
