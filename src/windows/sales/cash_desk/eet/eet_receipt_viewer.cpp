/*
 * Shows the receipts of the EET store as lines of text in a read-only window. FillList reads the
 * store and has ReceiptLines format either everything or just the receipts without a fik. Sorting
 * works on the text already shown and does not read the store again.
 */
#include "windows/sales/cash_desk/eet/eet_receipt_viewer.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

std::string ReceiptLine(const EetReceipt& r, bool withFik) {
    char key[32];
    // Eight digits at least, in a column 16 wide: 123 becomes eight blanks and "00000123".
    std::snprintf(key, sizeof key, "%*.*d", 16, 8, r.key);
    // Takes two characters, or two blanks if the text is too short, so that substr cannot throw
    // and the columns stay in line. From a text laid out as yyyy-mm-dd, positions 8, 5 and 2 give
    // dd.mm.yy.
    auto at = [&](std::size_t from) {
        return from + 2 <= r.dateText.size() ? r.dateText.substr(from, 2) : "  ";
    };
    std::string line = std::string(key) + "  " + at(8) + "." + at(5) + "." + at(2);
    if (withFik) line += "  " + r.fik;
    return line;
}

// An empty fik marks a receipt as unsent. The list of unsent ones leaves that column out, as it
// would be blank on each line.
std::vector<std::string> ReceiptLines(const std::vector<EetReceipt>& receipts, bool unsentOnly) {
    std::vector<std::string> lines;
    for (const EetReceipt& r : receipts)
        if (!unsentOnly || r.fik.empty()) lines.push_back(ReceiptLine(r, !unsentOnly));
    return lines;
}

TTrzbyEET::TTrzbyEET(QWidget* owner) : OpenerDialog(owner) {
    setWindowTitle(ScreenToQString(Win1250ToScreen("Tržby EET"_win)));
    setFixedSize(394, 583);
    Button1 = new QPushButton(ScreenToQString(Win1250ToScreen("Vše"_win)), this);
    Button2 = new QPushButton(QStringLiteral("Neprovedeno"), this);
    Button3 = new QPushButton(ScreenToQString(Win1250ToScreen("Seřadit"_win)), this);
    Button1->setGeometry(7, 8, 120, 25);
    Button2->setGeometry(137, 8, 120, 25);
    Button3->setGeometry(267, 8, 120, 25);
    auto* doklad = new QLabel(QStringLiteral("doklad"), this);
    auto* datum = new QLabel(QStringLiteral("datum"), this);
    auto* fik = new QLabel(QStringLiteral("fik"), this);
    doklad->setGeometry(60, 42, 60, 16);
    datum->setGeometry(140, 42, 60, 16);
    fik->setGeometry(210, 42, 60, 16);
    MemoRec = new QPlainTextEdit(this);
    MemoRec->setReadOnly(true);
    MemoRec->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoRec->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The columns are made with blanks and need a fixed-width font. The style hint asks for a
    // similar one where the named font is missing.
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    MemoRec->setFont(mono);
    MemoRec->setGeometry(7, 60, 380, 516);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // Last, because FillList writes into MemoRec.
    FillList(false);
}

void TTrzbyEET::FillList(bool unsentOnly) {
    MemoRec->clear();
    // Must run before storePath is used below.
    BuildEETStorePath();
    int error = 0;
    std::vector<EetReceipt> all = TRecFile(HostPath(EETSettings.storePath)).ReadAll(&error);
    // An error is reported, and whatever ReadAll returned is still listed.
    if (error != 0) ShowIOError(EETSettings.storePath, error);
    QStringList lines;
    for (const std::string& line : ReceiptLines(all, unsentOnly)) lines << ScreenToQString(line);
    MemoRec->setPlainText(lines.join(QLatin1Char('\n')));
}

void TTrzbyEET::Button3Click() {
    // Sorts whichever list is on display, and the next FillList brings back the order of the
    // store. Empty parts are skipped, so an empty window stays empty. For equal keys the rest of
    // the line decides, beginning with the day.
    QStringList lines = MemoRec->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Keys are right-aligned and zero-padded: ordering the lines orders the keys.
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    MemoRec->setPlainText(lines.join(QLatin1Char('\n')));
}

void ShowEetReceiptViewer() {
    // exec blocks until the window is closed, so the viewer can live on the stack.
    TTrzbyEET viewer;
    viewer.exec();
}

}  // namespace kavlen
