/*
 * Shows archived order batches in three lists that depend on each other: the batches, the orders
 * of one batch, the lines of one order. A batch file is a row of equal-sized records, type 1 for
 * an order header and type 2 for a line, and a line belongs to the header before it. ReadBatch
 * passes the records to a visitor, and the reading functions turn them into list texts. No record
 * is kept: each selection reads the file again, with the text of the chosen rows as the key. The
 * window's handlers therefore rely on the exact layout of those texts.
 */
#include "windows/orders/received/order_batches.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <cstring>
#include <functional>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/blocking_cards/order_records.h"
#include "orders/received/order_lines.h"
#include "partners/partner_register.h"
#include "platform/file_handle.h"
#include "platform/file_search.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Every record of the batch to `visit`, in file order; false after an
// input/output error or a record cut short (what came before was visited).
bool ReadBatch(const std::string& file, const std::function<void(const OrderBatchRecord&)>& visit) {
    FileHandle handle;
    if (handle.Open(file, kOpenRead | kShareDenyNone) != 0) return false;
    std::int64_t size = 0;
    if (handle.Size(&size) != 0) return false;
    // An empty file succeeds without a visit. A rest shorter than one record comes back as a short
    // read and answers false.
    for (std::int64_t at = 0; at < size; at += sizeof(OrderBatchRecord)) {
        OrderBatchRecord record{};
        std::size_t done = 0;
        if (handle.Read(at, &record, sizeof record, &done) != 0 || done != sizeof record)
            return false;
        visit(record);
    }
    return true;
}

// Valid for records of type 1. The bytes are copied out, so the payload needs no alignment of its
// own.
OrderRecord HeaderOf(const OrderBatchRecord& record) {
    OrderRecord order{};
    std::memcpy(&order, record.payload, sizeof order);
    return order;
}

// The same for records of type 2, whose payload holds an order line.
OrderLineRecord LineOf(const OrderBatchRecord& record) {
    OrderLineRecord line{};
    std::memcpy(&line, record.payload, sizeof line);
    return line;
}

// Serves both directions, comma to colon for display and back for the file name. The way back is
// exact because a Windows file name cannot contain a colon.
std::string Replaced(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

QListWidget* BatchList(QWidget* parent, const char* name, bool courier) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    if (courier) list->setFont(QFont(QStringLiteral("Courier New")));
    return list;
}

void Fill(QListWidget* list, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) list->addItem(ScreenToQString(line));
}

}  // namespace

std::string TakenOverBatchFolder() {
    return WorkingPeriod.YearDataDir + "Archiv.Obj";
}

std::vector<std::string> TakenOverBatchNames(const std::string& folder) {
    std::vector<std::string> names;
    // A missing folder or one without a match gives an empty list. The names keep the order in
    // which the search finds them.
    SearchRec rec;
    for (int rc = FindFirst(folder + "\\*.DAT", kFaAnyFile & ~kFaDirectory, rec); rc == 0;
         rc = FindNext(rec))
        names.push_back(Replaced(rec.name, ',', ':'));
    FindClose(rec);
    return names;
}

BatchReading BatchOrderLines(const std::string& batchFile) {
    BatchReading reading;
    reading.failed = !ReadBatch(batchFile, [&reading](const OrderBatchRecord& record) {
        if (record.type != 1) return;
        const OrderRecord order = HeaderOf(record);
        // The key is padded to eight characters because BatchItemLines cuts it out of this text
        // again by that width.
        reading.lines.push_back(PadRight(8, order.key.View()) + " " +
                                FileToScreen(PartnerName(order.customer)));
    });
    return reading;
}

BatchReading BatchItemLines(const std::string& batchFile, const std::string& orderLine) {
    BatchReading reading;
    const std::string wanted = orderLine.substr(0, 8);
    // Holds from the wanted header up to the next header with another key. Lines ahead of the
    // first header are skipped.
    bool inOrder = false;
    reading.failed = !ReadBatch(batchFile, [&](const OrderBatchRecord& record) {
        if (record.type == 1) {
            // The key is padded as in the list text; a key of five characters would otherwise
            // never equal its eight-character cut.
            inOrder = PadRight(8, HeaderOf(record).key.View()) == wanted;
            return;
        }
        if (record.type != 2 || !inOrder) return;
        const OrderLineRecord line = LineOf(record);
        std::string name;
        // The card's name is taken right after the successful read, from the record that CardFile
        // holds. Without a card the line still appears, with the item alone.
        if (ReadLineCard(line.warehouse, line.item.View()))
            name = FileToScreen(CardFile->Card.name.View());
        reading.lines.push_back(PadRight(16, ItemKeyText(line.item.View())) + name);
    });
    return reading;
}

// ------------------------------------------------------------------ the window

TPrevzateObjForm::TPrevzateObjForm(QWidget* parent)
    : QDialog(parent), folder_(TakenOverBatchFolder()) {
    setObjectName(QStringLiteral("PrevzateObjForm"));
    setWindowTitle(ScreenToQString(FileToScreen("Přehled o již převzatých objednávkách"_kam)));
    resize(870, 480);
    auto* layout = new QGridLayout(this);
    const struct {
        const char* label;
        const char* name;
        bool courier;
    } columns[] = {{"Převzaté dávky:", "DavkyLB", true},
                   {"Objednávky v dávce:", "ObjednavkyLB", true},
                   {"Položky na objednávce:", "PolozkyLB", false}};
    QListWidget* lists[3] = {};
    for (int c = 0; c < 3; ++c) {
        layout->addWidget(new QLabel(QString::fromUtf8(columns[c].label), this), 0, c);
        lists[c] = BatchList(this, columns[c].name, columns[c].courier);
        layout->addWidget(lists[c], 1, c);
    }
    DavkyLB = lists[0];
    ObjednavkyLB = lists[1];
    PolozkyLB = lists[2];
    // Filled before the signals are connected, so the handlers do not run yet. Selecting the first
    // row at the end then fires the first one and fills the other two lists.
    Fill(DavkyLB, TakenOverBatchNames(folder_));
    connect(DavkyLB, &QListWidget::currentRowChanged, this, [this] { DavkyLBClick(); });
    connect(ObjednavkyLB, &QListWidget::currentRowChanged, this, [this] { ObjednavkyLBClick(); });
    if (DavkyLB->count() > 0) DavkyLB->setCurrentRow(0);
}

// Turns the shown time back into the name on disk. Without a selection the result is empty, which
// both handlers take as nothing to read.
std::string TPrevzateObjForm::SelectedBatchFile() const {
    const QListWidgetItem* item = DavkyLB->currentItem();
    if (!item) return {};
    return folder_ + "\\" + Replaced(QStringToScreen(item->text()), ':', ',');
}

void TPrevzateObjForm::DavkyLBClick() {
    ObjednavkyLB->clear();
    PolozkyLB->clear();
    const std::string file = SelectedBatchFile();
    if (file.empty()) return;
    const BatchReading orders = BatchOrderLines(file);
    {
        // While the list is filled and its first row chosen, its signals are held back. The single
        // call at the end then reads the lines once instead of once for each change.
        const QSignalBlocker quiet(ObjednavkyLB);
        Fill(ObjednavkyLB, orders.lines);
    }
    // Reported after filling, so the orders read before the error are already in the list.
    if (orders.failed) ShowErrorBox("Chyba při zpracování dávky."_kam);
    if (ObjednavkyLB->count() > 0) {
        const QSignalBlocker quiet(ObjednavkyLB);
        ObjednavkyLB->setCurrentRow(0);
    }
    ObjednavkyLBClick();
}

// Runs on a change of the selected order and directly from DavkyLBClick. Clearing first leaves no
// lines of an earlier order when nothing is selected.
void TPrevzateObjForm::ObjednavkyLBClick() {
    PolozkyLB->clear();
    const QListWidgetItem* order = ObjednavkyLB->currentItem();
    const std::string file = SelectedBatchFile();
    if (!order || file.empty()) return;
    const BatchReading lines = BatchItemLines(file, QStringToScreen(order->text()));
    Fill(PolozkyLB, lines.lines);
    if (lines.failed) ShowErrorBox("Chyba při zpracování dávky."_kam);
}

// The form lives on the stack and exec returns when it is closed, so the window and its lists end
// with this call.
void ShowTakenOverBatches() {
    TPrevzateObjForm form(QApplication::activeWindow());
    form.exec();
}

}  // namespace kavlen
