/*
 * Shows the allocator's figures, the free disk space and the date of the program and, on request,
 * the list of program files. ShowHeapStatus installs ProgramFilesList in the call table and runs
 * one modal THeapSts at a time. The window takes its figures once, in the constructor; its Moduly
 * button then calls the list through the table and swaps the labels for a text panel. The list
 * travels as text with carriage returns between the lines, which the panel needs as line feeds.
 */
#include "shell/dialogs/program_files_window.h"

#include <malloc.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/text/text_routines.h"
#include "platform/drives.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/system/regional_settings.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

ProgramFilesCallTable ProgramFilesCalls;

namespace {

// Points to the window on the stack of ShowHeapStatus while its exec runs, and is null otherwise.
THeapSts* gOpen = nullptr;

std::string Counter(std::size_t value) {
    // Larger values are capped at 2147483647 before the cast, so a counter of 3000000000 shows
    // that limit and not a negative number.
    return IntToStrWidth(static_cast<std::int32_t>(std::min<std::size_t>(value, 2147483647)), 7);
}
// A byte counter with its unit.
std::string Bytes(std::size_t value) {
    return Counter(value) + " B";
}

}  // namespace

// A negative count is taken as zero. 2000000 units are 1953.125 and read "1 953,125".
std::string FreeSpaceText(std::int64_t units) {
    // Units of 1024 bytes as megabytes with three decimals, in the program's
    // number format.
    return RegionalNumberText(static_cast<double>(units < 0 ? 0 : units) / 1024.0, 3);
}

std::string ProgramFilesList() {
    const std::string program = ProgramPathOf(ProgramFileHostPath());
    // Either kind of slash separates the directory, which keeps its closing slash so that a name
    // can simply be appended. Without a slash the directory is empty and the names are looked up
    // as they stand.
    const std::size_t slash = program.find_last_of("\\/");
    const std::string dir =
        slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    const std::string self = slash == std::string::npos ? program : program.substr(slash + 1);
    static const char* const kFiles[] = {
        "ZipDll.Dll",  "UnZDll.Dll", "GStr_A.Dll",   "KVStr_A.Dll", "Units.Bpl",   "UnitsWin.Bpl",
        "Balicek.Bpl", "Print.Bpl",  "KavlGlob.Bpl", "KavlBal.Bpl", "Kavl321.Bpl", "KavlRecp.Bpl"};
    std::vector<std::string> names{self};
    names.insert(names.end(), std::begin(kFiles), std::end(kFiles));
    std::string result;
    for (const std::string& name : names) {
        FileInfo info;
        // Files that do not exist are left out without a message, as are directories with such a
        // name.
        if (GetFileInfo(dir + name, &info) != 0 || info.isDirectory) continue;
        // The separator goes before each line but the first, so the list neither begins nor ends
        // with a carriage return.
        if (!result.empty()) result += '\r';
        const UnpackedFileTime time =
            UnpackFileTime(static_cast<std::int32_t>(DosStampOf(info.modified)));
        // A name longer than 12 is kept whole and pushes the columns of its own line to the right.
        result += PadRight(std::max<int>(12, static_cast<int>(name.size())), name) +
                  IntToStrWidth(static_cast<std::int32_t>(info.size), 9) + "  " +
                  FileDateText(time) + " " + FileTimeText(time);
    }
    return result;
}

THeapSts::THeapSts(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("HeapSts"));
    setWindowTitle(QString::fromUtf8("Využití operační paměti"));
    auto* layout = new QVBoxLayout(this);
    const struct mallinfo2 m = mallinfo2();
    const std::int64_t freeUnits = CurrentDriveFreeBytes() / 1024;
    // In glibc, arena counts the heap without the mapped blocks and hblkhd counts the mapped ones,
    // so their sum is the total: 1000000 and 500000 give 1500000. The free bytes in fordblks
    // include those in fsmblks, hence the subtraction for FreeBig. Three rows are a constant zero.
    // The order matters, because the index of a text is also the index of its label.
    const std::string texts[12] = {
        "TotalAddrSpace   : " + Bytes(m.arena + m.hblkhd),
        "TotalUncommitted : " + Bytes(0),
        "TotalCommitted   : " + Bytes(m.arena + m.hblkhd),
        "TotalAllocated   : " + Bytes(m.uordblks + m.hblkhd) + " obsazeno",
        "TotalFree        : " + Bytes(m.fordblks) + " zbývá",
        "FreeSmall        : " + Bytes(m.fsmblks),
        "FreeBig          : " + Bytes(m.fordblks - m.fsmblks),
        "Unused           : " + Bytes(m.keepcost),
        "OverHead         : " + Bytes(0),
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
        // The line after the tenth row separates the memory figures from the disk space and the
        // program date.
        if (i == 9) {
            auto* bevel = new QFrame(this);
            bevel->setFrameShape(QFrame::HLine);
            layout->addWidget(bevel);
        }
    }
    Panel = new QPlainTextEdit(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setReadOnly(true);
    Panel->setLineWrapMode(QPlainTextEdit::NoWrap);
    Panel->setFont(mono);
    // Hidden until ModulyClick fills it; a hidden widget takes no room in the layout.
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

// The switch goes one way: the labels stay hidden until the window is closed.
void THeapSts::ModulyClick() {
    setWindowTitle(QStringLiteral("Moduly programu"));
    for (QLabel* label : Labels) label->setVisible(false);
    // Without an installed routine the panel is simply empty.
    std::string text =
        ProgramFilesCalls.programFiles ? ProgramFilesCalls.programFiles() : std::string();
    for (char& c : text)
        if (c == '\r') c = '\n';
    const QString lines = ScreenToQString(text);
    Panel->setPlainText(lines);
    // One line per file: the panel is as wide as its longest line, within
    // the screen.
    int widest = 0;
    for (const QString& line : lines.split(QLatin1Char('\n')))
        widest = std::max(widest, Panel->fontMetrics().horizontalAdvance(line));
    // The room around the text: the frame and the document margin on both sides, and the width of
    // the vertical scroll bar, which would otherwise take its place from the longest line.
    const int frame = 2 * Panel->frameWidth() +
                      2 * static_cast<int>(Panel->document()->documentMargin()) +
                      Panel->verticalScrollBar()->sizeHint().width();
    int room = widest + frame;
    // Leaves 40 pixels of the screen free: with 1920 available the panel asks for at most 1880,
    // and longer lines are scrolled, since wrapping is off.
    if (const QScreen* screen = this->screen())
        room = std::min(room, screen->availableGeometry().width() - 40);
    Panel->setMinimumWidth(room);
    Panel->setVisible(true);
    // Must follow the changes of visibility and of the minimum width, because the new size is
    // worked out from them.
    adjustSize();
}

void ShowHeapStatus(QWidget* owner) {
    ProgramFilesCalls.programFiles = ProgramFilesList;
    // A request made from within the open window ends here; the exec of the first call goes on.
    if (gOpen) return;
    THeapSts window(owner);
    gOpen = &window;
    window.exec();
    // Cleared before the window on the stack is destroyed, so the pointer does not dangle and the
    // next request opens a new window.
    gOpen = nullptr;
}

}  // namespace kavlen
