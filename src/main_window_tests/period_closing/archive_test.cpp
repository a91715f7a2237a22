// The archiving commands as a user reaches them through the real main
// window: the yearly archive and its restore (445, 446) and the main-menu
// archive (190) to the transfer folder and back.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

#include "base/messages/message_box_script.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "period/archive/archive_sets.h"
#include "platform/host_path.h"
#include "print/channel/hardware_file.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/archive/archive_job.h"
#include "windows/period/archive/zip_contents_window.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Adds to the test firm a year directory with three months of small text files. Each text tells
// which file it belongs to, and for the monthly sets which month, so a test can overwrite a file,
// restore it and prove by plain comparison that the right content came back.
class ArchiveEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::filesystem::create_directories(File("FIRMA/DATA.R26"));
        for (const char* m : {"01", "02", "03"}) {
            WriteFileBytes(File(std::string("FIRMA/DATA.R26/KVD011.M") + m),
                           std::string("documents ") + m);
            WriteFileBytes(File(std::string("FIRMA/DATA.R26/KVM01001.M") + m),
                           std::string("cards ") + m);
        }
        // KVO020 exists for month 02 alone and KVO010.IND belongs to no month. The yearly archive
        // is therefore expected to give KVO-0226.ZIP and KVO-I26.ZIP but no KVO-0126.ZIP.
        WriteFileBytes(File("FIRMA/DATA.R26/KVO010.IND"), "order index");
        WriteFileBytes(File("FIRMA/DATA.R26/KVO020.M02"), "sent orders");
        // Lies in the firm directory itself, outside DATA.R26, unlike the monthly files.
        WriteFileBytes(File("FIRMA/KVC02.DAT"), "code list");
    }
    // Answers the yearly dialog: drive F:, directory \ARCH, from January.
    static void AnswerYearDialog() {
        // Has to be registered before the command is dispatched, because the dialog is modal and
        // Dispatch does not return while it is open. Drive buttons are numbered from A, so F: is
        // button 5. On the host, F:\ARCH is the ARCH directory that Archived() looks in.
        testing::OnNextModalOf<TRocniArchivDlg>([](TRocniArchivDlg* d) {
            d->Disketa()->button('F' - 'A')->setChecked(true);
            d->Cesta()->setText(QStringLiteral("\\ARCH"));
            d->Mesice()->button(0)->setChecked(true);
            d->accept();
        });
    }
    static void PressOk(QWidget* d) { Press(d, "OK"); }
    // The caption must match exactly, including the "&" of a shortcut, as in "&Konec". If no
    // button matches, nothing is clicked and the dialog stays open.
    static void Press(QWidget* d, const char* caption) {
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QString::fromUtf8(caption)) QTest::mouseClick(b, Qt::LeftButton);
    }
    bool Archived(const std::string& name) { return std::filesystem::exists(File("ARCH/" + name)); }
};

// Archive names are made of the set, the month and the year: KVD-0226.ZIP holds the KVD files of
// month 02 of 26. The test archives the year, spoils files of three sets and restores them.
TEST_F(ArchiveEntriesTest, YearlyArchiveAndItsRestoreThroughTheMainWindow) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    AnswerYearDialog();
    window.Dispatch(445);
    for (const char* a : {"KVD-0126.ZIP", "KVD-0226.ZIP", "KVD-0326.ZIP", "KVM-0126.ZIP",
                          "KVM-0326.ZIP", "KVO-0226.ZIP", "KVO-I26.ZIP", "KVC.ZIP"})
        EXPECT_TRUE(Archived(a)) << a;
    EXPECT_FALSE(Archived("KVO-0126.ZIP"));
    // Starting at -1 keeps a run that never sets the code from passing as success. unzip -t reads
    // every entry and checks its CRC, so 0 means the archive is readable by an outside program as
    // well.
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", File("ARCH/KVD-0226.ZIP")}, &exitCode);
    EXPECT_EQ(exitCode, 0);

    // The spoiled files cover a plain month, a month only one set has, an index without a month
    // and a code list. The restore must bring back the first three and leave the last as it is.
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011.M02"), "changed");
    WriteFileBytes(File("FIRMA/DATA.R26/KVO020.M02"), "changed");
    WriteFileBytes(File("FIRMA/DATA.R26/KVO010.IND"), "changed");
    WriteFileBytes(File("FIRMA/KVC02.DAT"), "changed");
    AnswerYearDialog();
    window.Dispatch(446);
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M02")), "documents 02");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVO020.M02")), "sent orders");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVO010.IND")), "order index");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KVC02.DAT")), "changed")
        << "the code lists are never restored";
    // No answers were queued, so neither command may show a message. A box that did appear is
    // reported with its text.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(ArchiveEntriesTest, MainMenuArchiveToTheTransferFolderAndBack) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    // Without them the documents set fails: its masks must match.
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011I.M03"), "document index");
    WriteFileBytes(File("FIRMA/DATA.R26/KVF011.M03"), "invoices");
    BusinessConfig.remoteTransferOn = true;
    // The record has to be changed before ArchiveParametersOf reads it, and the result installed
    // before the dialog opens.
    ParamRecord().archiveOptions = kArchiveExtendedOutput;
    InstallArchiveParameters(ArchiveParametersOf(ParamRecord()),
                             ProgramDirectory);  // as the start does
    // The first of three runs only inspects the dialog: the transfer folder is the last drive,
    // named "Modem", and can be chosen. Nothing is archived.
    testing::OnNextModalOf<TDialogArc>([](TDialogArc* d) {
        ASSERT_EQ(d->DriveItems().back(), "Modem");
        EXPECT_TRUE(d->Drives()->buttons().back()->isEnabled());
        d->Drives()->buttons().back()->setChecked(true);
        QTest::keyClick(d, Qt::Key_Bar, Qt::NoModifier);  // "|" cancels this dialog
    });
    window.Dispatch(190);
    testing::OnNextModalOf<TDialogArc>([](TDialogArc* d) {
        d->Drives()->buttons().back()->setChecked(true);
        // Set 0 is the documents set, as the KVD archive expected below shows. The direction is
        // left at its default, which archives.
        d->Sets()->button(0)->setChecked(true);
        PressOk(d);
    });
    window.Dispatch(190);
    const std::string archive = "ZIROZ98/RMA/MODO/KVD-0326.ZIP";
    // Checked before the restore, so that the single box counted further down can only be the
    // overwrite warning.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(std::filesystem::exists(File(archive))) << "transfer folder";
    // Archiving writes to MODO while the restore reads from MODI. Copying the file across plays
    // the part of the transfer between two stations.
    std::filesystem::create_directories(File("ZIROZ98/RMA/MODI"));
    std::filesystem::copy_file(File(archive), File("ZIROZ98/RMA/MODI/KVD-0326.ZIP"));
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011.M03"), "changed");
    // Agrees to the warning that data on the disk will be overwritten. It is queued before
    // Dispatch, since the box appears while the command runs.
    script.Answer(kResultYes);
    testing::OnNextModalOf<TDialogArc>([](TDialogArc* d) {
        d->Drives()->buttons().back()->setChecked(true);
        // Direction 1 is the restore; 0 archives and 2 shows the contents, as the spanning test
        // uses them.
        d->Directions()->button(1)->setChecked(true);
        PressOk(d);
    });
    window.Dispatch(190);
    // An ASSERT, because the next check indexes the first box.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              PrepareBoxText("POZOR\rData na disku budou přepsána daty z archivu"_kam));
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")), "documents 03");
}

// Stamps a file with 15.03.2026 14:30:20 local time.
void StampMarch15(const std::string& host) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 14;
    t.tm_min = 30;
    t.tm_sec = 20;
    // Leaves it to mktime to find out whether summer time applies. A fixed value could shift the
    // hour in some time zones.
    t.tm_isdst = -1;
    const utimbuf times{std::mktime(&t), std::mktime(&t)};
    // A failed ASSERT leaves only this helper. The calling test goes on, but is marked as failed.
    ASSERT_EQ(utime(host.c_str(), &times), 0) << host;
}

// Automatic archiving on: the month's documents changed while the file was
// open, so choosing the month again (the close with backup) makes the user
// archive the documents set, without a way to cancel it.
TEST_F(ArchiveEntriesTest, ChangedDocumentsAreArchivedWhenTheirFileClosesWithBackup) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    SetArchiveDriveBytes('F', ' ');
    ParamRecord().archiveMediumKind = 1;
    // $ROK is replaced by the year directory's short name, so the archive is looked for below in
    // ARCH/R26.
    ParamRecord().archiveDirectory = "\\ARCH\\$ROK";
    // Set with OR, so that the other option bits keep their values.
    ProgramOptionsLow |= 1;
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011I.M03"), "document index");
    WriteFileBytes(File("FIRMA/DATA.R26/KVF011.M03"), "invoices");
    const std::string documents = HostPath(DocumentFileName("03", "26", UserLetter));
    // The fixture writes plain text under such names, which is no real document file. Whatever
    // stands at this path goes first, and remove() does not mind if there is nothing;
    // CreateDocumentFile then makes a proper one.
    std::filesystem::remove(documents);
    CreateDocumentFile();
    // Older than the change, which the file's DOS stamp must show.
    std::filesystem::last_write_time(
        documents, std::filesystem::last_write_time(documents) - std::chrono::hours(1));
    OpenDocumentFile("03");
    ASSERT_TRUE(DocumentFile);
    // Document 5 of warehouse 1001 is registered before its record is written and released
    // afterwards, all before the file closes. The header below carries the same number and
    // warehouse.
    ASSERT_TRUE(DocumentFile->RegisterDocument(5, 1001, 0));
    DocumentRecord head{};
    TDocumentFile::InitRecord(head);
    head.flags = kDocMovement | kDocNoCardEffect;
    head.ordinal = 1;
    head.number = 5;
    head.warehouse = 1001;
    head.movementType = 2;
    // Day times 100 plus month: 1503 is 15 March, which lies in the month opened above.
    head.dayMonth = 1503;
    std::int32_t recno = -1;
    DocumentFile->WriteMovementRecord(head, recno, -1, kOpNew, true);
    DocumentFile->ReleaseDocument(5);
    // The checks inside the handler run only if the dialog opens. Without this flag a dialog that
    // never came would go unnoticed there.
    bool offered = false;
    testing::OnNextModalOf<TDialogArc>([&](TDialogArc* d) {
        offered = true;
        EXPECT_EQ(d->Sets()->buttons().size(), 1);
        EXPECT_FALSE(d->CancelButton()->isEnabled());
        PressOk(d);
    });
    window.Dispatch(262);
    EXPECT_TRUE(offered);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    const std::string archive = File("ARCH/R26/KVD-0326.ZIP");
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", archive}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // unzip selects an entry by its name in the archive, which has no directory, so the host path
    // is cut after its last slash.
    const std::string name = documents.substr(documents.rfind('/') + 1);
    testing::ProgramOutput({"unzip", "-o", "-q", archive, name, "-d", File("BACK")}, &exitCode);
    EXPECT_EQ(exitCode, 0) << name;
    // Comparing with the file as it now stands proves that the archive was made after the new
    // record was written, not from the earlier state.
    EXPECT_EQ(ReadFileBytes(File("BACK/" + name)), ReadFileBytes(documents)) << "the changed month";
    // The drive bytes are not part of the window and outlive it, so they are blanked for the tests
    // that follow.
    SetArchiveDriveBytes(' ', ' ');
}

// A diskette in A: already holding other files: "&Vyměnit" keeps the
// archive dialog open for another diskette, "&Zrušit" deletes the listed
// plain files of the diskette and nothing else, and the archive follows.
TEST_F(ArchiveEntriesTest, ForeignFilesOnTheDisketteAreListedAndDeletedOnlyThere) {
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011I.M03"), "document index");
    WriteFileBytes(File("FIRMA/DATA.R26/KVF011.M03"), "invoices");
    // The diskette gets one of each case: a directory with content, a plain file, a read-only
    // file, an older archive of the same name, another set's archive, and a link that points
    // outside the diskette.
    std::filesystem::create_directories(File("DISK/OLD"));
    WriteFileBytes(File("DISK/OLD/INNER.TXT"), "inner");
    WriteFileBytes(File("DISK/NOTES.TXT"), "notes");
    WriteFileBytes(File("DISK/RO.TXT"), "read-only");
    WriteFileBytes(File("DISK/KVD-0326.ZIP"), "the older archive");
    WriteFileBytes(File("DISK/KVM-0226.ZIP"), "an accepted archive");
    WriteFileBytes(File("SECRET.DAT"), "outside");
    std::filesystem::create_symlink(File("SECRET.DAT"), File("DISK/LINK.DAT"));
    // Stamped after INNER.TXT is written, because creating a file changes the modification time of
    // its directory.
    for (const char* f : {"DISK/OLD", "DISK/NOTES.TXT", "DISK/RO.TXT"}) StampMarch15(File(f));
    chmod(File("DISK/RO.TXT").c_str(), 0444);
    const std::string drives = std::getenv("KAVLEN_DRIVES");
    // The variable holds drive entries separated by semicolons. A: is appended to those the
    // fixture needs, and the map must be reloaded before the change counts. It must already be
    // set, as a string cannot be built from a null pointer.
    setenv("KAVLEN_DRIVES", (drives + ";A=" + File("DISK")).c_str(), 1);
    ReloadDriveMap();

    THlavni window;
    Start(window);
    MessageBoxScript script;
    // One answer more than the three boxes expected, so a surplus box would still be answered and
    // then show up in the count.
    script.Answer(kResultOk).Answer(kResultOk).Answer(kResultOk).Answer(kResultOk);
    std::vector<std::string> lines;
    std::string caption;
    bool swapKeptTheDialog = false;
    testing::OnNextModalOf<TDialogArc>([&](TDialogArc* d) {
        EXPECT_EQ(d->DriveItems().front(), "A: [DISK]");
        d->Drives()->button(0)->setChecked(true);
        d->Sets()->button(0)->setChecked(true);
        // Registered from within the outer handler and before OK is pressed, because the list
        // window opens during that click and PressOk returns only after it has closed.
        testing::OnNextModalOf<TArcScr>([&](TArcScr* w) {
            caption = w->windowTitle().toStdString();
            EXPECT_EQ(w->Nadpis->text(),
                      QString::fromUtf8("   název        velikost  datum a čas vytvoření"));
            for (int i = 0; i < w->Adresar->count(); ++i)
                lines.push_back(w->Adresar->item(i)->text().toStdString());
            Press(w, "&Vyměnit");
        });
        PressOk(d);
        // Read between the two presses: the first OK ended in the swap, and the dialog must still
        // be open for the second.
        swapKeptTheDialog = d->isVisible();
        testing::OnNextModalOf<TArcScr>([](TArcScr* w) { Press(w, "&Zrušit"); });
        PressOk(d);
    });
    window.Dispatch(190);
    EXPECT_TRUE(swapKeptTheDialog);
    EXPECT_EQ(caption, "Disketa A: již obsahuje");
    // Of the six entries on the diskette four are listed, in name order. KVD-0326.ZIP and
    // KVM-0226.ZIP are recognised as archives and do not count as foreign.
    ASSERT_EQ(lines.size(), 4u);
    // Only the name column is compared, since the link was not stamped and its date varies. The
    // sizes below are the lengths of the texts: "notes" has 5 bytes, "read-only" 9.
    EXPECT_EQ(lines[0].substr(0, 14), "  LINK.DAT    ");
    EXPECT_EQ(lines[1], "  NOTES.TXT           5  15.03.26  14:30:20");
    EXPECT_EQ(lines[2], "  OLD           <DIR>    15.03.26  14:30:20");
    EXPECT_EQ(lines[3], "  RO.TXT              9  15.03.26  14:30:20");
    // Two insert prompts, the swap's failure, nothing after the deletion.
    ASSERT_EQ(script.Boxes().size(), 3u);
    // The boxes come as prompt, failure, prompt. The failure belongs to the swap, which ends the
    // first attempt.
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("Vložte do A: disketu KVD-0326"_kam));
    EXPECT_EQ(script.Boxes()[1].text,
              PrepareBoxText("Archivace nedokončena v důsledku zjištěné chyby."_kam));
    EXPECT_FALSE(std::filesystem::exists(File("DISK/NOTES.TXT")));
    // Of the listed entries only NOTES.TXT is deleted. The read-only file, the directory with its
    // content, the link and the link's target all stay.
    EXPECT_EQ(ReadFileBytes(File("DISK/RO.TXT")), "read-only");
    EXPECT_EQ(ReadFileBytes(File("DISK/OLD/INNER.TXT")), "inner");
    EXPECT_EQ(ReadFileBytes(File("DISK/KVM-0226.ZIP")), "an accepted archive");
    EXPECT_TRUE(std::filesystem::is_symlink(File("DISK/LINK.DAT")));
    EXPECT_EQ(ReadFileBytes(File("SECRET.DAT")), "outside");
    int exitCode = -1;
    // The file placed here at first was plain text, which unzip would reject, so passing this test
    // also proves that the older archive was replaced.
    testing::ProgramOutput({"unzip", "-tq", File("DISK/KVD-0326.ZIP")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    chmod(File("DISK/RO.TXT").c_str(), 0644);
}

// Disk spanning on ("vícediskový archiv") with volumes of 1 kB
// ([Global] SvazekArchivu=1): the main-menu archive to A: writes the month's
// documents as volumes, asking for each medium from the second on; the
// contents view and the restore ask for them all in order; the restore puts
// the month back, also when it starts with the last diskette alone in the
// drive. A volume missing or damaged is said and restores nothing.
TEST_F(ArchiveEntriesTest, ASpannedArchiveGoesOverVolumesAndComesBackInOrder) {
    std::string documents;
    // The fixed seed gives the same bytes on each run. Unsigned overflow wraps by definition, and
    // the top byte is taken because the low bits of such a generator repeat quickly.
    for (unsigned x = 12345, i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;  // bytes that do not compress
        documents += static_cast<char>(x >> 24);
    }
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011.M03"), documents);
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011I.M03"), "document index");
    WriteFileBytes(File("FIRMA/DATA.R26/KVF011.M03"), "invoices");
    WriteFileBytes(File("FIRMA/KAVLEN.INI"), "[Global]\r\nSvazekArchivu=1\r\n");
    std::filesystem::create_directories(File("DISK"));
    const std::string drives = std::getenv("KAVLEN_DRIVES");
    setenv("KAVLEN_DRIVES", (drives + ";A=" + File("DISK")).c_str(), 1);
    ReloadDriveMap();
    THlavni window;
    Start(window);
    // Assigned rather than combined, so disk spanning is the only archive option switched on here.
    ParamRecord().archiveOptions = kArchiveMultiDisk;
    InstallArchiveParameters(ArchiveParametersOf(ParamRecord()), ProgramDirectory);
    // Runs the main-menu command once with drive A:, the documents set and the given direction,
    // and returns when the command has finished.
    const auto run = [&](int direction) {
        testing::OnNextModalOf<TDialogArc>([direction](TDialogArc* d) {
            d->Drives()->button(0)->setChecked(true);
            d->Sets()->button(0)->setChecked(true);
            d->Directions()->button(direction)->setChecked(true);
            PressOk(d);
        });
        window.Dispatch(190);
    };
    const auto texts = [](const MessageBoxScript& script) {
        std::vector<std::string> t;
        for (const auto& box : script.Boxes()) t.push_back(box.text);
        return t;
    };
    const std::string insert = PrepareBoxText("Vložte do A: disketu KVD-0326"_kam);
    const auto volume = [](int n) { return "Please insert disk volume " + std::to_string(n); };
    {
        // Each step has its own script in its own block, so its list of boxes starts empty. Eight
        // answers are more than any step needs.
        MessageBoxScript script;
        for (int i = 0; i < 8; ++i) script.Answer(kResultOk);
        run(0);
        // Four volumes, four boxes: the prompt for the named diskette stands for volume 1, and
        // only the later ones are asked for by number.
        EXPECT_EQ(texts(script),
                  (std::vector<std::string>{insert, volume(2), volume(3), volume(4)}));
    }
    // The 3000 document bytes alone need more than two volumes of 1024. With the ZIP headers and
    // the directory the archive passes 3 * 1024 = 3072, so three volumes are full and the rest
    // goes to a fourth, which takes the .ZIP name.
    for (const char* v : {"DISK/KVD-0326.Z01", "DISK/KVD-0326.Z02", "DISK/KVD-0326.Z03"})
        EXPECT_EQ(std::filesystem::file_size(File(v)), 1024u) << v;
    ASSERT_TRUE(std::filesystem::exists(File("DISK/KVD-0326.ZIP")));
    // The volumes joined are the ZIP file that other programs read.
    WriteFileBytes(File("JOINED.ZIP"), ReadFileBytes(File("DISK/KVD-0326.Z01")) +
                                           ReadFileBytes(File("DISK/KVD-0326.Z02")) +
                                           ReadFileBytes(File("DISK/KVD-0326.Z03")) +
                                           ReadFileBytes(File("DISK/KVD-0326.ZIP")));
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", File("JOINED.ZIP")}, &exitCode);
    EXPECT_EQ(exitCode, 0);

    // "obsah archivu" asks for no diskette but for the volumes in order,
    // and lists the entries of the joined volumes with their sizes and totals.
    {
        MessageBoxScript script;
        for (int i = 0; i < 8; ++i) script.Answer(kResultOk);
        std::vector<std::string> listed;
        testing::OnNextModalOf<TArchiv>([&](TArchiv* w) {
            for (int i = 0; i < w->ListBox->count(); ++i)
                listed.push_back(QStringToScreen(w->ListBox->item(i)->text()));
            Press(w, "&Konec");
        });
        run(2);
        EXPECT_EQ(texts(script),
                  (std::vector<std::string>{volume(1), volume(2), volume(3), volume(4)}));
        // Five entries (the station files of the set among them) and the totals.
        ASSERT_EQ(listed.size(), 6u);
        std::string entries;
        // Stops before the last line, which holds the totals; writing i + 1 also avoids wrapping
        // below zero on an empty list. Joining the lines makes the searches independent of the
        // order of entries.
        for (std::size_t i = 0; i + 1 < listed.size(); ++i) entries += listed[i] + "\n";
        EXPECT_NE(entries.find(" KVD011.M03   "), std::string::npos) << entries;
        EXPECT_NE(entries.find("        3000"), std::string::npos) << entries;
        EXPECT_NE(entries.find(" KVF011.M03   "), std::string::npos) << entries;
        // rfind at position 0 tests how the line begins. The total is 3000 + 14 + 8 = 3022 bytes
        // for the documents, the index and the invoices, so the other two entries are empty.
        EXPECT_EQ(listed.back().rfind("    5" + std::string(27, ' ') + "      3022", 0), 0u)
            << listed.back();
    }

    // `insertVolume` (when given) puts each volume asked for into the drive.
    const auto restore = [&](std::vector<std::string> expected,
                             std::function<void(int)> insertVolume = nullptr) {
        // Spoiled anew on each call, so the caller can tell a restore that worked from one that
        // left the file alone.
        WriteFileBytes(File("FIRMA/DATA.R26/KVD011.M03"), "changed");
        MessageBoxScript script;
        script.Answer(kResultYes);
        for (int i = 0; i < 8; ++i) script.Answer(kResultOk);
        // Taken after the script is created, so it is the script's own hook. The wrapper changes
        // the diskette first and then passes the request on, so the volume is in the drive before
        // the program gets its OK. It refers to local variables and must be removed again before
        // this function ends.
        const MessageBoxHook scripted = MessageBoxCalls.messageBox;
        if (insertVolume)
            MessageBoxCalls.messageBox = [&](const MessageBoxRequest& request) {
                const std::string asked = "Please insert disk volume ";
                // Only volume prompts match; "Please insert disk volume 3" gives 3. Other boxes go
                // straight to the script.
                if (request.text.rfind(asked, 0) == 0)
                    insertVolume(std::stoi(request.text.substr(asked.size())));
                return scripted(request);
            };
        run(1);
        MessageBoxCalls.messageBox = scripted;
        std::vector<std::string> said = texts(script);
        // Guards the access to the first text and the range that starts after it. The warning is
        // checked here, so callers list only the boxes that follow it.
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said[0],
                  PrepareBoxText("POZOR\rData na disku budou přepsána daty z archivu"_kam));
        EXPECT_EQ(std::vector<std::string>(said.begin() + 1, said.end()), expected);
    };
    restore({insert, volume(1), volume(2), volume(3), volume(4)});
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")), documents);

    // As after archiving, the drive holds the last diskette alone: its end
    // record says the archive spans, so volume 1 is asked for, and each
    // diskette asked for is put in in place of the one before.
    const std::vector<std::string> names{"KVD-0326.Z01", "KVD-0326.Z02", "KVD-0326.Z03",
                                         "KVD-0326.ZIP"};
    std::filesystem::create_directories(File("SHELF"));
    // Clears the drive to the shelf and then puts in volume n, counted from 1, so just one volume
    // is present whichever was there before. diskette(4) leaves KVD-0326.ZIP alone in the drive.
    const auto diskette = [&](int n) {
        for (const std::string& name : names)
            if (std::filesystem::exists(File("DISK/" + name)))
                std::filesystem::rename(File("DISK/" + name), File("SHELF/" + name));
        std::filesystem::rename(File("SHELF/" + names[static_cast<std::size_t>(n - 1)]),
                                File("DISK/" + names[static_cast<std::size_t>(n - 1)]));
    };
    diskette(4);
    restore({insert, volume(1), volume(2), volume(3), volume(4)}, diskette);
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")), documents);
    // The last diskette left in when volume 1 is asked for is not volume 1.
    diskette(4);
    // Called without a function to change diskettes, so the drive stays as it is. After the failed
    // volume 1 no further volume is asked for.
    restore(
        {insert, volume(1), PrepareBoxText("Svazek 1 archivu A:\\KVD-0326.ZIP nenalezen."_kam),
         PrepareBoxText(
             "Obnova z archivu se neprovedla v důsledku chyby č. 3.\rA:\\KVD-0326.ZIP: archiv je poškozen nebo neúplný; cílová složka zůstala beze změny."_kam),
         PrepareBoxText("Dearchivace nedokončena v důsledku zjištěné chyby."_kam)});
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")), "changed");
    // Brings the shelved volumes back, as the next cases need all four in the drive.
    for (const std::string& name : names)
        if (!std::filesystem::exists(File("DISK/" + name)))
            std::filesystem::rename(File("SHELF/" + name), File("DISK/" + name));

    // A damaged volume: nothing restored.
    const std::string second = ReadFileBytes(File("DISK/KVD-0326.Z02"));
    std::string spoiled = second;
    // XOR with a nonzero value is certain to change the byte. Position 500 of volume 2 is byte
    // 1024 + 500 = 1524 of the joined archive, within the documents' data, and the size stays the
    // same, so only checking the content can reveal it.
    spoiled[500] = static_cast<char>(spoiled[500] ^ 0x55);
    WriteFileBytes(File("DISK/KVD-0326.Z02"), spoiled);
    // All four volumes are still asked for, and the file that cannot be restored is named before
    // the general error.
    restore(
        {insert, volume(1), volume(2), volume(3), volume(4),
         PrepareBoxText(
             "Archiv A:\\KVD-0326.ZIP je poškozen, soubor KVD011.M03 nelze obnovit."_kam),
         PrepareBoxText(
             "Obnova z archivu se neprovedla v důsledku chyby č. 3.\rA:\\KVD-0326.ZIP: archiv je poškozen nebo neúplný; cílová složka zůstala beze změny."_kam),
         PrepareBoxText("Dearchivace nedokončena v důsledku zjištěné chyby."_kam)});
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")), "changed");

    // A missing volume: said at once, nothing restored.
    std::filesystem::remove(File("DISK/KVD-0326.Z02"));
    // Volume 1 is accepted and the search ends at volume 2; volumes 3 and 4 are not asked for.
    restore(
        {insert, volume(1), volume(2),
         PrepareBoxText("Svazek 2 archivu A:\\KVD-0326.ZIP nenalezen."_kam),
         PrepareBoxText(
             "Obnova z archivu se neprovedla v důsledku chyby č. 3.\rA:\\KVD-0326.ZIP: archiv je poškozen nebo neúplný; cílová složka zůstala beze změny."_kam),
         PrepareBoxText("Dearchivace nedokončena v důsledku zjištěné chyby."_kam)});
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")), "changed");
}

}  // namespace
}  // namespace kavlen
