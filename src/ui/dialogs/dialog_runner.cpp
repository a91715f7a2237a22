/*
 * Runs the program's dialogs and auxiliary windows and frees them afterwards. A modal dialog takes
 * its record through SetData, runs, and gives it back through GetData only after OK. Progress
 * windows form a stack: opening one saves the current one, closing one brings the saved one back.
 * Code without Qt reaches them through the call tables that InstallDialogServices fills, so that
 * has to run before such calls can show anything. The progress state is kept in plain file-level
 * variables without locking, so it belongs to the GUI thread.
 */
#include "ui/dialogs/dialog_runner.h"

#include <time.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Frees a window once its pending events are handled, however the run ends.
struct ReleaseWindow {
    QWidget* window;
    ~ReleaseWindow() {
        if (!window) return;
        // A TDialogSet has its own way of being released; other windows get their posted events
        // delivered first and are then deleted, so they must have been created with new.
        if (auto* set = dynamic_cast<TDialogSet*>(window)) {
            TDialogSet::ReleaseDialog(set);
            return;
        }
        QCoreApplication::sendPostedEvents(window);
        delete window;
    }
};

void CentreOn(QWidget* window, const QWidget* frame) {
    QRect area;
    if (frame) {
        area = frame->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // Without a frame or a screen the area stays invalid and the window is left where it is.
    if (area.isValid())
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace

std::int16_t ExecuteDialogObject(QDialog* dialog, void* record, std::size_t size) {
    if (!dialog) return kModalCancel;
    // Declared before anything that may throw, so the dialog is freed even if SetData or exec
    // fails. It also means the caller's pointer is dead after this call.
    ReleaseWindow release{dialog};
    auto* set = dynamic_cast<TDialogSet*>(dialog);
    // Only a TDialogSet takes part in the record exchange; for another QDialog the record is
    // ignored.
    if (set && record) set->SetData(record, size);
    if (set) TDialogSet::ScaleDialog(*set, ScaleBy);
    if (auto* list = dynamic_cast<TListBoxDialog*>(dialog)) list->SetScale(ScaleBy);
    const int result = dialog->exec();
    // After Cancel the caller's record keeps its old contents. The controls are read here while
    // the dialog still exists, since release frees it only on return.
    if (result == kModalOk && set && record) set->GetData(record, size);
    return static_cast<std::int16_t>(result);
}

// ---------------------------------------------------------------- progress windows

namespace {

TSlideBarDlg* currentProgress = nullptr;
// The outer windows, innermost last. They stay alive while a nested operation runs and come back
// in reverse order.
std::vector<TSlideBarDlg*> savedProgress;
qint64 lastPump = 0;

// Lets the windows repaint and the progress window see Esc while a long
// operation runs; at most every 50 ms, so that tight loops stay fast. The
// progress window is modal: input to the other windows waits.
void PumpProgress(bool now) {
    // The coarse clock: a few milliseconds fine, and read without a system call.
    timespec clock{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &clock);
    // Whole milliseconds: 2 s and 345678901 ns give 2345.
    const qint64 ms = qint64{clock.tv_sec} * 1000 + clock.tv_nsec / 1000000;
    if (!now && ms - lastPump < 50) return;
    // Set before the events run, so a progress report made from within one of their handlers less
    // than 50 ms later returns above instead of pumping again.
    lastPump = ms;
    QCoreApplication::processEvents();
}

void OpenProgress(const std::string& screenCaption, std::int32_t low, std::int32_t high) {
    if (currentProgress) savedProgress.push_back(currentProgress);
    currentProgress = new TSlideBarDlg();
    currentProgress->setWindowTitle(ScreenToQString(screenCaption));
    // With high below low the minimum is lowered to high, so 1 to 0 becomes the range 0 to 0
    // rather than a reversed one.
    currentProgress->Bar->setRange(std::min(low, high), high);
    currentProgress->Bar->setValue(std::min(low, high));
    CentreOn(currentProgress, MainWindowWidget);
    currentProgress->show();
    currentProgress->raise();
    currentProgress->activateWindow();
    // Forced past the 50 ms limit so that the new window is painted before the operation starts
    // its work.
    PumpProgress(true);
}

void CloseProgress() {
    if (currentProgress) {
        currentProgress->hide();
        delete currentProgress;
        currentProgress = nullptr;
    }
    // The outer window returns with its own range, position and Cancelled flag; cancelling the
    // nested operation does not cancel this one.
    if (!savedProgress.empty()) {
        currentProgress = savedProgress.back();
        savedProgress.pop_back();
        currentProgress->raise();
        currentProgress->activateWindow();
    }
}

}  // namespace

TSlideBarDlg::TSlideBarDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SlideBarDlg"));
    setWindowModality(Qt::ApplicationModal);
    resize(574, 13);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setGeometry(0, 0, 574, 13);
    Bar->setTextVisible(false);
}

void TSlideBarDlg::reject() {
    // QDialog::reject is deliberately not called, because it would hide the window while the
    // operation still runs. The flag is only a request: the operation has to poll it and then
    // close the window, and nothing here resets it.
    Cancelled = true;
}

TSlideBarDlg* CurrentProgressWindow() {
    return currentProgress;
}
int SavedProgressWindowCount() {
    return static_cast<int>(savedProgress.size());
}

// The callbacks capture nothing and look up currentProgress when called, so they follow the
// nesting and do nothing, or answer false, when no progress window is open.
void InstallDialogServices() {
    StatusHintCalls.processMessages = [] { QCoreApplication::processEvents(); };
    ProgressWindowCallTable hooks;
    hooks.open = OpenProgress;
    hooks.close = CloseProgress;
    hooks.setCaption = [](const std::string& caption) {
        if (currentProgress) currentProgress->setWindowTitle(ScreenToQString(caption));
    };
    hooks.setMax = [](std::int32_t n) {
        if (currentProgress) currentProgress->Bar->setMaximum(n);
    };
    hooks.setPos = [](std::int32_t n) {
        if (!currentProgress) return;
        // A loop reports every record: the value goes to the bar (whose
        // setValue is costly) only when it moves the bar by a pixel, and
        // at either end.
        QProgressBar* bar = currentProgress->Bar;
        // The number of units per pixel: a range of 57400 on a bar 574 wide gives 100. The 64-bit
        // arithmetic keeps the difference of two 32-bit limits from overflowing, and the lower
        // bound of 1 prevents division by zero.
        const qint64 step = (qint64{bar->maximum()} - bar->minimum()) / std::max(bar->width(), 1);
        if (step <= 1 || n <= bar->minimum() || n >= bar->maximum() ||
            std::abs(qint64{n} - bar->value()) >= step) {
            // setValue repaints the bar at once; it is painted with the next
            // pump of events instead, as often as PumpProgress lets them in.
            bar->setUpdatesEnabled(false);
            bar->setValue(n);
            bar->setUpdatesEnabled(true);
        }
        // Called even when the bar did not change, so repaints and Esc still get through between
        // visible steps.
        PumpProgress(false);
    };
    hooks.cancelled = [] { return currentProgress != nullptr && currentProgress->Cancelled; };
    ProgressWindowCalls = std::move(hooks);
}

// ---------------------------------------------------------------- information window

TInformView::TInformView(QWidget* owner, std::string_view storedCaption, Routine fill)
    : QDialog(owner), FillRoutine(std::move(fill)) {
    setWindowTitle(storedCaption.empty() ? QStringLiteral("InformView")
                                         : ScreenToQString(FileToScreen(storedCaption)));
    resize(536, 63);
    CentreOn(this, nullptr);
    show();
}

void TInformView::Fill() {
    if (FillRoutine) FillRoutine(*this);
}

std::int16_t TInformView::Finish() {
    // Without a finish routine the result is 1, the same number as OK.
    return FinishProc ? FinishProc(*this) : 1;
}

std::int16_t TInformView::Execute() {
    Fill();
    return Finish();
}

// Takes ownership of the view. The caller's pointer is cleared before anything runs, so it cannot
// dangle if the fill routine throws; a null view gives 0.
std::int16_t RunInformView(TInformView*& view) {
    TInformView* v = view;
    view = nullptr;
    if (!v) return 0;
    ReleaseWindow release{v};
    v->show();
    v->raise();
    // Paints at once: Execute follows without returning to the event loop, so a merely scheduled
    // repaint would wait until the fill routine is over.
    v->repaint();
    const std::int16_t result = v->Execute();
    v->hide();
    return result;
}

std::int16_t ShowInformView(std::string_view storedCaption, TInformView::Routine fill) {
    auto* view = new TInformView(MainWindowWidget, storedCaption, std::move(fill));
    return RunInformView(view);
}

// ---------------------------------------------------------------- parameter texts

void ShowFormParams(std::string_view storedText) {
    auto form = std::make_unique<QDialog>();
    form->setWindowTitle(ScreenToQString("Zobrazení parametrů"_win));
    form->setObjectName(QStringLiteral("FormParam"));
    constexpr int kDesignedWidth = 461;
    QFont courier(QStringLiteral("Courier"), 10);
    courier.setStyleHint(QFont::TypeWriter);
    int top = 16;
    int widest = 0;
    const std::string screen = FileToScreen(storedText);
    std::size_t start = 0;
    // The <= lets the loop see an empty last part: "a;" gives a label for "a" and an empty one,
    // and an empty text gives a single empty label. Since start moves to end + 1, it passes the
    // size after the last part and the loop ends.
    while (start <= screen.size()) {
        std::size_t end = screen.find(';', start);
        if (end == std::string::npos) end = screen.size();
        auto* label = new QLabel(
            ScreenToQString(std::string_view(screen).substr(start, end - start)), form.get());
        label->setFont(courier);
        label->adjustSize();
        label->move(16, top);
        top += label->height();
        widest = std::max(widest, label->width());
        start = end + 1;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), form.get());
    ok->setObjectName(QStringLiteral("ButtonOK"));
    const int width = std::max(kDesignedWidth, 16 + widest + 16);
    // Below the last label come a 16 px gap, the 25 px button and another 16 px. With top at 300
    // the height is 357 and the button starts at 320, clear of the labels.
    const int height = std::max(323, top + 16 + 25 + 16);
    form->resize(width, height);
    ok->setGeometry((width - 75) / 2, height - 25 - 12, 75, 25);
    QObject::connect(ok, &QPushButton::clicked, form.get(), &QDialog::accept);
    CentreOn(form.get(), nullptr);
    form->exec();
}

// ---------------------------------------------------------------- pop-up menus

void PopupMenuAt(int x, int y, QMenu* menu) {
    if (!menu) return;
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        // Separators and disabled items are passed over; if no item qualifies, none is
        // highlighted.
        if (action->isEnabled() && !action->isSeparator()) {
            menu->setActiveAction(action);
            break;
        }
    }
    // popup returns at once, without waiting for a choice, so the caller must keep the menu alive
    // while it is open.
    menu->popup(QPoint(x, y));
}

void PopupMenuCentered(QMenu* menu) {
    if (!menu) return;
    const QWidget* form = QApplication::activeWindow();
    QPoint centre =
        form ? form->mapToGlobal(QPoint(form->width() / 2, form->height() / 2)) : QPoint(0, 0);
    // The menu has not been laid out on screen yet, so its size hint stands in for its size:
    // centre (500, 400) and 120 x 200 put the corner at (440, 300).
    const QSize size = menu->sizeHint();
    PopupMenuAt(centre.x() - size.width() / 2, centre.y() - size.height() / 2, menu);
}

}  // namespace kavlen
