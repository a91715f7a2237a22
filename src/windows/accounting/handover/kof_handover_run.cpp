/*
 * Takes the working month's invoices from a dialog choice to the KOF table and the posting table.
 * KofHandOver opens the month's documents, runs TDialogRun, turns the chosen medium into a kind
 * and a path, and calls RunKofHandOver, which feeds the invoices one by one to HandOverInvoice
 * through one shared KofRun. Kind 0 writes straight to the target tables; another kind fills the
 * batch folder, and then the order is fixed: partners, archive, marks, medium. The invoice list,
 * the document file and UserLetter are program-wide, so the walk over the satellites swaps them
 * and puts them back.
 */
#include "windows/accounting/handover/kof_handover_run.h"

#include <QLabel>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include "accounting/books/revenue_postings.h"
#include "accounting/handover/invoice_batches.h"
#include "accounting/handover/kof_handover.h"
#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/transfer_targets.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/station_walk.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/period/archive/archive_job.h"

namespace kavlen {

namespace {

// Packs the batch folder into the next archive of the sent batches; false
// when it could not be packed (the archiver has said why).
bool PackBatchArchive(bool cancellation) {
    return RunBatchArchiveJob(kJobPlainDirectory, "KOF.RDA,UCSPO.RDA,NAZVY11.RDA",
                              NextBatchArchiveName(cancellation), BatchFolder());
}

// The media list of the run: only the data drive on a main station, every
// other medium on a satellite.
void ChooseRunMedia(std::string& media, std::uint16_t& mask) {
    // Bit i of the mask enables medium i, and bit 0 is the data drive. With a mask of binary 1101
    // a main station keeps 0001 and a satellite 1100, so the two kinds of station never share a
    // choice.
    ChooseTransferMedium(media, 255, mask);
    mask = SatelliteMode ? static_cast<std::uint16_t>(mask & ~1u)
                         : static_cast<std::uint16_t>(mask & 1u);
}

// The proposal on a satellite: the highest medium it may choose.
int HighestMedium(std::uint16_t mask) {
    // Bit 0 needs no test, because 0 is also the answer when no bit is set. Binary 1100 gives 3.
    for (int i = 15; i > 0; --i)
        if (mask & (1u << i)) return i;
    return 0;
}

}  // namespace

// The base class gets the size of KofRunRecord, the same record KofHandOver passes to
// ExecuteDialog, so the record and the controls that fill it have to change together.
TDialogRun::TDialogRun(QWidget* owner, bool cancellation)
    : TDialogSet(owner, sizeof(KofRunRecord)), Cancellation(cancellation) {
    setObjectName(QStringLiteral("DialogRun"));
    std::string caption = "Zápis do KOF"_win.str();
    if (!ParamValues.kofOnlyMode)
        caption += cancellation ? ", storno tržeb"_win.str() : ", zúčtování tržeb"_win.str();
    setWindowTitle(ScreenToQString(caption));
    // Cancellation is tested first, so a cancellation run gets 525 even in KOF-only mode; 524 is
    // left for the ordinary run of that mode.
    SetHelpContext(cancellation ? 525 : ParamValues.kofOnlyMode ? 524 : 523);

    auto* label = new QLabel(ScreenToQString(cancellation ? "Účetní období:"_win.str()
                                                          : "Zpracovat do včetně:"_win.str()),
                             this);
    label->setGeometry(12, 12, 150, 20);
    ZapsatNa = new TRadioButtons(this);
    ZapsatNa->setObjectName(QStringLiteral("ZapsatNa"));
    ZapsatNa->setTitle(ScreenToQString("Zapsat na"_win));
    std::string media;
    std::uint16_t mask = 0;
    ChooseRunMedia(media, mask);
    ZapsatNa->SetItemList(FileToScreen(media));
    ZapsatNa->SetEnableMask(mask);
    // Kept as ChooseRunMedia returned it, before the conversion for the screen, because
    // RefreshMedia compares it with another unconverted list.
    shownMedia_ = media;
    shownMask_ = mask;
    ZapsatNa->move(12, 40);
    Datum = new TInpStr(this);
    Datum->setObjectName(QStringLiteral("Datum"));
    Datum->SetTypItem(ioDate);
    // A cancellation is asked for by accounting period, so its field takes month and year only;
    // the ordinary run needs a full day as its limit.
    Datum->SetTypDate(cancellation ? daMMYY : daDDMMYYYY);
    Datum->move(170, 12);
    Datum->SetMyLabel(label);
    resize(std::max(width(), 290), 40 + ZapsatNa->height() + 56);
    // Only a satellite polls its media. The timer is a child of the dialog and is destroyed with
    // it, so the callback cannot outlive the controls it touches.
    if (SatelliteMode) {
        ProposedMedium = HighestMedium(mask);
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this] { RefreshMedia(); });
        watch->start(kMediaPollMs);
    }
    EnsureBuilt();
}

void TDialogRun::RefreshMedia() {
    std::string media;
    std::uint16_t mask = 0;
    ChooseRunMedia(media, mask);
    // Without this return the poll would put the selection back to the proposal every second while
    // the user is choosing. Once the media do change, the user's choice gives way to the new
    // highest medium.
    if (media == shownMedia_ && mask == shownMask_) return;
    shownMedia_ = media;
    shownMask_ = mask;
    ZapsatNa->SetItemList(FileToScreen(media));
    ZapsatNa->SetEnableMask(mask);
    ProposedMedium = HighestMedium(mask);
    ZapsatNa->SetItemIndex(ProposedMedium);
}

namespace {

// Works on whatever list is current at the call, so a satellite's list must be in place
// beforehand. The result of HandOverInvoice is not looked at here: errors, the written flag,
// pending marks and the count left out by date are read from `run` afterwards. The progress range
// is at least 1 even for an empty list.
void HandOverMonthInvoices(KofRun& run, std::string_view progressTitle) {
    TSeznamFAK& list = *InvoiceList;
    OpenProgressWindow(progressTitle, 0, std::max(list.Count(), 1));
    for (int i = 0; i < list.Count(); ++i) {
        SetProgressWindowPos(i + 1);
        if (list.Entries[static_cast<std::size_t>(i)].number > 0) HandOverInvoice(list, i, run);
    }
    CloseProgressWindow();
}

// The satellites' letters whose month has both an invoice file and a document file.
std::vector<std::string> SatelliteLetters() {
    std::vector<std::string> letters;
    // Copied before the walk, since UserLetter itself takes each station's letter while the lambda
    // runs.
    const std::string own = UserLetter;
    ForEachStationLetter([&] {
        if (UserLetter != own && FileOrFolderExists(InvoiceFileName(WorkingPeriod.MonthText)) &&
            FileOrFolderExists(
                DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)))
            letters.push_back(UserLetter);
    });
    return letters;
}

// Runs `routine` with each letter's document file and invoice list of the
// month as the program-wide ones; this station's list stays aside and its
// document file is open again afterwards. The integrity test is off meanwhile.
void ForEachSatellite(const std::vector<std::string>& letters,
                      const std::function<void(const std::string&)>& routine) {
    // The destructor puts everything back on every way out, an exception from the routine
    // included. The order matters: the satellite's list and file are closed first, and UserLetter
    // is restored before OpenDocumentFile, which opens the file of the current letter. Moving
    // InvoiceList into `own` leaves the global pointer empty, so freeing the satellites' lists
    // cannot touch this station's.
    struct Restore {
        std::string letter = UserLetter;
        int integrity = GlobalSettings.integrityTest;
        std::unique_ptr<TSeznamFAK> own = std::move(InvoiceList);
        ~Restore() {
            FreeCurrentInvoiceList();
            CloseMonthDocumentFile();
            UserLetter = letter;
            GlobalSettings.integrityTest = integrity;
            InvoiceList = std::move(own);
            OpenDocumentFile(WorkingPeriod.MonthText);
        }
    } restore;
    GlobalSettings.integrityTest = 2;
    CloseMonthDocumentFile();
    for (const std::string& letter : letters) {
        UserLetter = letter;
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
        // A letter whose list or document file is not there after opening is passed over; both are
        // released before the next letter either way.
        if (InvoiceList && DocumentFile) routine(letter);
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
    }
}

}  // namespace

// The result and `written` answer different questions: a batch that took five invoices and then
// failed to pack returns false with `written` true. Both outputs are set first, so the early
// returns leave them at false and 0.
bool RunKofHandOver(std::string_view path, int kind, std::string_view progressTitle,
                    bool dateLimitNotInForce, bool cancellation, std::uint16_t date,
                    std::string_view month, bool& written, int* leftOutByDate) {
    written = false;
    if (leftOutByDate) *leftOutByDate = 0;
    if (HandOverAloneInNetwork() && !AloneInNetwork()) {
        ShowErrorBoxRaw("Nejsem v síti sám"_win.str());
        return false;
    }
    // The batch folder is the firm's: one station's batch at a time.
    std::unique_ptr<BatchGuard> batchGuard;
    // The guard lives until the function returns, so it also covers packing, marking and the copy
    // to the medium. A direct run does not use the folder and takes no guard.
    if (kind != 0) {
        batchGuard = std::make_unique<BatchGuard>();
        if (!batchGuard->ok()) {
            ShowErrorBoxRaw(batchGuard->error());
            return false;
        }
    }
    // Invoices go into the book only when the accounting system knows the book.
    if (!SetBookOfIssuedInvoices()) return false;
    FreeCurrentInvoiceList();
    if (!OpenMonthInvoicesExclusive(WorkingPeriod.MonthText) || !InvoiceList) {
        FreeCurrentInvoiceList();
        return false;
    }
    bool success = false;
    KofRun run;
    run.cancellation = cancellation;
    run.dateLimitInForce = !dateLimitNotInForce;
    run.dateLimit = date;
    run.batch = kind != 0;
    const std::string folder = kind != 0 ? BatchFolder() : std::string();
    std::vector<std::pair<std::string, std::vector<std::int32_t>>> satelliteMarks;
    {
        std::unique_ptr<TUcspoFile> ucspo;
        // Tells "no posting table needed" from "could not be opened", as `ucspo` is null in both
        // cases. A direct run in KOF-only mode goes on with null; after a failed open KOF is not
        // opened at all.
        bool opened = true;
        // A batch holds its posting table in every mode (empty in the
        // KOF-only mode): the batch archive is packed from all three files.
        if (!ParamValues.kofOnlyMode || kind != 0) {
            ucspo = OpenUcspoTarget(folder, kind);
            opened = ucspo != nullptr;
        }
        std::unique_ptr<TKofFile> kof =
            opened ? OpenKofTarget(folder, kind, month, cancellation) : nullptr;
        if (opened && kof) {
            success = true;
            // Borrowed pointers: the tables belong to this block and are destroyed at its end,
            // before the batch is packed, so `run` must not be used for writing after it.
            run.kof = kof.get();
            run.ucspo = ucspo.get();
            HandOverMonthInvoices(run, progressTitle);
            // The satellites' invoices of the month ([Global] UCTOVATKOFSATELIT).
            if (GlobalSettings.postSatelliteInvoices) {
                const std::vector<std::string> letters = SatelliteLetters();
                if (!letters.empty())
                    ForEachSatellite(letters, [&](const std::string& letter) {
                        // A number means something only in the list it came from, so each
                        // satellite's marks are collected apart. If this station has 5 and 6
                        // pending and satellite B hands over its own 5, satelliteMarks gets B with
                        // 5, and 5 and 6 return to pendingMarks.
                        std::vector<std::int32_t> own = std::move(run.pendingMarks);
                        run.pendingMarks.clear();
                        HandOverMonthInvoices(run, progressTitle);
                        if (!run.pendingMarks.empty())
                            satelliteMarks.emplace_back(letter, std::move(run.pendingMarks));
                        run.pendingMarks = std::move(own);
                    });
            }
        }
    }
    if (success && run.batch) {
        WriteBatchPartners(run.partners);
        // Marked only once packed: a batch that failed to pack leaves every
        // invoice for the next run; the archive is the copy a resend uses.
        success = PackBatchArchive(cancellation);
        if (success) {
            for (std::int32_t number : run.pendingMarks) InvoiceList->MarkNumberHandedOver(number);
            // A second walk, only over the letters that handed something over, because a mark has
            // to be set in that letter's own list.
            std::vector<std::string> letters;
            for (const auto& [letter, marks] : satelliteMarks) letters.push_back(letter);
            if (!letters.empty())
                ForEachSatellite(letters, [&](const std::string& letter) {
                    for (const auto& [l, marks] : satelliteMarks)
                        if (l == letter)
                            for (std::int32_t number : marks)
                                InvoiceList->MarkNumberHandedOver(number);
                });
            success = WriteBatchToMedium(path);
        }
    }
    FreeCurrentInvoiceList();
    // The book is set again only after something was written; a failure here turns the result to
    // false but leaves `written` true.
    if (run.written && !SetBookOfIssuedInvoices()) success = false;
    written = run.written;
    if (leftOutByDate) *leftOutByDate = run.leftOutByDate;
    return success && !run.errors;
}

namespace {

// The end of a run that left invoices of the month out by their date.
std::string LeftOutByDateText(int count, std::uint16_t date) {
    // The leading carriage return starts a new line, as the text is appended to the closing
    // message.
    return "\rNezapsáno faktur měsíce vystavených po "_win.str() + DateNumToLongText(date) +
           " (Zpracovat do včetně): "_win.str() + std::to_string(count) + ".";
}

}  // namespace

void KofHandOver(bool cancellation) {
    KofRunRecord record{};
    // Today, or the working month's nearest day: a month worked early or late
    // would otherwise leave all its invoices out, or none.
    record.date = DefaultDateInMonth(WorkingPeriod.Month, WorkingPeriod.Year);
    // The day is a mere filler, since the field shows only month and year.
    if (cancellation)
        record.date = EncodeDateNum(1, static_cast<std::uint16_t>(WorkingPeriod.Month),
                                    static_cast<std::uint16_t>(WorkingPeriod.Year));
    // The documents stay open exclusively while the dialog is shown and through the whole run. If
    // they cannot be opened there is nothing to close, hence the plain return.
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    auto* dialog = new TDialogRun(MainWindowWidget, cancellation);
    const int lastItem = dialog->ZapsatNa->Count() - 1;
    // The zeroed record would propose medium 0, which is disabled on a satellite.
    if (SatelliteMode) record.medium = static_cast<std::int16_t>(dialog->ProposedMedium);
    const int result = ExecuteDialog(dialog, record);
    if (result == kModalOk) {
        int kind = kTargetFailed;
        std::string path;
        PrepareTransferTarget(record.medium, lastItem, kind, path);
        if (kind != kTargetFailed) {
            std::string month = WorkingPeriod.MonthText;
            // The chosen period may differ from the working month. It names only the month handed
            // to the KOF target, with March as "03"; the invoices still come from the working
            // month's list.
            if (cancellation) month = IntToStrZero(DecodeDateNum(record.date).month, 2);
            bool written = false;
            int leftOut = 0;
            const bool ok = RunKofHandOver(path, kind, "Průběh zpracování"_kam.str(), false,
                                           cancellation, record.date, month, written, &leftOut);
            const std::string leftOutText =
                leftOut > 0 ? LeftOutByDateText(leftOut, record.date) : std::string();
            // Invoices left out by date are no error, but they turn the plain closing message into
            // a warning, and their count is added to the error text too.
            if (!ok)
                ShowErrorBoxRaw("Při zápisu do KOF se objevily chyby."_win.str() + leftOutText);
            else if (leftOut > 0)
                MessageBoxCz("Zápis do KOF ukončen."_win.str() + leftOutText, kWarningBox,
                             kButtonOk, 0);
            else
                MessageBoxCz("Zápis do KOF ukončen bez chyb."_win.str(), kInformationBox, kButtonOk,
                             0);
        }
    }
    // Reached after a cancelled dialog and a failed target as well, so it pairs with the exclusive
    // opening above.
    CloseMonthDocumentFile();
}

}  // namespace kavlen
