/*
 * Moves files between this site's data directories and a shared FTP mailbox through a dialog.
 * RunMailboxTransfer reads the settings and builds the window, whose constructor already connects;
 * the dialog opens only if that worked. The commands that talk to the server run inside Guarded,
 * and both the transfer and the listing pass through MailboxRun, which tests the lock, claims the
 * mailbox, does the work and gives the claim back. They share the one client in ftp_, whose error
 * state is asked after its calls. While a command waits, WaitWithStorno keeps the windows painted
 * and lets the user stop it.
 */
#include "windows/transfer/mailbox_window.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// While a command of the client waits the windows repaint, and user input
// reaches only the window's Storno: Esc and closing a window count as
// Storno, anything else is dropped, so no button starts a second command and
// no window goes away under the command. A pressed Storno stops the command
// that waits (the next one, such as giving the mailbox back, runs).
class WaitWithStorno : public QObject {
public:
    explicit WaitWithStorno(QPushButton* storno) : storno_(storno) {
        qApp->installEventFilter(this);
        // Each call handles the events waiting in the queue and returns false if Storno, Esc or a
        // close has come since the last call. The flag is cleared as it is read, so one press
        // stops one command and the next starts clean.
        FtpClientCalls.tick = [this] {
            ticking_ = true;  // a message box between two commands takes its input
            QCoreApplication::processEvents();
            ticking_ = false;
            const bool goOn = !pressed_;
            pressed_ = false;
            return goOn;
        };
        pressing_ = connect(storno_, &QPushButton::clicked, this, [this] { pressed_ = true; });
        storno_->show();
    }
    ~WaitWithStorno() override {
        // The callback holds this object's address, so it must be gone before the object is.
        FtpClientCalls.tick = nullptr;
        qApp->removeEventFilter(this);
        disconnect(pressing_);
        storno_->hide();
    }
    WaitWithStorno(const WaitWithStorno&) = delete;
    WaitWithStorno& operator=(const WaitWithStorno&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!ticking_) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) pressed_ = true;
                break;
            // The event is ignored as well as filtered: QWidget::close looks at the accepted flag,
            // and an accepted event would still take the window away under the command.
            case QEvent::Close:
                if (!target->isWidgetType()) return false;
                pressed_ = true;
                event->ignore();
                return true;
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                break;
            default:
                return false;
        }
        // The window system's events reach their widget next, and are judged there.
        if (!target->isWidgetType()) return false;
        // True drops the event. The Storno button alone gets its input, so a click there reaches
        // clicked and sets pressed_; an Esc was noted above and needs no delivery.
        return target != storno_;
    }

private:
    QPushButton* storno_;
    QMetaObject::Connection pressing_;
    bool pressed_ = false;
    bool ticking_ = false;
};

// Qt keeps override cursors on a stack, so each one set needs one restored; the destructor does
// that on a plain return and when an exception passes.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString Screen(std::string_view screenText) {
    return ScreenToQString(screenText);
}

std::string YearHost(const std::string& name) {
    return HostPath(WorkingPeriod.YearDataDir + name);
}

std::int64_t LocalTime(const std::string& host) {
    struct stat info {};
    // -1 marks a file that stat cannot reach, and LocalExists needs only the sign. A file dated 0,
    // the start of 1970, still counts as present.
    return ::stat(host.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtime) : -1;
}

bool LocalExists(const std::string& host) {
    return LocalTime(host) >= 0;
}

std::string DateTimeText(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

}  // namespace

TPrenosSouboruDoWWW::TPrenosSouboruDoWWW(int mode, const MailboxSettings& settings) : mode_(mode) {
    setWindowTitle(Screen("Přenos dat do schránky WWW"_win));
    auto* group = new QGroupBox(Screen("Dokumenty:"_win), this);
    auto* boxes = new QVBoxLayout(group);
    auto box = [&](const char* name, std::string_view text) {
        auto* b = new QCheckBox(Screen(text), group);
        b->setObjectName(name);
        boxes->addWidget(b);
        return b;
    };
    Sklady = box("Sklady", "Skladové karty"_win);
    Registr = box("Registr", "Registr partnerů"_win);
    Objednavky = box("Objednavky", "Objednavky"_win);
    Nove = box("Nove", "Nové objednávky"_win);
    Ceniky = box("Ceniky", "Ceníky"_win);
    // Enabled further down only in mode 2, once an order batch is found. MailboxRun reads this
    // state later to decide whether Prenos may come back.
    Nove->setEnabled(false);
    auto label = [&](const char* name, std::string_view text) {
        auto* l = new QLabel(Screen(text), this);
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    SchrLabel = label("SchrLabel", "Ze schránky:"_win);
    Cil = label("Cil", "Do složky:"_win);
    LPopis = label("LPopis", "");
    Status = label("Status", "");
    // Plain FTP only as the station's settings ask for it, and said so.
    Nesifrovano = label("Nesifrovano",
                        "Pozor: spojení se schránkou není šifrované (Plain=ANO), jméno a heslo "
                        "jdou sítí čitelně."_win);
    Nesifrovano->setStyleSheet(QStringLiteral("color: red"));
    Nesifrovano->setVisible(settings.account.plain);
    Status->setWordWrap(false);
    Status->setTextFormat(Qt::PlainText);
    auto button = [&](const char* name, std::string_view text) {
        auto* b = new QPushButton(Screen(text), this);
        b->setObjectName(name);
        return b;
    };
    Prenos = button("Prenos", "Přenos"_win);
    Schranka = button("Schranka", "Schránka"_win);
    Odemkni = button("Odemkni", "Odemkni"_win);
    Konec = button("Konec", "Konec"_win);
    Storno = button("Storno", "Storno"_win);
    Prenos->setDefault(true);
    Odemkni->hide();
    Storno->hide();
    connect(Prenos, &QPushButton::clicked, this, [this] { Guarded([this] { OnPrenos(); }); });
    connect(Schranka, &QPushButton::clicked, this,
            [this] { Guarded([this] { MailboxRun(false); }); });
    connect(Odemkni, &QPushButton::clicked, this, [this] { Guarded([this] { OnOdemkni(); }); });
    connect(Konec, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(SchrLabel);
    layout->addWidget(Cil);
    layout->addWidget(Nesifrovano);
    layout->addWidget(LPopis);
    layout->addWidget(Status);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {Prenos, Schranka, Odemkni, Konec, Storno}) row->addWidget(b);
    layout->addLayout(row);

    // Must stand before the client is made, because making it connects, and that wait has to be
    // stoppable too. Storno has to exist by now; the guard hides it again on each return below.
    WaitWithStorno waiting(Storno);
    ftp_ = std::make_unique<TFTPKV>(settings);
    connected_ = !ftp_->HasError();
    // The window is left half set up here; RunMailboxTransfer asks Connected() before it shows it.
    if (!connected_) return;
    if (mode_ == 1) {
        SchrLabel->setText(Screen("Do schránky:"_win));
        Cil->setText(Screen("Ze složky:"_win));
    } else {
        setWindowTitle(Screen("Přenos dat ze schránky WWW"_win));
        for (QCheckBox* b : {Sklady, Registr, Objednavky, Ceniky}) b->setEnabled(false);
        // A null result has two meanings, told apart by HasError: the listing failed, which counts
        // as not connected, or the batch file is not there, which leaves the window usable but
        // with nothing to fetch.
        if (!ftp_->FindRemote(ftp_->BaseDir() + OrderBatchFileName())) {
            if (ftp_->HasError()) {  // a server that would not give its listing
                connected_ = false;
                return;
            }
            SetStatus("Ve schránce nejsou žádné nové objednávky."_win);
            Prenos->setEnabled(false);
        } else {
            Nove->setEnabled(true);
            Nove->setChecked(true);
        }
    }
    // Added last, since the branches above replace the label texts for mode 1 and would wipe out
    // the address and the folder.
    SchrLabel->setText(SchrLabel->text() + QLatin1Char(' ') +
                       QString::fromLatin1(ftp_->Address().c_str()));
    Cil->setText(Cil->text() + QLatin1Char(' ') + Screen(FileToScreen(WorkingPeriod.YearDataDir)));
}

TPrenosSouboruDoWWW::~TPrenosSouboruDoWWW() = default;

std::string TPrenosSouboruDoWWW::StopText() const {
    // A failed connection gives an empty text on purpose: the caller then builds its own message
    // from the address and ConnectReason().
    return ftp_ && ftp_->HasError() && ftp_->ErrorCode() != TFTP::kConnect ? ftp_->ErrorText()
                                                                           : std::string();
}

std::string TPrenosSouboruDoWWW::ConnectReason() const {
    return ftp_ ? ftp_->Detail() : std::string();
}

void TPrenosSouboruDoWWW::SetStatus(const std::string& screenText) {
    // status_ keeps the text as it came, in the screen code page and with \r between lines, so
    // that AppendStatus can add to it. Only the copy for the label gets \n, which QLabel needs for
    // a line break.
    status_ = screenText;
    QString shown = Screen(status_);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Status->setText(shown);
}

void TPrenosSouboruDoWWW::AppendStatus(const std::string& screenText) {
    SetStatus(status_ + screenText);
}

void TPrenosSouboruDoWWW::ShowError() {
    ShowErrorBox(ftp_->ErrorText());
}

void TPrenosSouboruDoWWW::OnPrenos() {
    bool any = false;
    // Nothing ticked ends here, before the mailbox is claimed, so an empty transfer never locks
    // out other sites.
    for (QCheckBox* b : {Sklady, Registr, Objednavky, Nove, Ceniky}) any = any || b->isChecked();
    if (!any) {
        ShowErrorBox("Vyberte alespon 1 soubor !");
        return;
    }
    MailboxRun(true);
}

// Nothing a command throws may leave through the window's event loop: the
// run ends with a message naming the server, and the claim is given back on
// the way out.
void TPrenosSouboruDoWWW::Guarded(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception&) {
        result_ = false;
        ShowErrorBox("Přenos se serverem "_kam.str() + ftp_->ServerName() +
                     " byl přerušen chybou programu."_kam.str());
    }
}

void TPrenosSouboruDoWWW::MailboxRun(bool transfer) {
    WaitWithStorno waiting(Storno);
    // Undoes what an earlier run left behind: the Courier font of a listing and the red text of a
    // locked mailbox.
    Status->setFont(QFont(font().family()));
    Status->setStyleSheet(QString());
    SetStatus("Probíhá připojování na Internet"_win);
    Prenos->setEnabled(false);
    Schranka->setEnabled(false);
    repaint();

    // False from Locked() can also mean that the question failed, so the error is tested before
    // the answer is used.
    const bool busy = ftp_->Locked();
    if (ftp_->HasError()) return ShowError();
    if (busy) {
        Status->setStyleSheet(QStringLiteral("color: red"));
        SetStatus(
            "Soubory na Internetu uzamčeny. Někdo s nimi pracuje. Opakujte přenos po několika minutách. "
            "Pokus situace přetrvává, může jít o zablokování schránky. Pak pomůže stlačit tlačítko <Odemkni>"_win);
        Odemkni->show();
        Prenos->hide();
        return;
    }
    Odemkni->hide();
    // The mailbox may be claimed by another site between the Locked() test and this call, so the
    // claim has its own busy result. Nothing in the mailbox is read or changed by Transfer or
    // Listing before it is kept.
    const TFTPKV::Claim claim = ftp_->SetLocked();
    if (claim == TFTPKV::Claim::kFailed) return ShowError();
    if (claim == TFTPKV::Claim::kBusy) {  // another site claimed it a moment earlier
        Status->setStyleSheet(QStringLiteral("color: red"));
        SetStatus(
            "Soubory na Internetu uzamčeny. Někdo s nimi pracuje. Opakujte přenos po několika minutách."_win);
        Schranka->setEnabled(true);
        return;
    }
    // The claim is given back on every way out, an exception included.
    struct ClaimRelease {
        TFTPKV& ftp;
        bool done = false;
        ~ClaimRelease() {
            if (done) return;
            try {
                ftp.SetUnlocked();
            } catch (...) {  // the exception on its way out is the one to report
            }
        }
    } release{*ftp_};
    SetStatus("Připojení na Internet úspěšně proběhlo"_win);
    // The result of Transfer is not tested here: it stays in result_ for the caller of the window,
    // and the claim has to go back whether the transfer worked or not.
    if (transfer) {
        Transfer();
    } else {
        Listing();
    }
    // Set before the call, so that the destructor does not give the claim back a second time,
    // whatever SetUnlocked does. This call is made by hand because its failure must be shown,
    // which the destructor does not do.
    release.done = true;
    if (!ftp_->SetUnlocked()) return ShowError();
    // In mode 2 Prenos stays off when the constructor found no order batch; in mode 1 there may be
    // something to send at any time.
    Prenos->setEnabled(mode_ == 1 || Nove->isEnabled());
    Schranka->setEnabled(true);
}

// Shows the error itself and returns false, so callers only chain the steps and stop at the first
// failure without a second message.
bool TPrenosSouboruDoWWW::UploadStep(const std::string& localHost, const std::string& serverName) {
    if (!ftp_->Upload(localHost, ftp_->BaseDir() + serverName)) {
        ShowError();
        return false;
    }
    return true;
}

bool TPrenosSouboruDoWWW::FetchNewOrders() {
    std::vector<FtpEntry> entries;
    if (!ftp_->List(ftp_->BaseDir(), entries)) {
        ShowError();
        return false;
    }
    for (const FtpEntry& e : entries) {
        // rfind with position 0 looks only at the start of the name, so this is a prefix test.
        if (e.directory || e.name.rfind("NOVEOB", 0) != 0) continue;
        if (!IsNewOrderFileName(e.name)) {  // never a name that could leave the data directory
            AppendStatus("\rOdmítnut soubor ve schránce: "_win.str() + e.name);
            continue;
        }
        const std::string local = YearHost(e.name);
        if (LocalExists(
                local)) {  // orders not read yet: they stay in the mailbox for the next fetch
            AppendStatus("\rNenačtené objednávky "_win.str() + e.name +
                         " zůstávají ve schránce."_win.str());
            continue;
        }
        // The order matters: the mailbox copy is deleted only after the download succeeded,
        // because && skips the deletion otherwise. A failure stops the loop, and the files not
        // reached yet stay in the mailbox for the next fetch.
        if (!ftp_->Download(ftp_->BaseDir() + e.name, local, e.size) ||
            !ftp_->DeleteRemote(ftp_->BaseDir() + e.name)) {
            ShowError();
            return false;
        }
    }
    return true;
}

bool TPrenosSouboruDoWWW::Transfer() {
    WaitCursor cursor;
    AppendStatus(mode_ == 1 ? "\rProbíhá přenos souborů do schránky"_win.str()
                            : "\rProbíhá přenos souborů ze schránky"_win.str());
    std::vector<std::string> priceLists, cards;
    if (Ceniky->isChecked()) {
        if (Ks3ParConfig.salesPriceLevels > 0)
            priceLists.push_back(std::string(kCommonPriceListBareName));
        if (GlobalSettings.customerPriceList) priceLists.push_back("KVCEN.ODB");
    }
    if (Sklady->isChecked())
        for (int i = 1; i <= WarehouseCount(); ++i)
            cards.push_back("KVM" + IntToStrZero(WarehouseNumberAt(i), 5) + ".M" +
                            WorkingPeriod.MonthText);

    bool ok = true;
    // Runs one ticked group unless an earlier one failed. A finished box is unticked, while the
    // failed one and those after it keep their ticks, so pressing Prenos again goes on from there.
    // The white background marks the group at work, and repaint shows it before the long call
    // starts.
    auto step = [&](QCheckBox* box, const std::function<bool()>& run) {
        if (!ok || !box->isChecked()) return;
        box->setStyleSheet(QStringLiteral("background: white"));
        repaint();
        // In mode 2 the step fetches the new-order files, and the upload handed in as run is not
        // called.
        ok = mode_ == 2 ? FetchNewOrders() : run();
        box->setStyleSheet(QString());
        if (ok) box->setChecked(false);
    };
    step(Registr, [&] {
        return UploadStep(HostPath(AccountingDataDirectory + "NAZVY11.RDA"), "NAZVY11.RDA");
    });
    step(Objednavky, [&] {
        // The index goes first, and the items file only if that upload succeeded.
        return UploadStep(YearHost("KVO010.IND"), "KVO010.IND") &&
               UploadStep(YearHost("KVO010.POL"), "KVO010.POL");
    });
    step(Sklady, [&] {
        CloseCardFile();
        // The last two characters, the month, are replaced by 00, so a warehouse has the same name
        // in the mailbox in whatever month it is sent: KVM00003.M05 goes up as KVM00003.M00.
        // Listing turns the name back.
        for (const std::string& name : cards)
            if (!UploadStep(YearHost(name), name.substr(0, name.size() - 2) + "00")) return false;
        CloseCardFileAndDropNameIndexes();
        return true;
    });
    step(Ceniky, [&] {
        ClosePriceList();
        for (const std::string& name : priceLists)
            if (!UploadStep(YearHost(name), name)) return false;
        return true;
    });
    step(Nove, [&] { return FetchNewOrders(); });
    AppendStatus(ok ? "\rPřenos ukončen"_win.str() : "\rPřenos nedončen z důvodu chyby."_win.str());
    // Read by RunMailboxTransfer after the window closes, so the last transfer decides and an
    // earlier failure is forgotten once a repeat succeeds.
    result_ = ok;
    return ok;
}

void TPrenosSouboruDoWWW::Listing() {
    LPopis->setText(
        Screen(mode_ == 1 ? "Zaškrtnuté položky - v počítači jsou novější verze, než ve schránce. "
                            "Je doporučeno tyto položky přesunout do schránky."_win
                          : "Zaškrtnuté položky - ve schránce jsou novější verze, než v počítači. "
                            "Je doporučeno tyto položky natáhnout do počítače."_win));
    for (QCheckBox* b : {Sklady, Registr, Objednavky, Ceniky}) b->setChecked(mode_ == 1);
    std::vector<FtpEntry> entries;
    if (!ftp_->List(ftp_->BaseDir(), entries)) {
        return ShowError();
    }
    std::string lines;
    for (const FtpEntry& e : entries) {
        // The lock and the claims belong to the mailbox's own bookkeeping, and this run's claim is
        // among them, so they are not shown as content.
        if (e.directory || e.name.find(kMailboxLockName) != std::string::npos ||
            IsMailboxClaimName(e.name))
            continue;
        std::string shown = UpperStr(e.name);
        // The two characters after NOVEOB are shown in place of the file name: NOVEOB07 becomes
        // "Nové objednávky 07". Shorter names are shown as they are.
        if (e.name.rfind("NOVEOB", 0) == 0 && e.name.size() >= 8)
            shown = "Nové objednávky "_win.str() + e.name.substr(6, 2);
        // Each line is put in front of the earlier ones, so the list shows the server's order
        // reversed. Each ends in \r, and the one left over at the very end is cut off after the
        // loop.
        lines = PadRight(20, shown) + PadLeft(8, std::to_string(e.size)) + "   " +
                DateTimeText(e.time) + "\r" + lines;
        QCheckBox* box = nullptr;
        std::string local;
        if (e.name == "NAZVY11.RDA") {
            box = Registr;
            local = HostPath(AccountingDataDirectory + e.name);
        } else if (e.name.rfind("KVM", 0) == 0) {
            box = Sklady;
            // The reverse of the naming in Transfer: KVM00003.M00 in the mailbox stands for
            // KVM00003.M05 here when the working month is 05.
            local = YearHost(e.name.substr(0, e.name.size() - 2) + WorkingPeriod.MonthText);
        } else if (e.name.rfind("KVC", 0) == 0) {
            box = Ceniky;
            local = YearHost(e.name);
        } else if (e.name.rfind("KVO01", 0) == 0) {
            box = Objednavky;
            local = YearHost(e.name);
        }
        if (!box) continue;
        box->setEnabled(true);
        if (mode_ == 1 && !box->isChecked() && LocalTime(local) > e.time) box->setChecked(true);
    }
    if (!lines.empty()) lines.pop_back();
    // The columns are padded with spaces and line up only in a fixed-pitch font. MailboxRun sets
    // the normal font again.
    Status->setFont(QFont(QStringLiteral("Courier")));
    SetStatus(lines.empty() ? "Schránka je prázdná"_win.str() : lines);
}

void TPrenosSouboruDoWWW::OnOdemkni() {
    if (!ConfirmOkCancel("Opravdu si přejete odemknout zablokovanou schránku?"_kam)) return;
    Odemkni->hide();
    // Made only after the question is confirmed, so Storno shows just while the server is being
    // waited for.
    WaitWithStorno waiting(Storno);
    if (!ftp_->ForceUnlock()) return ShowError();
    Status->setStyleSheet(QString());
    SetStatus("");
    // Takes back what MailboxRun did when it met the lock: Prenos was hidden, and both buttons
    // were disabled.
    for (QPushButton* b : {Prenos, Schranka}) {
        b->show();
        b->setEnabled(true);
    }
}

bool RunMailboxTransfer(int mode) {
    MailboxSettings settings;
    std::string error;
    if (!ReadMailboxSettings(settings, error)) {
        ShowErrorBox(error);
        return false;
    }
    // A warning does not stop the run, unlike the error above; the window opens after it is
    // confirmed.
    if (!settings.warning.empty()) ShowErrorBox(settings.warning);
    TPrenosSouboruDoWWW window(mode, settings);
    if (!window.Connected()) {
        const std::string reason = window.ConnectReason();
        // A stop by the user or a failed listing brings its own text; only a failed connection
        // gets the message with the address, and the reason on a second line if there is one.
        ShowErrorBox(window.StopText().empty()
                         ? "Připojení na server "_kam.str() + settings.Address() +
                               " se nezdařil."_kam.str() + (reason.empty() ? "" : "\r" + reason)
                         : window.StopText());
        return false;
    }
    window.exec();
    // Closing the window without a transfer counts as success, since result_ starts out true.
    return window.Result();
}

}  // namespace kavlen
