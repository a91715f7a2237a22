/*
 * Builds and runs the program's main window: menus, tool bar, status bar, start-up checks and an
 * orderly shutdown. RunProgram creates one THlavni, whose constructor does the set-up in
 * FormCreate; the first paint then queues RunFirstPaintSteps, which closes the window again if a
 * check fails. Menu choices, warehouse, month and year entries and posted messages reach their
 * commands as an integer tag passed to Dispatch. Closing goes through closeEvent, which releases
 * the data once, while EndInOrder first takes open dialogs down one by one. Other modules reach
 * the window through global hooks, which the destructor clears.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

#include "base/files/drive_helpers.h"
#include "base/files/file_helpers.h"
#include "base/files/library_twins.h"
#include "base/files/network_presence.h"
#include "base/files/program_values.h"
#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/cash_desk_ini.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/month_run_marker.h"
#include "core/program/site_switches.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "partners/partner_calls.h"
#include "platform/drives.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/system/main_window_post.h"
#include "print/channel/print_channel.h"
#include "sales/invoices/invoice_list.h"
#include "shell/dialogs/cashier_login.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/dialogs/program_files_window.h"
#include "shell/main_caption.h"
#include "shell/program_services.h"
#include "shell/startup_environment.h"
#include "shell/window_close_request.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/calculator.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/help_window.h"
#include "ui/message_dialog.h"
#include "ui/screen/color_settings.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/program_icons.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/status_panel.h"
#include "ui/screen/ui_translation.h"
#include "ui/screen/widget_scale.h"
#include "ui/screen/zoom_dialog.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/tools/file_status.h"

namespace kavlen {

// Set at the start of the constructor and cleared by the destructor if it still points to that
// window; null outside that span.
THlavni* MainWindow = nullptr;
// Both flags follow the last Ctrl or Alt press or release seen by eventFilter, whichever window of
// the program received it.
bool CtrlKeyHeld = false;
bool AltKeyHeld = false;
// Distance in pixels from the top edge of the status bar to the bottom of the window, measured
// again at each FitToScreen.
std::int16_t StatusBarHeightOffset = 0;
// LoadTexts replaces this with "CZK" when the user interface is not Czech.
std::string CurrencyText = "Kč"_win;

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The hint of a menu item: a blank and its one-line help text.
QString HintOf(int help) {
    std::string hint(1, ' ');
    hint += CommandHelpText(help);
    return ScreenToQString(hint);
}

// The colour pop-up: each item's caption in its own colour setting, unless
// it is the selected one.
class ColorMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Items are recognised by their caption: it must equal the converted title of a colour
    // setting, otherwise the item is drawn in the normal colours. Selected items go to the base
    // style untouched, so the highlight keeps its own text colour.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || item == nullptr || (item->state & State_Selected)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The option passed in is const, so the colour goes into the palette of a copy that lives
        // for this one draw.
        QStyleOptionMenuItem coloured(*item);
        for (int setting : {1, 2, 4, 5, 6, 7}) {
            if (item->text != ScreenToQString(FileToScreen(ColorSettingTitle(setting)))) continue;
            const QColor colour = WinColorToQColor(GetColorSetting(setting));
            // Styles differ in the palette role they take menu text from, so the colour is set in
            // all three.
            for (QPalette::ColorRole role :
                 {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                coloured.palette.setColor(role, colour);
        }
        QProxyStyle::drawControl(element, &coloured, painter, widget);
    }
};

// Run-time sub-menus, indices of THlavni::runtimeActions_.
enum RuntimeMenu {
    kKartyMenu = 0,
    kNulKartyMenu = 1,
    kNabidkaMenu = 2,
    kMesicMenu = 3,
    kRokMenu = 4
};

}  // namespace

// The client area: the background picture, and the first paint.
class THlavni::Background : public QWidget {
public:
    explicit Background(THlavni* owner) : QWidget(owner), owner_(owner) {
        // Fills the area around the picture, or the whole area when there is no picture, from the
        // palette.
        setAutoFillBackground(true);
    }
    // Stays null unless FormCreate finds a logo file it can load; a null picture leaves the plain
    // background.
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!picture.isNull()) {
            // Centres the picture without going negative: an area 1000 wide and a picture 400 wide
            // give left = 300, while a picture 1200 wide gives 0 instead of -100, so the cut falls
            // on the right edge and not on both.
            const int left = std::max(0, (width() - picture.width()) / 2);
            const int top = std::max(0, (height() - picture.height()) / 2);
            painter.drawPixmap(left, top, picture);
        }
        // The flag is set before the timer is queued, so a second paint arriving before the steps
        // have run cannot queue them twice.
        if (!owner_->firstPaint_) {
            owner_->firstPaint_ = true;
            // The start-up steps open windows of their own: they run right
            // after this paint, from the message loop.
            QTimer::singleShot(0, owner_, [o = owner_] { o->RunFirstPaintSteps(); });
        }
        owner_->UpdateMainCaption();
    }

private:
    THlavni* owner_;
};

// The global pointers are set before FormCreate, so code called during the set-up already finds
// the window.
THlavni::THlavni(std::vector<std::string> args) : args_(std::move(args)) {
    setObjectName(QStringLiteral("Hlavni"));
    MainWindow = this;
    MainWindowWidget = this;
    FormCreate();
    WatchCloseRequests(this);
}

THlavni::~THlavni() {
    // A window that goes without its close (the close steps never ran)
    // leaves no open file, list or hook of its firm behind for the next
    // main window, which may open another firm.
    if (!closing_) ReleaseData();
    // Several of these hooks capture this window, so they must not outlive it. The event filter is
    // removed for the same reason.
    SharedAccessCalls.lockWait = nullptr;
    RdaLockCalls.lockWait = nullptr;
    qApp->removeEventFilter(this);
    StatusHintCalls.hintHandler = nullptr;
    MainWindowPostCalls.post = nullptr;
    HelpCalls.showHelp = nullptr;
    PeriodDialogCalls.mainCaption = nullptr;
    // The pointers are cleared only if they still name this window; one that has since been set to
    // another window is kept.
    if (MainWindowWidget == this) MainWindowWidget = nullptr;
    if (MainWindow == this) MainWindow = nullptr;
}

// The order of the numbered steps matters. Menus, tool bar and status bar come before the steps
// that look up entries in actions_, buttons_ and panels_, such as AssignMenuTags, LoadTexts and
// the panel texts. Scaling and fitting come near the end, when the panels hold the texts whose
// widths are measured.
void THlavni::FormCreate() {
    // 2: hints, application messages and help.
    StatusHintCalls.hintHandler = [this] { ShowHint(); };
    qApp->installEventFilter(this);
    HelpCalls.showHelp = [this](int context) { ShowHelpContext(context); };
    PeriodDialogCalls.mainCaption = [this] { UpdateMainCaption(); };
    // 3: the help file; a program directory on a network drive gets a local copy.
    std::string helpDir = ProgramDirectory;
    // A network location is recognised in two forms: a path starting with two backslashes, or a
    // drive letter whose drive type is remote.
    const bool unc = ProgramDirectory.rfind("\\\\", 0) == 0;
    // DriveTypeOf counts drives from 1 for A, so a directory on "n:" gives 'N' - 'A' + 1 = 14. The
    // size test comes before the second character is read.
    const bool network =
        !ProgramDirectory.empty() && ProgramDirectory.size() > 1 && ProgramDirectory[1] == ':' &&
        DriveTypeOf(UpperStr(ProgramDirectory.substr(0, 1))[0] - 'A' + 1) == kDriveRemote;
    if (unc || network) {
        ForceFileDir("C:\\Help\\KV.CHM");
        CopyOneFile(ProgramDirectory + "KV.CHM", "C:\\Help\\KV.CHM");
        helpDir = "C:\\Help\\";
    }
    helpFile_ = helpDir + "KV.CHM";
    // 4: the lock-wait hint of the record files (and of the accounting
    // tables, whose engine keeps a hook of its own).
    SharedAccessCalls.lockWait = [](const std::string& name, int kind) {
        ShowLockWaitHint(name, kind);
    };
    RdaLockCalls.lockWait = SharedAccessCalls.lockWait;
    move(0, 0);         // 5
    ChosenCashier = 0;  // 6
    firstPaint_ = false;
    ScreenCodePage = 2;  // 7
    background_ = new Background(this);
    setCentralWidget(background_);
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    ShowHint();                 // 8
    StartUpEnvironment(args_);  // 9
    LoadBaseStrings();          // 10
    LoadProgStrings();
    AssignMenuTags();   // 11
    BuildStoreMenus();  // 12
    LoadTexts();        // 13
    BuildYearMenu();    // 14
    BuildMonthMenu(PeriodSettings.installationMonth);
    if (!GlobalSettings.logoFile.empty() && FileFound(GlobalSettings.logoFile))  // 15
        background_->picture.load(QString::fromStdString(HostPath(GlobalSettings.logoFile)));
    ParallelPortsOffered = GlobalSettings.lptPrinting;  // 16
    // A directory such as "D:\KV\" shows "D:"; a path without a drive letter, such as a network
    // path with two backslashes, shows "C:".
    const std::string drive = ProgramDirectory.size() > 1 && ProgramDirectory[1] == ':'
                                  ? ProgramDirectory.substr(0, 2)
                                  : std::string("C:");
    panels_[1]->SetText(drive);      // 17
    // The extra panel is appended last, so it stands rightmost and LayoutStatusBar gives it,
    // rather than the version panel, the room for the size grip.
    if (SiteSwitches.statusFlagL) {  // 18
        auto* flag = new StatusPanel(statusBar());
        flag->setObjectName(QStringLiteral("StatusFlagL"));
        flag->SetText(" /L");
        statusBar()->addPermanentWidget(flag);
        panels_.push_back(flag);
    }
    std::string version(1, ' ');  // 19
    version += VersionText();
    if (UpperStr(ProgramDirectory).find("KAVLEN") != std::string::npos) version += " K";
    if (SingleEntryBookkeeping) version += " J";
    panels_[2]->SetText(version);
    // The unscaled font has to be kept before the first ApplyScale, because every later scale is
    // computed from it.
    baseFont_ = font();
    ReadScaleBy();  // 20
    if (ScaleBy != 100) ApplyScale(ScaleBy);
    FitToScreen();                                      // 21
    NoteColor = WinColorToQColor(LoadColorSetting(2));  // 22
}

// --- menus

void THlavni::BuildMenus() {
    // actions_ and menus_ run parallel to MenuItems(), so one index serves the definition, its
    // action and its sub-menu. Slots without a widget stay null, as for the tool-bar entries
    // skipped below, and readers must allow for that.
    const auto& items = MenuItems();
    actions_.assign(items.size(), nullptr);
    menus_.assign(items.size(), nullptr);
    // Stack of the headers now open: open[k] is the latest menu at depth k, so an item of depth 2
    // goes into open[1]. The definitions must therefore list a header before its children.
    std::vector<QMenu*> open;
    printerPopup_ = new QMenu(this);
    printerPopup_->setObjectName(QStringLiteral("PrinterSBMenu"));
    colorPopup_ = new QMenu(this);
    colorPopup_->setObjectName(QStringLiteral("ColorSBMenu"));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemDef& d = items[i];
        const int index = static_cast<int>(i);
        QMenu* parent = nullptr;
        if (d.bar == kPrinterPopup)
            parent = printerPopup_;
        else if (d.bar == kColorPopup)
            parent = colorPopup_;
        else if (d.bar == kToolBar)
            continue;
        else if (d.depth > 0)
            parent = open[static_cast<std::size_t>(d.depth - 1)];
        // An item is a header when the next definition is also on the main bar and lies deeper.
        // "Mesic" and "Rok" have their entries added at run time, so they are named here instead
        // of being recognised by their children.
        const bool header =
            d.bar == kMainBar &&
            ((i + 1 < items.size() && items[i + 1].bar == kMainBar &&
              items[i + 1].depth > d.depth) ||
             std::string_view(d.name) == "Mesic" || std::string_view(d.name) == "Rok");
        if (header) {
            auto* menu = new QMenu(Utf8(d.caption), this);
            menu->setObjectName(QString::fromLatin1(d.name));
            menu->menuAction()->setObjectName(QString::fromLatin1(d.name));
            menu->menuAction()->setData(d.tag);
            if (d.help) menu->menuAction()->setStatusTip(HintOf(d.help));
            if (parent)
                parent->addMenu(menu);
            else
                menuBar()->addMenu(menu);
            // Cuts off deeper and equal levels before the new header goes on: with open holding
            // depths 0, 1 and 2, a new header of depth 1 leaves one entry and then takes index 1.
            open.resize(static_cast<std::size_t>(d.depth));
            open.push_back(menu);
            menus_[i] = menu;
            actions_[i] = menu->menuAction();
            continue;
        }
        // An empty caption makes a separator. The parent must exist here, so a main-bar definition
        // of depth 0 has to be a header; headers are what the bar itself receives.
        QAction* action =
            d.caption[0] == '\0' ? parent->addSeparator() : parent->addAction(Utf8(d.caption));
        action->setObjectName(QString::fromLatin1(d.name));
        action->setData(d.tag);
        if (d.help) action->setStatusTip(HintOf(d.help));
        // A tool-bar pop-up's choice is dispatched by PopupAtButton alone.
        if (d.caption[0] != '\0' && d.bar == kMainBar)
            connect(action, &QAction::triggered, this, [this, index] { ClickMenu(index); });
        // eventFilter claims Alt+X before Qt matches shortcuts, so the key does not trigger this
        // action; the shortcut set here still shows the key beside the caption.
        if (std::string_view(d.name) == "Konec")
            action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
        actions_[i] = action;
    }
}

void THlavni::AssignMenuTags() {
    MainWindowPostCalls.post = [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
        // Messages other than kWmUser are ignored. The low 16 bits of wParam carry the tag:
        // 0x1012C, for example, gives 0x012C = 300.
        if (message != kWmUser) return;
        const int tag = static_cast<int>(wParam & 0xFFFF);
        // Queued, so the poster returns first and the command runs later from the event loop. With
        // this window as context object, a call still pending is dropped when the window is
        // destroyed.
        QMetaObject::invokeMethod(
            this, [this, tag] { Dispatch(tag); }, Qt::QueuedConnection);
    };
    // This item has two tags and two hints, chosen by SatelliteMode. ClickMenu makes the same
    // choice again, because it takes its tag from the definition table and not from the action's
    // data.
    const int zamek = MenuItemIndex("MZamek");
    actions_[static_cast<std::size_t>(zamek)]->setData(SatelliteMode ? 4801 : 480);
    actions_[static_cast<std::size_t>(zamek)]->setStatusTip(HintOf(SatelliteMode ? 348 : 347));
    ReadMenuIni();
    UpdateMenuVisibility();
}

void THlavni::ReadMenuIni() {
    menu_.ApplyMenuIni(ReadMenuIniKeys(), GlobalSettings.customerPriceList);
}

// The rules are worked out in menu_ and then copied to the widgets by SyncMenu. When the rules
// switch the remote transfer off, the business setting is switched off too, so this call can
// change more than the menu.
void THlavni::UpdateMenuVisibility() {
    menu_.UpdateMenuVisibility(CurrentMenuRuleInputs());
    if (menu_.remoteTransferSwitchedOff) BusinessConfig.remoteTransferOn = false;
    SyncMenu();
}

// Copies the state held in menu_ to the widgets; call it after a change to that state. Tool
// buttons follow the menu item of the same name in visibility alone, and buttons without such an
// item are left as they are.
void THlavni::SyncMenu() {
    const auto& items = MenuItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& s = menu_.State(static_cast<int>(i));
        if (QAction* a = actions_[i]) {
            a->setVisible(s.visible);
            a->setEnabled(s.enabled);
        }
    }
    for (auto& [name, button] : buttons_) {
        const int i = MenuItemIndex(name);
        if (i >= 0) button->setVisible(menu_.State(i).visible);
    }
}

void THlavni::Dispatch(int tag) {
    // The qualified name picks the free function, which the member of the same name would
    // otherwise hide.
    kavlen::Dispatch(*this, tag);
    // A progress window or a box that was the last in front may leave no
    // window of the program active: the keys come back to the main window.
    if (closing_ || !isVisible() || QApplication::activeModalWidget() != nullptr) return;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return;
    activateWindow();
}

// Two stages: first the command of the tag, then the handler registered under the item's name. The
// second is skipped for the exit tag, or when the command has closed the window and its data are
// gone.
void THlavni::ClickMenu(int modelIndex) {
    const MenuItemDef& d = MenuItems()[static_cast<std::size_t>(modelIndex)];
    int tag = d.tag;
    if (std::string_view(d.name) == "MZamek") tag = SatelliteMode ? 4801 : 480;
    Dispatch(tag);
    if (tag != kExitTag && !closing_) RunItemHandler(*this, d.name);
}

// Rebuilds the warehouse sub-menu of one item from nothing, so it can be called again when the
// list changes. Without warehouses the item has no sub-menu and stays a plain command.
void THlavni::BuildStoreSubmenu(const char* itemName, int baseTag) {
    const int index = MenuItemIndex(itemName);
    QAction* item = actions_[static_cast<std::size_t>(index)];
    // The base tag also selects the slot in runtimeActions_: 300 and 500 have their own, and any
    // other value falls to kNabidkaMenu.
    const int slot = baseTag == 300 ? kKartyMenu : baseTag == 500 ? kNulKartyMenu : kNabidkaMenu;
    // The old menu is detached before it is deleted. Its actions die with it, so the pointers kept
    // in runtimeActions_ are dropped as well.
    QMenu* old = item->menu();
    item->setMenu(nullptr);
    delete old;
    runtimeActions_[slot].clear();
    item->setData(baseTag);
    if (menu_.WarehouseItems() == 0) return;
    auto* sub = new QMenu(this);
    sub->setObjectName(QString::fromLatin1(itemName) + QStringLiteral("Sklady"));
    const int help = MenuItems()[static_cast<std::size_t>(index)].help;
    for (int n = 1; n <= menu_.WarehouseItems(); ++n) {
        QAction* a = sub->addAction(ScreenToQString(
            WarehouseMenuCaption(WarehouseCodeAt(n), WarehouseNameAt(n), SinglePlantMode, 40)));
        // The tag is the base plus the warehouse's position from 1: the third warehouse under
        // "Karty" gives 303. Fewer than 100 entries keep 500 + n clear of the range that starts at
        // 600.
        const int tag = baseTag + n;
        a->setData(tag);
        if (help) a->setStatusTip(HintOf(help));
        connect(a, &QAction::triggered, this, [this, tag] { Dispatch(tag); });
        runtimeActions_[slot].push_back(a);
    }
    item->setMenu(sub);
}

// menu_ gets the count first, since the sub-menus ask it how many entries to make. SyncMenu then
// applies the visibility to the result.
void THlavni::BuildStoreMenus() {
    menu_.SetWarehouseCount(WarehouseCount());
    BuildStoreSubmenu("Karty", 300);
    BuildStoreSubmenu("NulKarty", 500);
    BuildStoreSubmenu("NabidkaZbozi", 600);
    SyncMenu();
}

// Can be called repeatedly: clear() deletes the old entries and the stored pointers go with them.
// The loop uses the count menu_ reports, not the argument directly.
void THlavni::BuildMonthMenu(int months) {
    menu_.SetMonthCount(months);
    QMenu* mesic = menus_[static_cast<std::size_t>(MenuItemIndex("Mesic"))];
    mesic->clear();
    runtimeActions_[kMesicMenu].clear();
    for (int i = 1; i <= menu_.MonthCount(); ++i) {
        QAction* a = mesic->addAction(ScreenToQString(MonthName(i)));
        // Months take consecutive tags from 260: January is 259 + 1 = 260 and December 259 + 12 =
        // 271.
        const int tag = 259 + i;
        a->setData(tag);
        a->setStatusTip(HintOf(221));
        connect(a, &QAction::triggered, this, [this, tag] { Dispatch(tag); });
        runtimeActions_[kMesicMenu].push_back(a);
    }
}

void THlavni::BuildYearMenu() {
    QMenu* rok = menus_[static_cast<std::size_t>(MenuItemIndex("Rok"))];
    rok->clear();
    runtimeActions_[kRokMenu].clear();
    ScanYearDirectories();
    std::vector<int> years;
    for (const std::string& y : YearList()) years.push_back(TextToLong(y));
    menu_.SetYearList(years);
    // Tags count up in the order of ShownYears, so a tag tells the position of the year and not
    // the year itself.
    int tag = kFirstYearTag;
    for (int year : menu_.ShownYears()) {
        QAction* a = rok->addAction(QString::number(year));
        a->setData(tag);
        a->setStatusTip(HintOf(222));
        connect(a, &QAction::triggered, this, [this, tag] { Dispatch(tag); });
        runtimeActions_[kRokMenu].push_back(a);
        ++tag;
    }
}

// An index outside the year list is ignored. The working year is kept in two digits, so an entry
// "2015" gives 2015 % 100 = 15.
void THlavni::SelectYear(int yearListIndex) {
    const auto& list = YearList();
    if (yearListIndex < 0 || yearListIndex >= static_cast<int>(list.size())) return;
    SetWorkingYear(TextToLong(list[static_cast<std::size_t>(yearListIndex)]) % 100);
    // Must follow SetWorkingYear, because it takes the year from WorkingPeriod.
    RestoreUnfinishedMonthRuns(12, WorkingPeriod.YearText2);
    // The installation year offers its months up to the installation month; another year offers
    // all twelve.
    const bool current = WorkingPeriod.Year2 == PeriodSettings.installationYear2;
    BuildMonthMenu(current ? PeriodSettings.installationMonth : 12);
    UpdateMainCaption();
}

// The built-in texts are Czech, so a Czech interface returns at once. Otherwise captions, glyphs
// and hints of existing widgets are replaced, which is why the menus and the tool bar have to be
// built before.
void THlavni::LoadTexts() {
    if (IsCzechUI()) return;
    TranslateMainMenu(menuBar(), 9);
    static const std::pair<const char*, const char*> kGlyphs[] = {{"DOCUMD", "DokladySB"},
                                                                  {"DOCUMF", "FakturySB"},
                                                                  {"DOCUMP", "PartneriSB"},
                                                                  {"DOCUMK", "KartySB"}};
    for (const auto& [resource, button] : kGlyphs) LoadButtonGlyph(resource, ToolButton(button));
    TranslatePopupMenu(4, printerPopup_, 2);
    static const std::pair<const char*, int> kHints[] = {
        {"PrinterSB", 7}, {"DokladySB", 8}, {"FakturySB", 9}, {"PartneriSB", 10},
        {"KartySB", 11},  {"CalculSB", 12}, {"BarvySB", 13}};
    for (const auto& [name, number] : kHints)
        if (QToolButton* b = ToolButton(name))
            b->setToolTip(ScreenToQString(GetProgText(2, number, QStringToScreen(b->toolTip()))));
    if (QToolButton* b = ToolButton("BarvySB"))
        b->setText(ScreenToQString(GetProgText(2, 5, QStringToScreen(b->text()))));
    CurrencyText = "CZK";
}

// Returns null for an unknown name, and also for a definition that has no action, such as a
// tool-bar entry.
QAction* THlavni::MenuAction(std::string_view name) const {
    const int i = MenuItemIndex(name);
    return i < 0 ? nullptr : actions_[static_cast<std::size_t>(i)];
}

// --- tool bar

QToolButton* THlavni::ToolButton(std::string_view name) const {
    for (const auto& [n, b] : buttons_)
        if (n == name) return b;
    return nullptr;
}

void THlavni::BuildToolBar() {
    auto* bar = addToolBar(QStringLiteral("ToolBarPanel"));
    bar->setObjectName(QStringLiteral("ToolBarPanel"));
    bar->setMovable(false);
    bar->setIconSize(QSize(20, 20));
    // The name given here is also the key in buttons_: ToolButton finds the button by it, and
    // SyncMenu uses it to look for a matching menu item.
    const auto add = [&](const char* name, const char* text, const char* hint,
                         std::function<void()> click) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(Utf8(text));
        b->setToolTip(Utf8(hint));
        b->setAutoRaise(true);
        // Pictures, as the speed buttons have; "Barvy" keeps its caption beside it.
        b->setIcon(ToolButtonIcon(name));
        b->setToolButtonStyle(std::string_view(name) == "BarvySB" ? Qt::ToolButtonTextBesideIcon
                                                                  : Qt::ToolButtonIconOnly);
        connect(b, &QToolButton::clicked, this, std::move(click));
        bar->addWidget(b);
        buttons_.emplace_back(name, b);
        return b;
    };
    add("PrinterSB", "Tiskárna", "Tiskárna",
        [this] { PopupAtButton(ToolButton("PrinterSB"), printerPopup_); });
    add("DokladySB", "Doklady", "Doklady", [this] { Dispatch(100); });
    add("FakturySB", "Faktury", "Faktury", [this] { Dispatch(141); });
    add("PartneriSB", "Partneři", "Obchodní partneři", [this] { Dispatch(142); });
    add("KartySB", "Karty", "Karty", [this] { KartySBClick(); });
    add("CalculSB", "Kalkulačka", "<F11> Kalkulačka", [] { ShowCalculator(); });
    add("BarvySB", "Barvy", "Nastavení barevného vzhledu aplikace",
        [this] { PopupAtButton(ToolButton("BarvySB"), colorPopup_); });
    bar->setFixedHeight(std::max(25, bar->sizeHint().height()));
    newVersionLabel_ = new QLabel(Utf8("Na Internetu je připravena novější verze."), bar);
    newVersionLabel_->setObjectName(QStringLiteral("NewVersionLabel"));
    newVersionLabel_->setVisible(false);
    // The style is created from the name of the application's style and so gets a base of its own;
    // passing the application's style object would make the proxy take ownership of it.
    // QWidget::setStyle does not take ownership, so the pop-up is made the parent that deletes it.
    auto* colourStyle = new ColorMenuStyle(QApplication::style()->name());
    colourStyle->setParent(colorPopup_);
    colorPopup_->setStyle(colourStyle);
}

// Opens the menu at the button's left edge, just below the bar, and blocks until it closes.
// Entries of these pop-ups have no triggered connection, so the choice is dispatched once, here; a
// dismissed menu returns null and does nothing.
void THlavni::PopupAtButton(QToolButton* button, QMenu* menu) {
    if (!button || !menu) return;
    QWidget* bar = button->parentWidget();
    const QPoint at = bar->mapToGlobal(QPoint(button->x(), bar->height()));
    QAction* chosen = menu->exec(at);
    // Lets pending events, such as repaints where the pop-up stood, be handled before a command
    // that may take long.
    QCoreApplication::processEvents();
    button->setDown(false);
    if (chosen && chosen->data().toInt() > 0) Dispatch(chosen->data().toInt());
}

void THlavni::KartySBClick() {
    // With one warehouse or none there is nothing to choose, so the general command 300 runs.
    // Otherwise the choice gives 300 + n, the same tags as the "Karty" sub-menu.
    const int count = WarehouseCount();
    if (count <= 1) {
        Dispatch(300);
        return;
    }
    QMenu popup(this);
    popup.setObjectName(QStringLiteral("KartySBMenu"));
    // The pop-up lives on the stack, so this pointer is valid only while the menu is open and is
    // reset straight afterwards.
    warehousePopup_ = &popup;
    for (int n = 1; n <= std::min(count, kMaxMenuWarehouses); ++n) {
        QAction* a = popup.addAction(ScreenToQString(
            WarehouseMenuCaption(WarehouseCodeAt(n), WarehouseNameAt(n), SinglePlantMode, 80)));
        a->setData(300 + n);
    }
    PopupAtButton(ToolButton("KartySB"), &popup);
    warehousePopup_ = nullptr;
}

// --- status bar

void THlavni::BuildStatusBar() {
    // The order in panels_ is fixed, as others use the index: 0 holds the hint and stretches, 1
    // the drive, 2 the version. The last two are permanent widgets, which Qt keeps at the right
    // and does not cover with temporary messages.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    auto* p0 = new StatusPanel(bar);
    p0->setObjectName(QStringLiteral("StatusPanel0"));
    auto* p1 = new StatusPanel(bar);
    p1->setObjectName(QStringLiteral("StatusPanel1"));
    auto* p2 = new StatusPanel(bar);
    p2->setObjectName(QStringLiteral("StatusPanel2"));
    bar->addWidget(p0, 1);
    bar->addPermanentWidget(p1);
    bar->addPermanentWidget(p2);
    panels_ = {p0, p1, p2};
}

// The first text that is not empty wins: a lock wait, then the general status hint, then the hint
// passed in, then the default key help. A passing menu hint therefore cannot cover a lock wait.
// Hooks may call this before the status bar exists, hence the first test.
void THlavni::ShowHint(const std::string& currentHint) {
    if (panels_.empty()) return;
    std::string text = LockWaitHintText;
    if (text.empty()) text = StatusHintText;
    if (text.empty()) text = currentHint;
    if (text.empty())
        text = "~Alt-X~ " + GetProgText(2, 3, "Konec") + "   ~F10~ " +
               GetProgText(2, 4, "Výběr z menu"_win);
    panels_[0]->SetText(text);
}

void THlavni::LayoutStatusBar() {
    const QFontMetrics metrics(statusBar()->font());
    // Panel 0 is left out because it takes the remaining width. The loop relies on BuildStatusBar
    // having filled panels_.
    for (std::size_t i = panels_.size() - 1; i >= 1; --i) {
        StatusPanel* p = panels_[i];
        std::string shown;
        for (char c : p->Text())
            if (c != '~' && c != '\t') shown += c;
        // The width is that of the text without its ~ and tab characters, plus one "m" as margin.
        // The last panel gets two more while the size grip is enabled.
        int width = metrics.horizontalAdvance(ScreenToQString(shown)) +
                    metrics.horizontalAdvance(QLatin1Char('m'));
        if (i == panels_.size() - 1 && statusBar()->isSizeGripEnabled())
            width += metrics.horizontalAdvance(QStringLiteral("mm"));
        p->setFixedWidth(width);
    }
}

void THlavni::FitToScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The whole window, its frame included, covers the available area
        // (the frame is known once the window manager has drawn it).
        const QRect area = screen->availableGeometry();
        // Before the native window exists the margins count as zero, so the fit is repeated on
        // show and after the first paint. Since setGeometry excludes the frame, an area of 1920 x
        // 1040 with margins 8, 31, 8, 8 (left, top, right, bottom) gives a client area of 1904 x
        // 1001 at (8, 31).
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        setGeometry(area.marginsRemoved(frame));
    }
    StatusBarHeightOffset = static_cast<std::int16_t>(height() - statusBar()->y());
    LayoutStatusBar();
}

void THlavni::ApplyScale(int percent) {
    // Starts from the unscaled font, so scales do not multiply: 10 points at 150 give 15, and a
    // later 120 gives 12, not 18. A font sized in pixels reports a point size of -1 and keeps its
    // size.
    QFont f = baseFont_;
    if (baseFont_.pointSizeF() > 0) f.setPointSizeF(baseFont_.pointSizeF() * percent / 100.0);
    setFont(f);
    // The tool bar's pictures and height grow with the font.
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBarPanel"))) {
        // Multiplying first keeps the integer division exact enough: 20 * 125 / 100 = 25, whereas
        // 125 / 100 would already be cut to 1.
        const int icon = 20 * percent / 100;
        bar->setIconSize(QSize(icon, icon));
        // setFixedHeight pinned both limits earlier, so they are released before the new height is
        // set.
        bar->setMinimumHeight(0);
        bar->setMaximumHeight(QWIDGETSIZE_MAX);
        bar->setFixedHeight(std::max(25, bar->sizeHint().height()));
    }
}

void THlavni::ZvetseniClick() {
    // The dialog works on a copy, so a cancelled question leaves ScaleBy as it was.
    std::int16_t percent = ScaleBy;
    if (!AskScale(percent, 10107)) return;
    ApplyScale(100);
    ApplyScale(percent);
    // ScaleBy is updated before WriteScaleBy, which takes no argument. The fit comes last, because
    // the panel widths depend on the new font.
    ScaleBy = percent;
    WriteScaleBy();
    FitToScreen();
}

void THlavni::ReloadNoteColor() {
    NoteColor = WinColorToQColor(LoadColorSetting(2));
}

// The background calls this at each of its paints, so an unchanged title is not set again.
void THlavni::UpdateMainCaption() {
    const QString caption = ScreenToQString(FileToScreen(BuildMainCaption()));
    if (windowTitle() != caption) setWindowTitle(caption);
}

void THlavni::ShowProgramFiles() {
    ShowHeapStatus(this);
}

void THlavni::ShowHelpContext(int context) {
    // The help window shows the context's topic; a missing help file is
    // reported rather than ignored.
    ShowHelpTopic(HostPath(helpFile_), helpFile_, context);
}

// --- start and end

void THlavni::RunFirstPaintSteps() {
    FitToScreen();  // again, now with the frame the window manager gave it
    FirstPaintStartUp();
    // StartCheck runs only if the second-instance check lets the program go on. A failure of
    // either ends in close(), so the data opened so far are released by the normal close steps.
    bool go = SecondInstanceCheck();
    if (go) go = StartCheck();
    Trace.firstPaintDone = true;
    Trace.startCheckPassed = go;
    if (!go) {
        close();
        return;
    }
    if (GlobalSettings.cashDeskMode) Dispatch(100);
    UpdateMainCaption();
    statusBar()->update();
}

// Returns false when the period check or the cashier login fails, and the caller then closes the
// window. The steps between them have no say in the result.
bool THlavni::StartCheck() {
    if (!CheckOpenPeriod()) return false;
    // A period first opened now may lie past the end of single-entry books:
    // the menus then offer the double-entry commands again.
    const bool singleEntry = SingleEntryBookkeeping;
    ApplySingleEntryEnd();
    if (singleEntry != SingleEntryBookkeeping) UpdateMenuVisibility();
    UpdateMainCaption();
    // Both menus were already built in FormCreate; they are built again because the check above
    // may have opened the first period since then.
    BuildMonthMenu(PeriodSettings.installationMonth);
    BuildYearMenu();
    Delay(100);
    LoadCodeListsWithForm(MainWindowWidget);
    CompleteDeadStationsWork();
    return CashierLogin();
}

bool THlavni::CashierLogin() {
    // Only Refused stops the start. Any other result lets the program go on, but the caption
    // changes only after an actual login.
    const CashierLoginResult result = kavlen::CashierLogin(this);
    if (result == CashierLoginResult::LoggedIn) UpdateMainCaption();
    return result != CashierLoginResult::Refused;
}

// Closes the data in a fixed order and notes the steps in Trace. closeEvent calls it once, under
// no dialog.
void THlavni::CloseAllData() {
    auto step = [this](const char* name) { Trace.closeSteps.emplace_back(name); };
    FreeYearList();
    step("FreeYearList");
    StationParFile.reset();
    step("StationParFile");
    FreeAllCodeLists();
    FreeWarehouseList();
    FreePaymentCardList();
    step("FreeCodeLists");
    partner_calls::ClosePriceList();
    step("ClosePriceList");
    CloseMonthDocumentsWithBackup();
    step("CloseDocumentFile");
    CloseCardFile();
    step("CloseCardFile");
    FreeCurrentInvoiceList();
    step("FreeInvoiceList");
    partner_calls::CloseRegister();
    step("ClosePartnerRegister");
    // The invoice index is sorted only when no other station is at work. The question is asked
    // while the semaphore file is open, so that file has to be closed after this step.
    if (SemaphoreFileIsOpen() && AloneInNetwork()) {
        SortInvoiceIndexIfNeeded();
        step("CheckYearInvoiceIndex");
    }
    CloseMonthDocumentsWithBackup();
    step("BackupPeriodIfChanged");
    CloseSemaphoreFile();
}

// The counterpart of CloseAllData for a window destroyed without its close: the same data are
// released, but no backup is offered, the invoice index is not sorted and no steps are traced. It
// also releases the station block, which closeEvent does itself on the normal path.
void THlavni::ReleaseData() {
    FreeYearList();
    StationParFile.reset();
    FreeAllCodeLists();
    FreeWarehouseList();
    FreePaymentCardList();
    partner_calls::ClosePriceList();
    // The changed month is offered for its backup by a close only.
    CloseMonthDocumentFile();
    // The flag is global, so it is reset here; otherwise the next main window would start with
    // changes that belong to this one.
    DocumentsChanged = false;
    CloseCardFile();
    FreeCurrentInvoiceList();
    partner_calls::CloseRegister();
    CloseSemaphoreFile();
    ReleaseStationBlock();
}

void THlavni::closeEvent(QCloseEvent* event) {
    // Asked to close while a dialog runs (the window manager's close button,
    // the session ending): the open windows close first, each as Esc closes
    // it, as for Alt+X; the data close only under no dialog.
    if (!closing_ && QApplication::activeModalWidget() != nullptr) {
        event->ignore();
        // ending_ stays set while EndInOrder is at work, so further close requests do not start a
        // second chain.
        if (!ending_) {
            ending_ = true;
            endingWindow_ = nullptr;
            QTimer::singleShot(0, this, [this] { EndInOrder(); });
        }
        return;
    }
    if (!closing_) {
        // Set before the data close, so a close event arriving meanwhile is accepted without
        // repeating the steps. It also tells the destructor to skip ReleaseData.
        closing_ = true;
        ProgramEnding = true;
        CloseAllData();
        WipeWorkFolder();
        Trace.closeSteps.emplace_back("DeleteWorkFolder");
        ReleaseStationBlock();
        ProgramEnding = false;
    }
    event->accept();
}

bool THlavni::event(QEvent* e) {
    // Handled here so that the tip goes to panel 0. QMainWindow would show it as a temporary
    // message, which hides the ordinary widgets of the status bar. An empty tip brings back the
    // default text.
    if (e->type() == QEvent::StatusTip) {
        ShowHint(QStringToScreen(static_cast<QStatusTipEvent*>(e)->tip()));
        return true;
    }
    // The window fits the screen with its frame before it is first painted,
    // where the frame is known as soon as the window exists; otherwise the
    // first paint fits it again (and paints it whole once more).
    if (e->type() == QEvent::Show && !firstPaint_) FitToScreen();
    return QMainWindow::event(e);
}

void THlavni::keyPressEvent(QKeyEvent* event) {
    // Shift+F1 has to be tested before plain F1, which would otherwise match it too. Other keys go
    // to the base class, which decides itself whether to accept them.
    if (event->key() == Qt::Key_F12) {
        ShowProgramFiles();
    } else if (event->key() == Qt::Key_F1 && (event->modifiers() & Qt::ShiftModifier)) {
        ShowOpenFilesWindow(MainWindowWidget);
    } else if (event->key() == Qt::Key_F1) {
        ShowHelpContext(3);
    } else {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

void THlavni::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutStatusBar();
}

namespace {

// A question waiting for its answer, which Alt+X and the close leave alone.
bool IsQuestion(QWidget* window) {
    return qobject_cast<MessageDialog*>(window) || qobject_cast<InputDialog*>(window) ||
           qobject_cast<QMessageBox*>(window);
}

// The window closes as Esc closes it (with its own questions).
void PressEscape(QWidget* window) {
    // The key goes to the widget with the focus, as a typed one would, and passes up to its
    // parents if it is not accepted there.
    QWidget* receiver = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent returns after the key has been handled, including any question the window asks, so
    // its visibility can be tested right below.
    QApplication::sendEvent(receiver, &press);
    if (!window->isVisible()) QApplication::sendEvent(receiver, &release);
}

}  // namespace

// Takes down one window per pass and queues the next pass. With a dialog open over another, the
// first pass sends Esc to the inner one, the second to the outer one, and the third finds none and
// closes the main window.
void THlavni::EndInOrder() {
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) {
        ending_ = false;
        endingWindow_ = nullptr;
        close();
        return;
    }
    // A question waits for its answer; a window that refused Esc stays.
    if (IsQuestion(top) || (endingWindow_ == top && top->isVisible())) {
        // Gives up the ending and clears both fields, so a later Alt+X or close request can start
        // afresh.
        ending_ = false;
        endingWindow_ = nullptr;
        return;
    }
    endingWindow_ = top;
    PressEscape(top);
    // The next window once the closed one's modal run has ended.
    QTimer::singleShot(0, this, [this] { EndInOrder(); });
}

void THlavni::LeaveTopWindow() {
    // A guarded pointer, because the question below runs an event loop in which the dialog may be
    // destroyed; it is tested again after the answer.
    QPointer<QWidget> top = QApplication::activeModalWidget();
    if (top == nullptr || IsQuestion(top)) return;
    // An entry dialog may hold what the user typed: it is left only when
    // the user agrees to lose it.
    if (qobject_cast<TDialogSet*>(top) != nullptr) {
        // The question box takes the focus, so the field is remembered and gets it back when the
        // user stays.
        QPointer<QWidget> focus = top->focusWidget();
        const bool leave = AskYesNo("Opustit okno bez uložení rozepsaných údajů?"_kam);
        if (!top) return;
        if (!leave) {
            if (focus) focus->setFocus();
            return;
        }
    }
    PressEscape(top);
}

// Installed on the application, so it sees the events of all its objects, not just this window's.
// Returning true stops an event; otherwise the base class decides.
bool THlavni::eventFilter(QObject* watched, QEvent* event) {
    // Every window of the program is wide enough for its whole title (a
    // cashier's name, a movement type's), whatever size its design gives.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto* shown = static_cast<QWidget*>(watched);
        if (shown->isWindow() && shown->windowType() != Qt::Popup &&
            shown->windowType() != Qt::ToolTip)
            FitWindowToTitle(shown);
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // Alt+X ends the program from every window, as the main window's "Konec".
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt must be the only one of the three modifiers, so Ctrl+Alt+X and Alt+Shift+X pass
        // through as ordinary keys.
        if (key->key() == Qt::Key_X &&
            (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)) ==
                Qt::AltModifier) {
            // Qt sends this event before it matches shortcuts. Accepting it makes the same key
            // arrive as a plain KeyPress, which is then handled below.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            // A key held down repeats, and without this test it could leave one dialog after
            // another. Repeats are swallowed, as are presses during a running ending.
            if (key->isAutoRepeat() || ending_) return true;
            if (QApplication::activeModalWidget() != nullptr) {
                // Inside a dialog it leaves that dialog only: the program
                // ends from the main window.
                QTimer::singleShot(0, this, [this] { LeaveTopWindow(); });
                return true;
            }
            ending_ = true;
            endingWindow_ = nullptr;
            // Queued, so the key event has been finished before any window closes.
            QTimer::singleShot(0, this, [this] { EndInOrder(); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        if (key->key() == Qt::Key_Control) CtrlKeyHeld = down;
        if (key->key() == Qt::Key_Alt) AltKeyHeld = down;
        // F11 opens the calculator only while CalculatorKey is 122. If ShowCalculator returns
        // false, the key goes on to the window.
        if (down && CalculatorKey == 122 && key->key() == Qt::Key_F11 && !key->isAutoRepeat()) {
            if (ShowCalculator()) return true;
        }
        // F10 selects from the menu, as the key help says (in the main window
        // only: the dialogs take F10 as their OK).
        if (down && key->key() == Qt::Key_F10 && QApplication::activeWindow() == this &&
            QApplication::activeModalWidget() == nullptr &&
            QApplication::activePopupWidget() == nullptr) {
            // Activates the first visible menu, since SyncMenu may have hidden earlier ones. If
            // none is visible, F10 goes on as an ordinary key.
            for (QAction* a : menuBar()->actions()) {
                if (!a->isVisible()) continue;
                menuBar()->setActiveAction(a);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

std::string VersionText() {
    VersionRecord version;
    // The version part is cut to 21 characters; the date of the program file follows in brackets.
    return "Verze: " + ProgramVersionText(version).substr(0, 21) + " (" + ExeDateText() + ")";
}

int RunProgram(int argc, char** argv) {
    // QApplication must exist before any widget. Paths and services are set up before the window,
    // whose constructor already reads ProgramDirectory.
    QApplication app(argc, argv);
    InitProgramPaths();
    InstallProgramServices();
    ApplyPrintStartSwitch(argc, argv, ProgramPathOf(ProgramFileHostPath()));
    {
        // TSplashForm: shown and painted once before anything else happens.
        QLabel splash(QStringLiteral("Evidence Kavlen"));
        splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint |
                              Qt::WindowStaysOnTopHint);
        splash.setAlignment(Qt::AlignCenter);
        splash.setFixedSize(316, 130);
        // The offsets are half the fixed size, 316 / 2 = 158 and 130 / 2 = 65, which puts the
        // splash in the centre of the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            splash.move(screen->geometry().center() - QPoint(158, 65));
        splash.show();
        // The event loop is not running yet, so the splash is painted by hand and pending events
        // are handled once.
        splash.repaint();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> args;
    // Starts at 1, because argv[0] is the program itself.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    int rc = 0;
    {
        // The block ends the window's life before the strings are freed below, so its destructor
        // can still use them.
        THlavni window(args);
        window.show();
        rc = QApplication::exec();
    }
    // ExitCleanup of a normal end: the string libraries go, program's first.
    FreeProgStrings();
    FreeBaseStrings();
    return rc;
}

}  // namespace kavlen
