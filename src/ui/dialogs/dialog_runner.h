#pragma once
// The services every agenda calls around its dialogs: the one routine that
// runs a dialog modally with a record, the progress window that nests when
// one long operation starts another, the information window driven by a fill
// routine, the parameter-text window and the pop-up menu placement.
//
// The progress and hint routines that Qt-free code calls are declared in
// base/messages/status_hints.h; InstallDialogServices puts the windows below behind
// them. The main window installs ShowLockWaitHint as the record files' lock-
// wait hook and its own hint handler.

#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

class QMenu;
class QProgressBar;

namespace kavlen {

class TDialogSet;

// Runs the dialog modally: SetData of the record (when one is given), scaling
// to ScaleBy, the modal run, GetData after OK; then the dialog is freed, also
// when the run fails. No dialog gives 2 (Cancel). The result is the modal
// result (1 OK, 2 Cancel).
std::int16_t ExecuteDialogObject(QDialog* dialog, void* record, std::size_t size);
// The same with the dialog in a variable, which is cleared afterwards.
template <class D>
std::int16_t ExecuteDialog(D*& dialog) {
    QDialog* d = dialog;
    dialog = nullptr;
    return ExecuteDialogObject(d, nullptr, 0);
}
template <class D, class R>
std::int16_t ExecuteDialog(D*& dialog, R& record) {
    static_assert(std::is_trivially_copyable_v<R>);
    QDialog* d = dialog;
    dialog = nullptr;
    return ExecuteDialogObject(d, &record, sizeof(R));
}

// --- progress windows

// TSlideBarDlg: the progress window, a bar filling its client area. Esc or
// the window's close button mark it cancelled (ProgressWindowCancelled); the
// operation that opened it closes it.
class TSlideBarDlg : public QDialog {
    Q_OBJECT
public:
    TSlideBarDlg();
    QProgressBar* Bar = nullptr;
    bool Cancelled = false;

public slots:
    void reject() override;
};

// The current progress window (null when none) and how many lie under it.
TSlideBarDlg* CurrentProgressWindow();
int SavedProgressWindowCount();

// Puts the progress windows and the message pump behind the routines of
// base/messages/status_hints.h. Start-up calls it once a QApplication exists.
void InstallDialogServices();

// --- information window

// TInformView: shown while its fill routine runs; the finish routine then
// gives the result (1 when there is none).
class TInformView : public QDialog {
    Q_OBJECT
public:
    using Routine = std::function<void(TInformView& view)>;
    using FinishRoutine = std::function<std::int16_t(TInformView& view)>;

    TInformView(QWidget* owner, std::string_view storedCaption, Routine fill);
    void SetHelpContext(int context) { helpContext_ = context; }
    int HelpContext() const { return helpContext_; }

    virtual void Fill();
    virtual std::int16_t Finish();
    std::int16_t Execute();

    Routine FillRoutine;
    FinishRoutine FinishProc;

private:
    int helpContext_ = 0;
};

// Shows the view, runs Execute, hides and frees it (also on failure); the
// variable is cleared. The result is Finish's.
std::int16_t RunInformView(TInformView*& view);
// A view with the main window as owner, the caption (a stored text) and the
// fill routine, run by RunInformView.
std::int16_t ShowInformView(std::string_view storedCaption, TInformView::Routine fill);

// --- parameter texts and pop-up menus

// TFormParam: "Zobrazení parametrů" with one fixed-pitch label per
// ';'-separated part of the stored text; OK or Esc closes it.
void ShowFormParams(std::string_view storedText);
// Pops the menu up with its first item highlighted, at (x, y) in screen
// coordinates / centred on the active window.
void PopupMenuAt(int x, int y, QMenu* menu);
void PopupMenuCentered(QMenu* menu);

}  // namespace kavlen
