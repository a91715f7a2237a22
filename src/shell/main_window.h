#pragma once
// THlavni, the main window: the menu of every command, the tool bar, the
// status bar with its key help, hints and version, and the program's start
// and end. Its creation runs the start-up environment; its first paint opens
// the shared files, asks about a second start, opens a working period and
// logs a cashier in; its close frees the program-wide lists and closes the
// shared files in a fixed order, then deletes the run's work folder.

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command_dispatcher.h"
#include "shell/main_menu_model.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace kavlen {

class StatusPanel;

// Where THlavni's first paint and close report their steps (tests and the
// start-time benchmark read them).
struct MainWindowTrace {
    std::vector<std::string> closeSteps;  // CloseAllData, in order
    bool firstPaintDone = false;
    bool startCheckPassed = false;
};

class THlavni : public QMainWindow, public MainWindowCommands {
    Q_OBJECT
public:
    // `args`: the command-line arguments without the program name.
    explicit THlavni(std::vector<std::string> args = {});
    ~THlavni() override;

    // --- MainWindowCommands
    const MainMenuModel& Menu() const override { return menu_; }
    void UpdateMenuVisibility() override;
    void BuildStoreMenus() override;
    void BuildMonthMenu(int months) override;
    void BuildYearMenu() override;
    void SelectYear(int yearListIndex) override;
    void UpdateMainCaption() override;
    void ShowProgramFiles() override;
    void ShowHelpContext(int context) override;
    void ChangeScale() override { ZvetseniClick(); }
    void CloseMainWindow() override { close(); }
    void ReloadNoteColor() override;

    // Runs a command; once its windows have closed, the main window has the
    // keys again.
    void Dispatch(int tag);
    bool StartCheck();
    // False when no cashier could log in (the program then ends).
    bool CashierLogin();
    // Panel 0: the lock-wait hint, the list windows' hint, the current hint or
    // the key help, the first that is not empty.
    void ShowHint(const std::string& currentHint = {});
    void FitToScreen();
    void LayoutStatusBar();
    void ZvetseniClick();

    // The menu item of a component name (null when none), the tool-bar
    // buttons and the status-bar panels, for the windows that size
    // themselves to the main window and for the tests.
    QAction* MenuAction(std::string_view name) const;
    QToolButton* ToolButton(std::string_view name) const;
    std::vector<StatusPanel*> StatusPanels() const { return panels_; }
    // The warehouse pop-up of "Karty" while it shows.
    QMenu* WarehousePopup() const { return warehousePopup_; }

    int ChosenCashier = 0;  // 0 none yet, else 1000 + the chosen item
    MainWindowTrace Trace;

    // The first-paint steps run from the first paint, after the window shows.
    void RunFirstPaintSteps();
    // CloseAllData: the program-wide lists and shared files, in order.
    void CloseAllData();
    // What CloseAllData frees and closes, without a question or a backup:
    // for a window that goes without its close.
    void ReleaseData();
    // The end asked for while dialogs are open (the window manager's close
    // button, the session ending): the open windows close from the top down,
    // each as Esc closes it (with its own questions), then the main window. A
    // window that stays open, or a message box waiting for its answer, stops
    // the end there.
    void EndInOrder();
    // Alt+X in a dialog: the dialog on top is left as Esc leaves it, after
    // the user agreed to lose what an entry dialog holds. The program itself
    // ends by Alt+X in the main window only.
    void LeaveTopWindow();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Background;
    void FormCreate();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void AssignMenuTags();
    void ReadMenuIni();
    void SyncMenu();
    void BuildStoreSubmenu(const char* itemName, int baseTag);
    void ClickMenu(int modelIndex);
    void PopupAtButton(QToolButton* button, QMenu* menu);
    void KartySBClick();
    void LoadTexts();
    void ApplyScale(int percent);

    std::vector<std::string> args_;
    MainMenuModel menu_;
    std::vector<QAction*> actions_;            // one per model item, null for the tool bar's
    std::vector<QMenu*> menus_;                // the sub-menu of a header item, else null
    std::vector<QAction*> runtimeActions_[5];  // Karty, NulKarty, NabidkaZbozi, Mesic, Rok
    QMenu* printerPopup_ = nullptr;
    QMenu* colorPopup_ = nullptr;
    QMenu* warehousePopup_ = nullptr;
    std::vector<std::pair<std::string, QToolButton*>> buttons_;
    std::vector<StatusPanel*> panels_;
    QLabel* newVersionLabel_ = nullptr;
    Background* background_ = nullptr;
    QFont baseFont_;
    bool firstPaint_ = false;
    bool closing_ = false;
    bool ending_ = false;             // EndInOrder is under way
    QPointer<QWidget> endingWindow_;  // the window it closed last
    std::string helpFile_;
};

// The main window while it exists.
extern THlavni* MainWindow;
// Program-wide values the main window keeps: Ctrl and Alt held down, the
// status bar's height offset (window height minus the status bar's top edge,
// for windows that size themselves to the main window) and the currency text
// of the interface ("Kč"; "CZK" in the English interface).
extern bool CtrlKeyHeld;
extern bool AltKeyHeld;
extern std::int16_t StatusBarHeightOffset;
extern std::string CurrencyText;

// The version panel's text: "Verze: ", the version without its "V.", and the
// program file's date and time in brackets.
std::string VersionText();

// RunProgram: the splash window, the main window, the message loop. Returns
// the process's exit code.
int RunProgram(int argc, char** argv);

}  // namespace kavlen
