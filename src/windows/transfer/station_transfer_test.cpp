// Packing a station's month (232) and taking the archives in at the central
// station (231): the archive's names, the invoice merge with its journal, the
// carried document values, the free items, the backups, hostile archives and
// a take-in killed at every write.

#include "transfer/station_transfer.h"
#include "windows/transfer/station_transfer_commands.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "accounting/handover/batch_journal.h"
#include "base/files/file_helpers.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box_script.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"
#include "core/program_ini.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

// Writes the records as their raw memory bytes, so the file layout is exactly that of R. An
// existing file is emptied first, and an empty vector leaves a file of zero length.
template <class R>
void WriteRecs(const std::string& host, const std::vector<R>& records) {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(records.data()),
              static_cast<std::streamsize>(records.size() * sizeof(R)));
}

// The reverse of WriteRecs. The division drops a trailing partial record: a file of two records
// and 5 bytes gives two.
template <class R>
std::vector<R> ReadRecs(const std::string& host) {
    const std::string bytes = testing::ReadFileBytes(host);
    std::vector<R> out(bytes.size() / sizeof(R));
    // An empty file gives an empty vector, whose data pointer may be null, and memcpy must not be
    // given a null pointer even for zero bytes.
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(R));
    return out;
}

// Two calls with the same arguments give equal records, which the change-set comparisons rely on.
// The posted flag is set so that a take-in which clears it can be told from one that keeps it.
// links[0] follows from the number (701 gives 7010), and ownItems -1 stands for no free items.
InvoiceHeaderRecord Invoice(std::int32_t number, std::int16_t partner, const char* name) {
    InvoiceHeaderRecord h{};
    h.flags = kInvPosted;
    h.number = number;
    h.partner = partner;
    h.customerName = name;
    h.links[0] = number * 10;
    h.ownItems = -1;
    h.messageRecord = -1;
    return h;
}

// A document line linked to nothing: both links are -1. The unit price is half the sale price, so
// a line with price 5 has 5 and 2.5; the tests recognise a line by its sale price.
DocumentRecord Line(std::int32_t document, int type, double price) {
    DocumentRecord r{};
    r.flags = kDocMovement;
    r.number = document;
    r.movementType = static_cast<std::uint8_t>(type);
    r.salePrice = Real48(price);
    r.unitPrice = Real48(price / 2);
    r.quantity = Real48(1);
    r.documentLink = -1;
    r.cardLink = -1;
    return r;
}

// A free item of an invoice. Here documentLink holds the record number of the next item in the
// same file, counted from 0, and -1 ends the chain; an invoice's ownItems points at the first.
DocumentRecord FreeItemRecord(std::int32_t next, double price) {
    DocumentRecord r{};
    r.flags = kDocOwnInvoiceItem;
    r.salePrice = Real48(price);
    r.documentLink = next;
    return r;
}

// Lists the archive with the external unzip, so the names are read by something other than the
// code that packed them. They come back sorted, hence expected lists must be in sorted order
// whatever the order of packing.
std::vector<std::string> ZipNames(const std::string& host) {
    int exitCode = -1;
    const std::string out = testing::ProgramOutput({"unzip", "-Z1", host}, &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    std::vector<std::string> names;
    std::string line;
    for (char c : out) {
        // A name is taken when its line ends, and carriage returns are dropped. Text after the
        // last newline would not be counted as a name.
        if (c == '\n') {
            if (!line.empty()) names.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Lets unzip check the archive's entries against their checksums; exit code 0 means it found no
// error.
bool UnzipTests(const std::string& host) {
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", host}, &exitCode);
    return exitCode == 0;
}

// Gives each test a fresh drive tree where F: is the root of drives_: FIRMA/DATA.R07 holds the
// central year data, SAT the files a station would pack, and MODI the archives waiting to be taken
// in. The file names used belong to period 03/2007.
class StationTransferTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The settings are global, so they go back to their defaults here; otherwise a test that
        // switches postSatelliteInvoices off would change the ones after it.
        GlobalSettings = GlobalIniSettings{};
        fs::create_directories(drives_.File("FIRMA/DATA.R07"));
        fs::create_directories(drives_.File("MODI"));
        fs::create_directories(drives_.File("SAT"));
        ModemInputPathSetting = "F:\\MODI";
        WorkFolder = "C:\\WORK1";
        TransferOutputChoice = 0;
        // The program plays the central station 0 unless a test sets another letter; the sending
        // tests do.
        UserLetter = "0";
    }
    // These globals outlive the fixture and point into its drive tree, so they are reset before
    // the base class takes its part down.
    void TearDown() override {
        ModemInputPathSetting.clear();
        WorkFolder = "C:\\WORK";
        CoreTest::TearDown();
    }
    // Host path of a file in the central year folder; an empty name gives the folder itself with a
    // trailing slash.
    std::string Year(const std::string& name) const {
        return drives_.File("FIRMA/DATA.R07/" + name);
    }
    std::string Sat(const std::string& name) const { return drives_.File("SAT/" + name); }
    std::string Modi(const std::string& name) const { return drives_.File("MODI/" + name); }
    // Packs the files of F:\SAT into station S's archive in F:\MODI.
    void PackStation(char s, const std::string& files) {
        // The name goes in without an extension and the archive appears as KV1_0307.ZIP for
        // station 1. A failed ASSERT here leaves just this helper, not the calling test.
        ASSERT_EQ(ZipAddFiles(std::string("F:\\MODI\\KV") + s + "_0307", "F:\\SAT", files, 0), 0);
    }
    // The central data of station 1: two invoices, documents with a line the
    // centre priced (flag 0x100) and one free item of invoice 701.
    void WriteCentral() {
        InvoiceHeaderRecord first = Invoice(701, 5, "Novak");
        // Record 3, counted from 0, is the free item in the document file written below, after
        // three ordinary lines.
        first.ownItems = 3;
        WriteRecs(Year("KVF011.M03"), std::vector{first, Invoice(702, 6, "Dvorak")});
        DocumentRecord priced = Line(10, 2, 99);
        priced.flags |= kDocInvoiceBlocked;
        WriteRecs(Year("KVD011.M03"),
                  std::vector{priced, Line(10, 2, 1), Line(20, 30, 1), FreeItemRecord(-1, 42)});
    }
    // The satellite's month: invoice 701 with its customer renamed, 702 as it
    // was, three new ones; documents with the satellite's own prices.
    void WriteSatellite(int newInvoices = 3) {
        InvoiceHeaderRecord first = Invoice(701, 5, "Novak a syn");
        // The changed link makes 701 differ in its document list as well as in the customer's
        // name, so the test can see which of the two differences the centre accepts.
        first.links[1] = 7777;
        // In the station's own document file record 3 is an ordinary line of document 30, not a
        // free item. The link is therefore wrong for the merged file until the take-in sets it
        // anew.
        first.ownItems = 3;
        std::vector<InvoiceHeaderRecord> invoices{first, Invoice(702, 6, "Dvorak")};
        // The new invoices are numbered on from 703, so the default of three gives 703 to 705,
        // each with the posted flag set.
        for (int i = 0; i < newInvoices; ++i) invoices.push_back(Invoice(703 + i, 7, "Novy"));
        WriteRecs(Sat("KVF011.M03"), invoices);
        WriteRecs(Sat("KVD011.M03"),
                  std::vector{Line(10, 2, 5), Line(10, 2, 6), Line(20, 30, 7), Line(30, 2, 8)});
        testing::WriteFileBytes(Sat("KVM01001.M03"), "cards");
    }
    testing::MappedDrives drives_;
};

TEST_F(StationTransferTest, IncomingNamesAreTheMonthsStationFilesOnly) {
    // The refused names each break one rule: another station's digit (KVF012), another month
    // (M04), a letter where the card file has digits (KVM0100X), or a file that is not a station's
    // month file at all. Letter case does not matter, as kvd011i.m03 shows.
    struct Case {
        const char* name;
        char station;
        bool allowed;
    } cases[] = {
        {"KVF011.M03", '1', true},   {"KVD011.M03", '1', true},   {"kvd011i.m03", '1', true},
        {"KVM01001.M03", '1', true}, {"DKPM01.M03", '1', true},   {"NAZVY11.1", '1', true},
        {"KVM-IND.M03", '1', true},  {"KVM-IND_.M03", '1', true}, {"KVM-IND.M04", '1', false},
        {"KVF012.M03", '1', false},  {"KVD011.M04", '1', false},  {"KVM0100X.M03", '1', false},
        {"KS3PAR.000", '1', false},  {"KAVLEN.INI", '1', false},  {"NAZVY11.RDA", '1', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IncomingFileAllowed(c.name, c.station, "03"), c.allowed) << c.name;
    }
    EXPECT_FALSE(CardFileSkippedAtSite("KVM01001.M03", '1'));
    // The site code alone turns the card filter on: KVM01001.M03 passes before this line and is
    // skipped after it, while KVM00001.M03 still passes for station 1.
    SiteCode = "201";
    EXPECT_FALSE(CardFileSkippedAtSite("KVM00001.M03", '1'));
    EXPECT_TRUE(CardFileSkippedAtSite("KVM01001.M03", '1'));
    EXPECT_EQ(TransferArchiveName("A:", '1'), "A:\\KV1_0307");
    // A star in place of the station gives a search pattern with the period open too, and a folder
    // that already ends in a backslash does not get a second one.
    EXPECT_EQ(TransferArchiveName("F:\\MODO\\", '*'), "F:\\MODO\\KV*_*");
    for (char l : std::string("0123456789ABC")) EXPECT_TRUE(ValidTransferStation(l)) << l;
    for (char l : std::string("DZa/.*")) EXPECT_FALSE(ValidTransferStation(l)) << l;
}

TEST_F(StationTransferTest, ChangeSetNamesEachDifferingField) {
    const InvoiceHeaderRecord a = Invoice(1, 2, "Abc");
    InvoiceHeaderRecord b = a;
    EXPECT_EQ(InvoiceChangeSet(a, b), 0u);
    b.customerName = "Abd";
    b.total = Real48(10.5);
    b.cashier = 3;
    b.vats[6] = Real48(1);
    // Four changed fields give four bits. The last one needs a 64-bit operand, because shifting a
    // 32-bit 1u by 34 is undefined.
    EXPECT_EQ(InvoiceChangeSet(a, b),
              (1u << 2) | (1u << 12) | (1u << 20) | (std::uint64_t{1} << 34));
    // A text is compared within its length; bytes past it do not count.
    InvoiceHeaderRecord c = a;
    // "Abc" has length 3, so this byte lies beyond the text and is leftover storage, not part of
    // the name.
    c.customerName.chars[10] = 'x';
    EXPECT_EQ(InvoiceChangeSet(a, c), 0u);
    // Offsets 265..276 are outside the set.
    c.ownItems = 99;
    EXPECT_EQ(InvoiceChangeSet(a, c), 0u);
}

TEST_F(StationTransferTest, FreeItemChainsBeyondRecord332SurviveAndACycleStops) {
    // The filler lines give the central file 2000 records, so links up to 1999 are inside it and
    // 5000 is outside.
    std::vector<DocumentRecord> central(2000, Line(1, 2, 1));
    central[1500] = FreeItemRecord(1700, 1);
    central[1700] = FreeItemRecord(1999, 2);
    central[1999] = FreeItemRecord(-1, 3);
    central[10] = FreeItemRecord(11, 4);
    central[11] = FreeItemRecord(10, 5);  // a chain that comes back
    InvoiceHeaderRecord far = Invoice(1, 1, "A"), cyclic = Invoice(2, 1, "B"),
                        outside = Invoice(3, 1, "C"), deleted = Invoice(0, 1, "D");
    far.ownItems = 1500;
    cyclic.ownItems = 10;
    outside.ownItems = 5000;
    // The link itself is usable, since record 10 is a free item; number 0 alone must make the
    // invoice yield no chain.
    deleted.ownItems = 10;
    std::vector<InvoiceHeaderRecord> invoices{far, cyclic, outside, deleted};
    const auto chains = ExtractFreeItems(invoices, central);
    ASSERT_EQ(chains.size(), 4u);
    ASSERT_EQ(chains[0].size(), 3u);
    // The unary plus makes a plain integer of the field, so the macro binds to a temporary and not
    // to a reference into the record.
    EXPECT_EQ(+chains[0][2].from, 1999);
    // The walk goes 10, 11 and stops when it would come back to 10, so each item of the cycle is
    // taken once.
    EXPECT_EQ(chains[1].size(), 2u);
    EXPECT_TRUE(chains[2].empty());
    EXPECT_TRUE(chains[3].empty());

    std::vector<DocumentRecord> incoming(1800, Line(1, 2, 1));
    StoreFreeItems(chains, invoices.size(), invoices, incoming);
    // The five extracted items go after the 1800 incoming records: the first chain to 1800..1802,
    // the second to 1803..1804. Each invoice's ownItems then moves to the start of its chain.
    ASSERT_EQ(incoming.size(), 1805u);
    EXPECT_EQ(+invoices[0].ownItems, 1800);
    EXPECT_EQ(+invoices[1].ownItems, 1803);
    EXPECT_EQ(+invoices[2].ownItems, 5000) << "an invoice without items keeps its link";
    std::vector<double> prices;
    // Follows the new links from the first invoice until a negative one. The prices 1, 2, 3 show
    // that the chain kept its order although its record numbers changed.
    for (std::int32_t r = invoices[0].ownItems; r >= 0;
         r = incoming[static_cast<std::size_t>(r)].documentLink)
        prices.push_back(incoming[static_cast<std::size_t>(r)].salePrice.ToDouble());
    EXPECT_EQ(prices, (std::vector<double>{1, 2, 3}));
    // The cyclic chain is closed when stored: its last item gets -1 in place of the link back.
    EXPECT_EQ(+incoming[1804].documentLink, -1);
}

TEST_F(StationTransferTest, SendPacksTheMonthsCardsAndDocumentsUnderTheStationLetter) {
    UserLetter = "1";
    BusinessConfig.remoteTransferOn = true;
    // A bit mask of what to send: together with the next test it shows 2 for the cards, 4 for the
    // documents and 8 for the invoices.
    BusinessConfig.remoteTransferContent = 2 | 4;
    testing::WriteFileBytes(Year("KVM01001.M03"), "cards 1");
    testing::WriteFileBytes(Year("KVM01002.M03"), "cards 2");
    // A card file of month 02, which must not appear in the archive's list below.
    testing::WriteFileBytes(Year("KVM01001.M02"), "last month");
    WriteRecs(Year("KVD011.M03"), std::vector{Line(1, 2, 1)});
    testing::WriteFileBytes(Year("KVD011I.M03"), "index");
    MessageBoxScript script;
    // The handler has to be registered before SendStationData, since that call does not return
    // until the modal dialog is closed.
    testing::OnNextModalOf<TPrenosModemDlg>([](TPrenosModemDlg* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Volba výstupu"));
        EXPECT_EQ(d->Choice(), 0);
        d->accept();
    });
    SendStationData();
    const std::string archive = drives_.File("QD/MODORMA/KV1_0307.ZIP");
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_TRUE(UnzipTests(archive));
    EXPECT_EQ(ZipNames(archive), (std::vector<std::string>{"KVD011.M03", "KVD011I.M03",
                                                           "KVM01001.M03", "KVM01002.M03"}));
    EXPECT_FALSE(fs::exists(drives_.File("WORK1/WORK"))) << "the work folder goes";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(StationTransferTest,
       SendWithInvoicesAddsTheInvoiceFileAndPartnerRegisterWithoutAMissingDocumentFile) {
    UserLetter = "2";
    SatelliteMode = true;  // sending documents, the link to the accounting system is off
    BusinessConfig.remoteTransferOn = true;
    BusinessConfig.remoteTransferContent = 8 | 4;
    WriteRecs(Year("KVF012.M03"), std::vector{Invoice(1, 1, "A")});
    fs::create_directories(drives_.File("UCTO"));
    // The partner register comes from the accounting folder and is packed with the station letter
    // as its extension, NAZVY11.2. The name NAZVY11.RDA is refused on the way in, so a station's
    // register cannot land under the register's usual name.
    testing::WriteFileBytes(drives_.File("UCTO/NAZVY11.RDA"), "partners");
    testing::OnNextModalOf<TPrenosModemDlg>([](TPrenosModemDlg* d) { d->accept(); });
    SendStationData();
    // Documents are in the transfer content, but station 2 has no KVD012.M03; sending goes on
    // without it.
    EXPECT_EQ(ZipNames(drives_.File("QD/MODORMA/KV2_0307.ZIP")),
              (std::vector<std::string>{"KVF012.M03", "NAZVY11.2"}));
}

TEST_F(StationTransferTest, ReceiveMergesInvoicesCarriesValuesAndKeepsFreeItems) {
    WriteCentral();
    WriteSatellite();
    // The station's card mask packs its item index too; the centre's indexes
    // over the cards go stale when the cards come in.
    testing::WriteFileBytes(Sat("KVM-IND.M03"), "station's item index");
    testing::WriteFileBytes(Year("KVM-IND.M03"), "centre's item index");
    testing::WriteFileBytes(Year("KVM01001.J03"), "centre's name index");
    testing::WriteFileBytes(Year("KVM01002.J03"), "name index of a card file that stays");
    PackStation('1', "KVF011.M03 KVD011.M03 KVM01001.M03 KVM-IND.M03");
    const std::string archive = Modi("KV1_0307.ZIP");
    EXPECT_TRUE(UnzipTests(archive));
    MessageBoxScript script;
    ReceiveStationArchives();
    // The archive did contain this index, yet none is left at the centre: the station's copy is
    // not kept and the old one no longer fits the cards.
    EXPECT_FALSE(fs::exists(Year("KVM-IND.M03")));
    EXPECT_FALSE(fs::exists(Year("KVM01001.J03")));
    EXPECT_TRUE(fs::exists(Year("KVM01002.J03")));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Převzata data ze stanice 1"_win.str());
    EXPECT_FALSE(fs::exists(archive));

    const auto invoices = ReadRecs<InvoiceHeaderRecord>(Year("KVF011.M03"));
    // The two central invoices 701 and 702 plus the new 703 to 705.
    ASSERT_EQ(invoices.size(), 5u);
    // The central record takes the number and the document list only.
    EXPECT_EQ(invoices[0].customerName.Str(), "Novak");
    EXPECT_EQ(+invoices[0].links[1], 7777);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(+invoices[static_cast<std::size_t>(i)].number, 701 + i);
        EXPECT_EQ(invoices[static_cast<std::size_t>(i)].flags & kInvPosted, 0)
            << "to be posted centrally";
    }
    // The incoming documents, the centre's price on its priced line, and the
    // free item appended and linked from its invoice.
    const auto documents = ReadRecs<DocumentRecord>(Year("KVD011.M03"));
    // Four incoming lines and the one free item behind them, as record 4. Record 0 keeps the
    // centre's 99 over the station's 5, while record 1 takes the station's 6 over the centre's 1,
    // because it lacked the blocked flag.
    ASSERT_EQ(documents.size(), 5u);
    EXPECT_EQ(documents[0].salePrice.ToDouble(), 99);
    EXPECT_EQ(documents[1].salePrice.ToDouble(), 6);
    EXPECT_EQ(+invoices[0].ownItems, 4);
    EXPECT_EQ(documents[4].salePrice.ToDouble(), 42);
    EXPECT_EQ(+documents[4].documentLink, -1);
    EXPECT_EQ(testing::ReadFileBytes(Year("KVM01001.M03")), "cards");

    TReportFakXML journal;
    ASSERT_TRUE(journal.Load());
    ASSERT_EQ(journal.BatchCount(), 1);
    const JournalBatch& batch = journal.Batches[0];
    EXPECT_EQ(batch.start.at("stanice"), "1");
    // One entry for the changed 701 ("o") and one for each of the three new invoices ("n"); the
    // unchanged 702 is not journalled.
    ASSERT_EQ(batch.invoices.size(), 4u);
    EXPECT_EQ(batch.invoices[0].at("cislo"), "701");
    EXPECT_EQ(batch.invoices[0].at("zpusob"), "o");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(batch.invoices[static_cast<std::size_t>(i)].at("zpusob"), "n");

    // A second receive on the same day backs the documents up under B.
    const std::string arc = Year("");
    int arcs = 0;
    for (const auto& e : fs::directory_iterator(arc))
        if (e.path().extension() == ".ARC") ++arcs;
    EXPECT_EQ(arcs, 1);
    PackStation('1', "KVF011.M03 KVD011.M03");
    ReceiveStationArchives();
    EXPECT_EQ(ReadRecs<DocumentRecord>(Year("KVD011.M03"))[1].salePrice.ToDouble(), 6);
    std::vector<std::string> letters;
    for (const auto& e : fs::directory_iterator(arc))
        if (e.path().extension() == ".ARC") letters.push_back(e.path().stem().string().substr(6));
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ReadRecs<InvoiceHeaderRecord>(Year("KVF011.M03")).size(), 5u)
        << "a repeated take-in adds nothing";
    // The free item is lifted out of the old file and appended again, so it does not pile up with
    // each take-in.
    EXPECT_EQ(ReadRecs<DocumentRecord>(Year("KVD011.M03")).size(), 5u);
}

TEST_F(StationTransferTest, ReceiveSettingsStationZeroAndSite201) {
    GlobalSettings.postSatelliteInvoices = false;  // UCTOVATKOFSATELIT=NE
    SiteCode = "201";
    WriteCentral();
    WriteSatellite();
    testing::WriteFileBytes(Sat("KVM00001.M03"), "own warehouse");
    PackStation('1', "KVF011.M03 KVM00001.M03 KVM01001.M03");
    // The same content under station 0's name, so a difference in treatment can come only from the
    // letter in the archive's name.
    fs::copy_file(Modi("KV1_0307.ZIP"), Modi("KV0_0307.ZIP"));
    UserLetter = "0";
    MessageBoxScript script;
    ReceiveStationArchives();
    EXPECT_TRUE(fs::exists(Modi("KV0_0307.ZIP"))) << "station 0 skips its own archive";
    EXPECT_FALSE(fs::exists(Modi("KV1_0307.ZIP")));
    const auto invoices = ReadRecs<InvoiceHeaderRecord>(Year("KVF011.M03"));
    ASSERT_EQ(invoices.size(), 5u);
    // The station's posted flag survives here, whereas the default setting clears it on new
    // invoices.
    EXPECT_EQ(invoices[4].flags & kInvPosted, kInvPosted);
    EXPECT_EQ(testing::ReadFileBytes(Year("KVM00001.M03")), "own warehouse");
    EXPECT_FALSE(fs::exists(Year("KVM01001.M03"))) << "site 201 takes only warehouse 0000 + S";

    fs::remove(Modi("KV0_0307.ZIP"));
    // The script collects boxes over its whole life, so the new one is checked relative to the
    // count before the call.
    const std::size_t shown = script.Boxes().size();
    ReceiveStationArchives();
    ASSERT_EQ(script.Boxes().size(), shown + 1);
    EXPECT_EQ(script.Boxes().back().text,
              "Nebyla nalezena data pro příjem (F:\\MODI\\KV?_0307.ZIP)."_win.str());
}

TEST_F(StationTransferTest, AShortIncomingInvoiceFileIsReportedAndTheBatchEnds) {
    WriteRecs(Year("KVF011.M03"),
              std::vector{Invoice(1, 1, "A"), Invoice(2, 1, "B"), Invoice(3, 1, "C")});
    // The partner differs from the centre's, so the one incoming record is a changed invoice and
    // not merely an equal one.
    InvoiceHeaderRecord changed = Invoice(1, 2, "A");
    WriteRecs(Sat("KVF011.M03"), std::vector{changed});
    PackStation('1', "KVF011.M03");
    MessageBoxScript script;
    ReceiveStationArchives();
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_NE(script.Boxes()[0].text.find("kratší"_win.str()), std::string::npos)
        << script.Boxes()[0].text;
    const auto invoices = ReadRecs<InvoiceHeaderRecord>(Year("KVF011.M03"));
    // Invoices beyond the end of the short file stay; the central file is not cut to the incoming
    // length.
    ASSERT_EQ(invoices.size(), 3u);
    EXPECT_EQ(+invoices[2].number, 3);
    const std::string text = testing::ReadFileBytes(Year("ReportFak.XML"));
    EXPECT_NE(text.find("</davka>"), std::string::npos) << text;
}

TEST_F(StationTransferTest, HostileArchivesWriteNothing) {
    WriteCentral();
    const auto before = testing::ReadFileBytes(Year("KVF011.M03"));
    // Builds an archive with python's zipfile, which stores the entry name as given, even with a
    // path. The second entry has an allowed name and no content: if the archive were taken in
    // part, KVF011.M03 would lose its invoices. Mode 'w' replaces an archive of the same name, so
    // the loop below can reuse it.
    auto hostile = [&](const std::string& archive, const std::string& entry) {
        int exitCode = -1;
        testing::ProgramOutput({"/usr/bin/python3", "-c",
                                "import sys,zipfile\n"
                                "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                "    z.writestr(zipfile.ZipInfo(sys.argv[2]), b'planted')\n"
                                "    z.writestr(zipfile.ZipInfo('KVF011.M03'), b'')\n",
                                archive, entry},
                               &exitCode);
        ASSERT_EQ(exitCode, 0);
    };
    hostile(Modi("KV1_0307.ZIP"), "KS3PAR.000");
    MessageBoxScript script;
    ReceiveStationArchives();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("KS3PAR.000"), std::string::npos)
        << script.Boxes()[0].text;
    EXPECT_TRUE(fs::exists(Modi("KV1_0307.ZIP"))) << "a refused archive stays";
    for (const char* entry : {"KAVLEN.INI", "../x", "/tmp/x"}) {
        hostile(Modi("KV1_0307.ZIP"), entry);
        ReceiveStationArchives();
    }
    // A torn invoice file: named, and the central data stays.
    fs::remove(Modi("KV1_0307.ZIP"));
    // One whole record and 5 bytes more, so the length is no multiple of the record size.
    testing::WriteFileBytes(Sat("KVF011.M03"),
                            std::string(sizeof(InvoiceHeaderRecord) + 5, '\x01'));
    PackStation('1', "KVF011.M03");
    const std::size_t shown = script.Boxes().size();
    ReceiveStationArchives();
    ASSERT_EQ(script.Boxes().size(), shown + 1);
    EXPECT_EQ(
        script.Boxes().back().text,
        "Soubor KVF011.M03 z archivu stanice 1 je poškozen. Stanice 1 nezpracována."_win.str());
    EXPECT_TRUE(fs::exists(Modi("KV1_0307.ZIP")));
    fs::remove(Modi("KV1_0307.ZIP"));
    WriteSatellite();
    // Z is no valid station letter, so the archive must be left aside although its content is in
    // order.
    PackStation('Z', "KVF011.M03");
    ReceiveStationArchives();
    EXPECT_FALSE(fs::exists(Year("KS3PAR.000")));
    EXPECT_FALSE(fs::exists(Year("KAVLEN.INI")));
    // Where "../x" would end up when unpacked from the year folder.
    EXPECT_FALSE(fs::exists(drives_.File("FIRMA/x")));
    EXPECT_FALSE(fs::exists(drives_.File("x")));
    EXPECT_FALSE(fs::exists(Year("KVF01Z.M03")));
    EXPECT_EQ(testing::ReadFileBytes(Year("KVF011.M03")), before);
    // No journal file exists, so a refused archive does not even open a batch.
    EXPECT_FALSE(fs::exists(Year("ReportFak.XML")));
}

// A completion that cannot replace a central file says so and keeps the
// list and what is still staged; the next try, the obstacle gone, ends it.
TEST_F(StationTransferTest, AFailedRenameKeepsTheStageForTheNextCompletion) {
    const std::string stage = Year("KVPRIJEM.TMP");
    fs::create_directories(stage);
    testing::WriteFileBytes(stage + "/KVF011.M03", "invoices");
    testing::WriteFileBytes(stage + "/KVD011.M03", "documents");
    testing::WriteFileBytes(stage + "/PREVZETI.LST", "M KVF011.M03\r\nM KVD011.M03\r\n");
    // A folder that is not empty takes the central file's name, and a file cannot be renamed over
    // it.
    fs::create_directories(Year("KVD011.M03") + "/in-the-way");
    {
        MessageBoxScript script;
        EXPECT_FALSE(CompleteInterruptedTakeIn());
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("nelze nahradit"), std::string::npos);
    }
    // The list is worked through in order: the first file is in place although the second one
    // failed.
    EXPECT_EQ(testing::ReadFileBytes(Year("KVF011.M03")), "invoices");
    EXPECT_TRUE(fs::exists(stage + "/PREVZETI.LST"));
    EXPECT_EQ(testing::ReadFileBytes(stage + "/KVD011.M03"), "documents");
    fs::remove_all(Year("KVD011.M03"));
    {
        MessageBoxScript script;
        // The list still names KVF011.M03, put in place the first time; the second run must accept
        // that entry as done and go on to KVD011.M03.
        EXPECT_TRUE(CompleteInterruptedTakeIn());
        EXPECT_TRUE(script.Boxes().empty());
    }
    EXPECT_EQ(testing::ReadFileBytes(Year("KVF011.M03")), "invoices");
    EXPECT_EQ(testing::ReadFileBytes(Year("KVD011.M03")), "documents");
    EXPECT_FALSE(fs::exists(stage));
}

// A central station taking station 1's archive in, killed at write args[0].
KAVLEN_TEST_CHILD(KilledTakeIn) {
    ReloadDriveMap();
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(3, 2007);
    GlobalSettings = GlobalIniSettings{};
    ModemInputPathSetting = "F:\\MODI";
    WorkFolder = "C:\\WORK2";
    UserLetter = "0";
    MessageBoxScript script;
    // Armed last, so the count starts with the take-in's own writes and not with the preparation.
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kKill);
    ReceiveStationArchives();
    // Reached only when the take-in made fewer writes than the requested number; the parent takes
    // this word as the end of its loop.
    testing::TellParent("done");
    return 0;
}

// The invoice batches in the journal; 0 when there is none.
int JournalBatches() {
    if (!FileFound(BatchJournalFileName())) return 0;
    TReportFakXML journal;
    // A journal that exists but cannot be loaded gives -1, which fails the checks for 0 or 1
    // batches.
    return journal.Load() ? journal.BatchCount() : -1;
}

TEST_F(StationTransferTest, ATakeInKilledAtAnyWriteLeavesOldOrMergedDataAndARerunCompletesIt) {
    // Clearing the whole year folder also removes the journal, the backups and the stage of the
    // previous round, so each round starts from the same data.
    auto prepare = [&] {
        fs::remove_all(drives_.File("FIRMA/DATA.R07"));
        fs::create_directories(drives_.File("FIRMA/DATA.R07"));
        fs::remove(Modi("KV1_0307.ZIP"));
        WriteCentral();
        WriteSatellite();
        PackStation('1', "KVF011.M03 KVD011.M03 KVM01001.M03");
    };
    prepare();
    const std::string oldInvoices = testing::ReadFileBytes(Year("KVF011.M03"));
    const std::string oldDocuments = testing::ReadFileBytes(Year("KVD011.M03"));
    {
        MessageBoxScript script;
        // An undisturbed take-in gives the reference bytes. Later results are compared with them
        // byte for byte, so the merge has to give the same files for the same input.
        ReceiveStationArchives();
    }
    const std::string mergedInvoices = testing::ReadFileBytes(Year("KVF011.M03"));
    const std::string mergedDocuments = testing::ReadFileBytes(Year("KVD011.M03"));
    ASSERT_NE(oldInvoices, mergedInvoices);
    int killed = 0;
    // Kills the take-in at its first write, then its second, and so on, until a child finishes.
    // With 60 writes, for example, rounds 1 to 60 are killed and round 61 reports "done".
    for (int n = 1; n < 400; ++n) {
        prepare();
        testing::ChildProcess child("KilledTakeIn", {std::to_string(n)});
        const std::string line = child.ReadLine();
        const int code = child.Wait();
        if (line == "done") {
            EXPECT_EQ(code, 0);
            break;
        }
        // 128 plus signal 9: the child was killed, and did not fail in some other way.
        ASSERT_EQ(code, 128 + 9) << "write " << n;
        ++killed;
        const std::string invoices = testing::ReadFileBytes(Year("KVF011.M03"));
        // Each file must be whole, old or merged, but the two may still disagree here, such as
        // merged invoices beside old documents. The completion below has to settle that.
        EXPECT_TRUE(invoices == oldInvoices || invoices == mergedInvoices) << "write " << n;
        const std::string documents = testing::ReadFileBytes(Year("KVD011.M03"));
        EXPECT_TRUE(documents == oldDocuments || documents == mergedDocuments) << "write " << n;
        const int batches = JournalBatches();
        EXPECT_TRUE(batches == 0 || batches == 1) << "write " << n;
        // The batch has to be in the journal before the merged invoices take their place, or a
        // kill in between would leave merged invoices without a record of them.
        if (invoices == mergedInvoices) {
            EXPECT_EQ(batches, 1) << "write " << n;
        }
        {
            // The next start, alone in the network: the take-in whole or not
            // at all, the archive gone with it.
            MessageBoxScript startScript;
            EXPECT_TRUE(CompleteInterruptedTakeIn()) << "write " << n;
            EXPECT_FALSE(fs::exists(Year("KVPRIJEM.TMP"))) << "write " << n;
            // The invoice file decides which side the round ended on; documents, archive and
            // journal must then all agree with it.
            const bool merged = testing::ReadFileBytes(Year("KVF011.M03")) == mergedInvoices;
            EXPECT_EQ(testing::ReadFileBytes(Year("KVD011.M03")),
                      merged ? mergedDocuments : oldDocuments)
                << "write " << n;
            EXPECT_EQ(fs::exists(Modi("KV1_0307.ZIP")), !merged) << "write " << n;
            EXPECT_EQ(JournalBatches(), merged ? 1 : 0) << "write " << n;
        }
        MessageBoxScript script;
        // If the completion finished the take-in, the archive is gone and this call must change
        // nothing; otherwise it does the work from the start. Either way there is one batch, not
        // two.
        ReceiveStationArchives();
        EXPECT_EQ(JournalBatches(), 1) << "write " << n;
        EXPECT_EQ(testing::ReadFileBytes(Year("KVF011.M03")), mergedInvoices) << "write " << n;
        EXPECT_EQ(testing::ReadFileBytes(Year("KVD011.M03")), mergedDocuments) << "write " << n;
        EXPECT_EQ(testing::ReadFileBytes(Year("KVM01001.M03")), "cards") << "write " << n;
        EXPECT_FALSE(fs::exists(Modi("KV1_0307.ZIP"))) << "write " << n;
        EXPECT_FALSE(fs::exists(Year("KVPRIJEM.TMP"))) << "write " << n;
    }
    // Guards against a write fault that does not fire: the first child would then report "done"
    // and the loop would end without having tested anything.
    EXPECT_GT(killed, 10);
}

}  // namespace
}  // namespace kavlen
