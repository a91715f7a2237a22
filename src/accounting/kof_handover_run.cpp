/*
 * Leads the user from the dialog to the finished hand-over of a month's invoices. KofHandOver
 * opens the month's documents, asks for date and medium, and passes the resolved target to
 * RunKofHandOver, which opens the invoices and the target tables and sends every invoice through
 * HandOverInvoice. A batch run then goes on to packing, marking and copying to the medium, in that
 * order. The month's files are held exclusively during the work and released at the end.
 */
#include "accounting/kof_handover_run.h"

#include <QLabel>

#include "accounting/invoice_batches.h"
#include "accounting/kof_handover.h"
#include "accounting/revenue_postings.h"
#include "app/core/param_files.h"
#include "app/core/program_ini.h"
#include "app/core/transfer_targets.h"
#include "app/core/working_period.h"
#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/date_num.h"
#include "base/message_box.h"
#include "base/network_presence.h"
#include "base/status_hints.h"
#include "base/text_routines.h"
#include "codelists/accounting_tables.h"
#include "sales/invoice_list.h"
#include "stock/document_file.h"
#include "stock/document_registry.h"
#include "stock/month_document_file.h"
#include "ui/choice_controls.h"
#include "ui/dialog_runner.h"
#include "ui/input_field.h"
#include "ui/main_window_hooks.h"
#include "ui/screen_text.h"

namespace kavlen {

// One dialog serves both runs: the same date field asks for the last day to process, or for a
// cancellation's accounting period, where only month and year are entered.
TDialogRun::TDialogRun(QWidget* owner, bool cancellation)
    : TDialogSet(owner, sizeof(KofRunRecord)), Cancellation(cancellation) {
    setObjectName(QStringLiteral("DialogRun"));
    std::string caption = "Zápis do KOF"_win.str();
    if (!ParamValues.kofOnlyMode) caption += cancellation ? ", storno tržeb"_win.str() : ", zúčtování tržeb"_win.str();
    setWindowTitle(ScreenToQString(caption));
    SetHelpContext(cancellation ? 525 : ParamValues.kofOnlyMode ? 524 : 523);

    auto* label = new QLabel(ScreenToQString(cancellation ? "Účetní období:"_win.str() : "Zpracovat do včetně:"_win.str()), this);
    label->setGeometry(12, 12, 150, 20);
    std::string media;
    std::uint16_t mask = 0;
    ChooseTransferMedium(media, 255, mask);
    // Only the data drive on a main station, every other medium on a satellite.
    mask = SatelliteMode ? static_cast<std::uint16_t>(mask & ~1u) : static_cast<std::uint16_t>(mask & 1u);
    ZapsatNa = new TRadioButtons(this);
    ZapsatNa->setObjectName(QStringLiteral("ZapsatNa"));
    ZapsatNa->setTitle(ScreenToQString("Zapsat na"_win));
    ZapsatNa->SetItemList(FileToScreen(media));
    ZapsatNa->SetEnableMask(mask);
    ZapsatNa->move(12, 40);
    Datum = new TInpStr(this);
    Datum->setObjectName(QStringLiteral("Datum"));
    Datum->SetTypItem(ioDate);
    Datum->SetTypDate(cancellation ? daMMYY : daDDMMYYYY);
    Datum->move(170, 12);
    Datum->SetMyLabel(label);
    resize(std::max(width(), 290), 40 + ZapsatNa->height() + 56);
    // The proposal on a satellite: the highest medium it may choose.
    if (SatelliteMode)
        for (int i = 15; i > 0; --i)
            if (mask & (1u << i)) {
                // Counts down from 15, so the highest permitted bit wins: a mask with bits 1 and 3
                // proposes 3. Bit 0 need not be tried, as a satellite's mask has just lost it.
                ProposedMedium = i;
                break;
            }
    EnsureBuilt();
}

namespace {

// The answer for the single invoice is not needed here, since run collects errors and successes; a
// refused invoice therefore does not end the loop. The progress range is at least 1, even for an
// empty list.
void HandOverMonthInvoices(KofRun& run, std::string_view progressTitle) {
    TSeznamFAK& list = *InvoiceList;
    OpenProgressWindow(progressTitle, 0, std::max(list.Count(), 1));
    for (int i = 0; i < list.Count(); ++i) {
        SetProgressWindowPos(i + 1);
        if (list.Entries[static_cast<std::size_t>(i)].number > 0) HandOverInvoice(list, i, run);
    }
    CloseProgressWindow();
}

}  // namespace

// Returns true only if every stage succeeded and no invoice was refused. That says nothing about
// whether something was written, because a month with nothing to hand over also succeeds; written
// answers that separately and may be true beside a false result.
bool RunKofHandOver(std::string_view path, int kind, std::string_view progressTitle, bool dateLimitNotInForce,
                    bool cancellation, std::uint16_t date, std::string_view month, bool& written) {
    written = false;
    if (SiteCode == "201" && !AloneInNetwork()) {
        ShowErrorBoxRaw("Nejsem v síti sám"_win.str());
        return false;
    }
    // The batch folder is the firm's: one station's batch at a time.
    std::unique_ptr<BatchGuard> batchGuard;
    if (kind != 0) {
        // Held until the function returns, so it also covers packing the archive and copying it to
        // the medium.
        batchGuard = std::make_unique<BatchGuard>();
        if (!batchGuard->ok()) {
            ShowErrorBoxRaw(batchGuard->error());
            return false;
        }
    }
    SetBookOfIssuedInvoices();
    // The list in use is given up first, so that the exclusive open of the month's invoices does
    // not meet it.
    FreeCurrentInvoiceList();
    if (!OpenMonthInvoicesExclusive(WorkingPeriod.MonthText) || !InvoiceList) {
        FreeCurrentInvoiceList();
        return false;
    }
    bool success = false;
    KofRun run;
    run.cancellation = cancellation;
    // The parameter arrives negated: false puts the limit in force.
    run.dateLimitInForce = !dateLimitNotInForce;
    run.dateLimit = date;
    run.batch = kind != 0;
    const std::string folder = kind != 0 ? BatchFolder() : std::string();
    {
        // Both targets live only in this block, so they are released before the batch is packed.
        // The bare pointers in run refer to them and must not be used after its end.
        std::unique_ptr<TUcspoFile> ucspo;
        bool opened = true;
        // The posting table comes first, and if it cannot be opened KOF is not touched. In
        // KOF-only mode ucspo stays null, which HandOverInvoice takes as no postings.
        if (!ParamValues.kofOnlyMode) {
            ucspo = OpenUcspoTarget(folder, kind);
            opened = ucspo != nullptr;
        }
        std::unique_ptr<TKofFile> kof = opened ? OpenKofTarget(folder, kind, month, cancellation) : nullptr;
        if (opened && kof) {
            success = true;
            run.kof = kof.get();
            run.ucspo = ucspo.get();
            HandOverMonthInvoices(run, progressTitle);
        }
    }
    if (success && run.batch) {
        WriteBatchPartners(run.partners);
        // Marked only once packed: a batch that failed to pack leaves every
        // invoice for the next run; the archive is the copy a resend uses.
        success = !PackBatchArchive(cancellation).empty();
        if (success) {
            for (std::int32_t number : run.pendingMarks) InvoiceList->MarkNumberHandedOver(number);
            // Runs after the marks: if the medium fails, the run counts as failed, yet the
            // invoices stay marked.
            success = WriteBatchToMedium(path);
        }
    }
    // Only now may the list go, as the marks above are written through it.
    FreeCurrentInvoiceList();
    if (run.written) SetBookOfIssuedInvoices();
    written = run.written;
    return success && !run.errors;
}

// The month's documents are opened before the dialog and closed after it on every path, also when
// the user cancels or the target cannot be prepared.
void KofHandOver(bool cancellation) {
    KofRunRecord record{};
    record.date = TodayNum();
    // Proposes the first day of the working month; the day is only a filler, because the
    // cancellation uses nothing but the month.
    if (cancellation) record.date = EncodeDateNum(1, static_cast<std::uint16_t>(WorkingPeriod.Month), static_cast<std::uint16_t>(WorkingPeriod.Year));
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    auto* dialog = new TDialogRun(MainWindowWidget, cancellation);
    const int lastItem = dialog->ZapsatNa->Count() - 1;
    if (SatelliteMode) record.medium = static_cast<std::int16_t>(dialog->ProposedMedium);
    const int result = ExecuteDialog(dialog, record);
    if (result == kModalOk) {
        int kind = kTargetFailed;
        std::string path;
        PrepareTransferTarget(record.medium, lastItem, kind, path);
        if (kind != kTargetFailed) {
            std::string month = WorkingPeriod.MonthText;
            // A cancellation is posted to the month the user entered, which may differ from the
            // working month whose invoices are read: an entry for April gives "04".
            if (cancellation) month = IntToStrZero(DecodeDateNum(record.date).month, 2);
            bool written = false;
            if (RunKofHandOver(path, kind, "Průběh zpracování"_kam.str(), false, cancellation, record.date, month,
                               written))
                MessageBoxCz("Zápis do KOF ukončen bez chyb."_win.str(), kInformationBox, kButtonOk, 0);
            else
                ShowErrorBoxRaw("Při zápisu do KOF se objevily chyby."_win.str());
        }
    }
    CloseMonthDocumentFile();
}

}  // namespace kavlen
