#pragma once
// TPrenosSouboruDoWWW: the transfer window of the FTP mailbox. Mode 1 sends
// this site's cards, price lists, partner register and orders into the
// mailbox ("Přenos dat do schránky WWW"); mode 2 fetches the new-order files
// other sites left there and deletes them in the mailbox ("Přenos dat ze
// schránky WWW").

#include <functional>
#include <memory>
#include <string>

#include "transfer/mailbox.h"
#include "ui/screen/opener_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kavlen {

class TPrenosSouboruDoWWW : public OpenerDialog {
public:
    // Connects to the mailbox; Connected() tells whether it worked.
    TPrenosSouboruDoWWW(int mode, const MailboxSettings& settings);
    ~TPrenosSouboruDoWWW() override;

    bool Connected() const { return connected_; }
    // Why the opening stopped when a bound, Storno or a failed listing stopped it
    // (stored code page); empty when the connection itself failed.
    std::string StopText() const;
    // Why the connection failed, as libcurl says it (never the password).
    std::string ConnectReason() const;
    // False when the last transfer failed.
    bool Result() const { return result_; }

    QCheckBox *Sklady, *Registr, *Objednavky, *Nove, *Ceniky;
    QLabel *SchrLabel, *Cil, *LPopis, *Status;
    // Shown when the connection is plain FTP.
    QLabel* Nesifrovano;
    QPushButton *Prenos, *Schranka, *Odemkni, *Konec;
    // Shown while a command waits for the server: stops it.
    QPushButton* Storno;

private:
    void Guarded(const std::function<void()>& run);
    void OnPrenos();
    void MailboxRun(bool transfer);
    bool Transfer();
    bool FetchNewOrders();
    bool UploadStep(const std::string& localHost, const std::string& serverName);
    void Listing();
    void OnOdemkni();
    void ShowError();
    void SetStatus(const std::string& screenText);
    void AppendStatus(const std::string& screenText);

    int mode_;
    std::unique_ptr<TFTPKV> ftp_;
    bool connected_ = false;
    bool result_ = true;
    std::string status_;
};

// The window's mode and run: false when the connection failed or the last
// transfer failed.
bool RunMailboxTransfer(int mode);

}  // namespace kavlen
