/*
 * Shows a modal window with the state of the heap, the free disk space and the program's date, and
 * on request a list of the program's files. The figures are taken once, in the constructor, and do
 * not change while the window stands. The file list comes through ProgramFilesHook, which
 * ShowHeapStatus sets before opening the window, and is fetched only when the button is pressed.
 */
#include "app/shell/program_files_window.h"

#include <malloc.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/file_helpers.h"
#include "base/program_values.h"
#include "base/text_routines.h"
#include "platform/drives.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "ui/screen_text.h"

namespace kavlen {

std::function<std::string()> ProgramFilesHook;

namespace {

// Points to a local variable of ShowHeapStatus, so it is valid only while that window's exec runs,
// and null otherwise.
THeapSts* gOpen = nullptr;

// Cut to the largest signed 32-bit value before the cast: 3000000000 bytes show as 2147483647 and
// not as a negative number.
std::string Counter(std::size_t value) { return IntToStrWidth(static_cast<std::int32_t>(std::min<std::size_t>(value, 2147483647)), 7); }

}  // namespace

std::string FreeSpaceText(std::int64_t units) {
    // A comma before the last three digits, and one more before the three
    // in front of it when more than three digits stand there.
    // Under a megabyte a leading zero, so that it still reads as megabytes.
    std::string digits = std::to_string(units < 0 ? 0 : units);
    // Padding to four digits puts a digit in front of the comma: 5 becomes "0005" and then
    // "0,005". A negative count has already become 0 and gives "0,000".
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Digits still to be written, this one included. For 12345678 the commas fall at i = 2
        // (six left) and i = 5 (three left). The test of i keeps 123456 from starting with a
        // comma.
        const std::size_t left = digits.size() - i;
        if (i > 0 && (left == 3 || left == 6)) text += ',';
        text += digits[i];
    }
    return text;
}

// The running program comes first, then the fixed names, all looked up in the program's own
// folder. A name that is missing there, or is a directory, gives no line.
std::string ProgramFilesList() {
    const std::string program = ProgramPathOf(ProgramFileHostPath());
    const std::size_t slash = program.find_last_of("\\/");
    // The folder keeps its closing separator, so a name can be appended directly. Without a
    // separator it is empty and the names stand alone.
    const std::string dir = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    const std::string self = slash == std::string::npos ? program : program.substr(slash + 1);
    static const char* const kFiles[] = {"ZipDll.Dll", "UnZDll.Dll", "GStr_A.Dll", "KVStr_A.Dll", "Units.Bpl",
                                         "UnitsWin.Bpl", "Balicek.Bpl", "Print.Bpl", "KavlGlob.Bpl", "KavlBal.Bpl",
                                         "Kavl321.Bpl", "KavlRecp.Bpl"};
    std::vector<std::string> names{self};
    names.insert(names.end(), std::begin(kFiles), std::end(kFiles));
    std::string result;
    for (const std::string& name : names) {
        FileInfo info;
        if (GetFileInfo(dir + name, &info) != 0 || info.isDirectory) continue;
        // The separator goes in front of every line but the first, so the list has none at its end
        // and a single line contains none.
        if (!result.empty()) result += '\r';
        const UnpackedFileTime time = UnpackFileTime(static_cast<std::int32_t>(DosStampOf(info.modified)));
        // A name longer than 12 characters widens its own line instead of being cut, so its later
        // columns shift to the right.
        result += PadRight(std::max<int>(12, static_cast<int>(name.size())), name) +
                  IntToStrWidth(static_cast<std::int32_t>(info.size), 9) + "  " + FileDateText(time) + " " +
                  FileTimeText(time);
    }
    return result;
}

THeapSts::THeapSts(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("HeapSts"));
    setWindowTitle(QString::fromUtf8("Využití operační paměti"));
    auto* layout = new QVBoxLayout(this);
    const struct mallinfo2 m = mallinfo2();
    // Kilobytes: FreeSpaceText sets the comma before the last three digits, so 2048000 bytes give
    // 2000 and read as "2,000 MB".
    const std::int64_t freeUnits = CurrentDriveFreeBytes() / 1024;
    // Memory taken by mmap (hblkhd) lies outside the arena, so it is added to both the total and
    // the allocated figure. Counters without a source in mallinfo2 stay at zero.
    const std::string texts[12] = {
        "TotalAddrSpace   : " + Counter(m.arena + m.hblkhd),
        "TotalUncommitted : " + Counter(0),
        "TotalCommitted   : " + Counter(m.arena + m.hblkhd),
        "TotalAllocated   : " + Counter(m.uordblks + m.hblkhd) + " obsazeno",
        "TotalFree        : " + Counter(m.fordblks) + " zbývá",
        "FreeSmall        : " + Counter(m.fsmblks),
        "FreeBig          : " + Counter(m.fordblks - m.fsmblks),
        "Unused           : " + Counter(m.keepcost),
        "OverHead         : " + Counter(0),
        "HeapErrorKode    : " + Counter(0),
        "Volná kapacita na disku: " + FreeSpaceText(freeUnits) + " MB",
        "Program vytvořen :  " + ExeDateText(),
    };
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    for (int i = 0; i < 12; ++i) {
        Labels[i] = new QLabel(QString::fromUtf8(texts[i].c_str()), this);
        Labels[i]->setFont(mono);
        layout->addWidget(Labels[i]);
        // The line divides the ten heap figures from the disk space and the program's date.
        if (i == 9) {
            auto* bevel = new QFrame(this);
            bevel->setFrameShape(QFrame::HLine);
            layout->addWidget(bevel);
        }
    }
    Panel = new QPlainTextEdit(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setReadOnly(true);
    Panel->setFont(mono);
    Panel->setVisible(false);
    layout->addWidget(Panel);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* moduly = new QPushButton(QStringLiteral("&Moduly"), this);
    moduly->setObjectName(QStringLiteral("Moduly"));
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(moduly);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(moduly, &QPushButton::clicked, this, &THeapSts::ModulyClick);
}

// The change is one way: the labels stay hidden until the window closes, and another press only
// fetches the list again. With an empty hook the panel stays blank.
void THeapSts::ModulyClick() {
    setWindowTitle(QStringLiteral("Moduly programu"));
    for (QLabel* label : Labels) label->setVisible(false);
    std::string text = ProgramFilesHook ? ProgramFilesHook() : std::string();
    // The list parts its lines with carriage returns; the panel gets line feeds instead.
    for (char& c : text)
        if (c == '\r') c = '\n';
    Panel->setPlainText(ScreenToQString(text));
    Panel->setVisible(true);
}

void ShowHeapStatus(QWidget* owner) {
    ProgramFilesHook = ProgramFilesList;
    // exec runs an event loop, so a second request can arrive while the window is open. It returns
    // here without opening another.
    if (gOpen) return;
    THeapSts window(owner);
    gOpen = &window;
    window.exec();
    gOpen = nullptr;
}

}  // namespace kavlen
