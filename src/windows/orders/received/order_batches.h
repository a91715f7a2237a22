#pragma once
// "Přehled o již převzatých objednávkách": the batches of new orders that the
// take-in moved into Archiv.Obj of the working year (received_orders.h), the
// orders of the chosen batch and the lines of the chosen order. Reached from
// the orders window's "Ukaž staré převzaté"; it reads, never writes.
//
// An archived batch is named "NOVEOB<cc> yyyy-mm-dd hh,mm,ss.DAT"; the list
// shows the time with colons and opens the file under its own name.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace kavlen {

// Archiv.Obj of the working year's data directory (no trailing "\").
std::string TakenOverBatchFolder();

// The lines of the three lists. Each reading gives what it read before an
// input/output error (then `failed` is set) or a record cut short.
struct BatchReading {
    std::vector<std::string> lines;  // screen code page
    bool failed = false;
};
// Every *.DAT of the folder, "," shown as ":".
std::vector<std::string> TakenOverBatchNames(const std::string& folder);
// "<order key> <customer's name>" of each order header of the batch.
BatchReading BatchOrderLines(const std::string& batchFile);
// "<item padded to 16><card name>" of each line of the order whose key is
// the first eight characters of `orderLine`.
BatchReading BatchItemLines(const std::string& batchFile, const std::string& orderLine);

class TPrevzateObjForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrevzateObjForm(QWidget* parent = nullptr);
    void DavkyLBClick();
    void ObjednavkyLBClick();

    QListWidget* DavkyLB;
    QListWidget* ObjednavkyLB;
    QListWidget* PolozkyLB;

private:
    std::string SelectedBatchFile() const;
    std::string folder_;
};

// The orders window's entry: the window, modal.
void ShowTakenOverBatches();

}  // namespace kavlen
