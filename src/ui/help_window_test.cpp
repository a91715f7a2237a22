// The help file reader and the help window over a small compiled help file
// written by the test support's writer.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "testing/chm_writer.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/help_file.h"
#include "ui/help_window.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// The size of 6 by 4 is what the window test later looks for, to prove that the picture came
// through whole.
std::string PngBytes() {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A small help file with one page in UTF-8 and one in windows-1250, so both ways of decoding are
// used. The second page lies in a folder and refers upwards, which tests the resolving of relative
// addresses.
testing::ChmContents Fixture() {
    testing::ChmContents c;
    c.objects["/uvod.htm"] =
        "<html><head><meta charset=\"utf-8\"><title>Úvod</title></head><body><p>Vítejte v nápovědě.</p></body></html>";
    // A page in the compiler's usual code page, with a picture and links.
    c.objects["/sklady/sklad.htm"] =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"
        "<title>Sklady</title></head><body><p>"_win.str() +
        "Název skladu a středisko"_win.str() +
        "</p><img src=\"../obr/ikona.png\"><a name=\"nazev\"></a><a href=\"../uvod.htm\">"_win
            .str() +
        "zpět na úvod"_win.str() + "</a></body></html>";
    c.objects["/obr/ikona.png"] = PngBytes();
    // Written without the leading slash, so the expected "/uvod.htm" also shows that the reader
    // normalizes it.
    c.defaultTopic = "uvod.htm";
    // The three contexts stand for a plain page, a page with an anchor and a page that is not
    // among the objects.
    c.contexts = {{3, "uvod.htm"}, {604, "sklady/sklad.htm#nazev"}, {77, "chybi.htm"}};
    return c;
}

TEST(HelpFile, MapsContextNumbersToTheirTopicsOrTheDefault) {
    testing::TempDir dir;
    ASSERT_TRUE(testing::WriteChm(dir.File("KV.CHM"), Fixture()));
    HelpFile file;
    ASSERT_TRUE(file.Open(dir.File("KV.CHM")));
    EXPECT_EQ(file.DefaultTopic(), "/uvod.htm");
    const std::pair<std::int32_t, const char*> cases[] = {
        {3, "/uvod.htm"},    {604, "/sklady/sklad.htm#nazev"},
        {77, "/uvod.htm"},    // mapped to a page the file lacks: the default topic
        {9999, "/uvod.htm"},  // not mapped
        {0, "/uvod.htm"},
    };
    for (const auto& [context, topic] : cases)
        EXPECT_EQ(file.TopicOfContext(context), topic) << context;
    // The path lacks the leading slash, uses a backslash and differs in letter case, yet must
    // reach "/sklady/sklad.htm". With value_or a failed read gives a failed comparison, not an
    // exception.
    EXPECT_EQ(file.ReadObject("SKLADY\\Sklad.htm").value_or("").substr(0, 6), "<html>");
    EXPECT_FALSE(file.ReadObject("/nic.htm").has_value());
}

TEST(HelpFile, WithoutATopicTableTheFirstPageIsTheDefault) {
    testing::TempDir dir;
    testing::ChmContents c;
    c.objects["/a/tema.htm"] = "<p>x</p>";
    // The style sheet is there to be passed over: the fallback must pick a page, not just some
    // object.
    c.objects["/a/styl.css"] = "p {}";
    ASSERT_TRUE(testing::WriteChm(dir.File("KV.CHM"), c));
    HelpFile file;
    ASSERT_TRUE(file.Open(dir.File("KV.CHM")));
    EXPECT_EQ(file.TopicOfContext(3), "/a/tema.htm");
}

TEST(HelpFile, DamagedTablesAndFilesAreRefusedOrIgnored) {
    testing::TempDir dir;
    // The context table claims more pairs than it holds and points past the strings.
    testing::ChmContents c = Fixture();
    c.contexts.clear();
    // The table claims 65535 bytes but holds 11 after the count: one pair with context 3 and
    // offset 65520, then three bytes of a torn pair. The explicit lengths are needed because the
    // literals contain zero bytes.
    std::string ivb = std::string("\xFF\xFF\x00\x00", 4) +
                      std::string("\x03\x00\x00\x00\xF0\xFF\x00\x00", 8) +
                      std::string("\x05\x00\x00", 3);
    c.objects["/#IVB"] = ivb;
    // Ten bytes, so the offset 65520 lies far outside and yields an empty text, which the reader
    // does not add to the map.
    c.objects["/#STRINGS"] = std::string("\0uvod.htm\0", 10);
    ASSERT_TRUE(testing::WriteChm(dir.File("KV.CHM"), c));
    HelpFile file;
    ASSERT_TRUE(file.Open(dir.File("KV.CHM")));
    EXPECT_TRUE(file.ContextMap().empty());
    // The damaged map leaves the default topic usable.
    EXPECT_EQ(file.TopicOfContext(3), "/uvod.htm");

    const std::string whole = testing::MakeChm(Fixture());
    // Cuts a good file to nothing, to 40 and to 200 bytes. Opening may succeed or fail, but it
    // must not report a default topic from what is left.
    for (std::size_t cut : {std::size_t{0}, std::size_t{40}, std::size_t{200}}) {
        testing::WriteFileBytes(dir.File("CUT.CHM"), whole.substr(0, cut));
        HelpFile cutFile;
        EXPECT_FALSE(cutFile.Open(dir.File("CUT.CHM")) && !cutFile.DefaultTopic().empty()) << cut;
    }
    testing::WriteFileBytes(dir.File("TEXT.CHM"), "this is no help file at all, just text");
    HelpFile text;
    EXPECT_FALSE(text.Open(dir.File("TEXT.CHM")));
}

TEST(HelpWindow, OpensTheContextsTopicWithItsPicturesAndFollowsLinks) {
    testing::TempDir dir;
    ASSERT_TRUE(testing::WriteChm(dir.File("KV.CHM"), Fixture()));
    MessageBoxScript script;
    // Context 604 names an anchor, so this one call covers the page, its title and the fragment in
    // the address.
    ASSERT_TRUE(ShowHelpTopic(dir.File("KV.CHM"), "KV.CHM", 604));
    THelpWindow* window = THelpWindow::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(script.Boxes().empty());
    EXPECT_EQ(window->CurrentTopic(), "/sklady/sklad.htm#nazev");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sklady"));
    EXPECT_EQ(testing::ShowAndCheckLayout(window, "help_window"), std::vector<std::string>{});
    EXPECT_TRUE(
        window->Browser()->toPlainText().contains(QString::fromUtf8("Název skladu a středisko")));
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QString::fromUtf8("zpět na úvod")));
    // The address is resolved against the shown page "/sklady/sklad.htm" and so reads
    // "/obr/ikona.png" from the help file.
    const QVariant picture = window->Browser()->loadResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("../obr/ikona.png")));
    EXPECT_EQ(picture.value<QImage>().size(), QSize(6, 4));

    // The link back to the first page, then Esc closes the window.
    emit window->Browser()->anchorClicked(QUrl(QStringLiteral("../uvod.htm")));
    // The emitted signal runs FollowLink directly, so the new page is already there and no waiting
    // is needed.
    EXPECT_EQ(window->CurrentTopic(), "/uvod.htm");
    EXPECT_TRUE(
        window->Browser()->toPlainText().contains(QString::fromUtf8("Vítejte v nápovědě.")));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // An unknown context opens the default topic.
    ASSERT_TRUE(ShowHelpTopic(dir.File("KV.CHM"), "KV.CHM", 12345));
    // The pointer from before is still good, because Esc hid the window without deleting it.
    EXPECT_EQ(window->CurrentTopic(), "/uvod.htm");
    window->close();
}

TEST(HelpWindow, TheHelpButtonOfAModalDialogOpensItsTopicAboveTheDialog) {
    testing::TempDir dir;
    ASSERT_TRUE(testing::WriteChm(dir.File("KV.CHM"), Fixture()));
    // The help button of a dialog ends up in this global hook. It refers to the local dir, so it
    // has to be cleared before the test ends.
    HelpCalls.showHelp = [&dir](int context) {
        ShowHelpTopic(dir.File("KV.CHM"), "KV.CHM", context);
    };
    TDialogSet dialog(nullptr, 0);
    dialog.SetHelpContext(604);
    bool helpShown = false;
    bool dialogStayed = false;
    // Registered before exec, which blocks until the handler closes the dialog. The findings are
    // kept in flags and checked once exec has returned.
    testing::OnNextModal([&](QWidget* modal) {
        QTest::mouseClick(static_cast<TDialogSet*>(modal)->HelpButton, Qt::LeftButton);
        THelpWindow* help = THelpWindow::Existing();
        // The help window must be application modal here, or the running dialog would keep input
        // from it.
        helpShown = help && help->isVisible() && help->windowModality() == Qt::ApplicationModal &&
                    help->CurrentTopic() == "/sklady/sklad.htm#nazev";
        if (help) QTest::keyClick(help, Qt::Key_Escape);
        // Read after Esc went to the help window and before the dialog is rejected, so it shows
        // that Esc closed the help alone.
        dialogStayed = modal->isVisible();
        // Ends the exec call below; without it the test would not finish.
        static_cast<QDialog*>(modal)->reject();
    });
    dialog.exec();
    HelpCalls.showHelp = nullptr;
    EXPECT_TRUE(helpShown);
    EXPECT_TRUE(dialogStayed);
    EXPECT_FALSE(THelpWindow::Existing()->isVisible());
}

TEST(HelpWindow, AMissingOrUnreadableHelpFileIsReportedInCzech) {
    testing::TempDir dir;
    MessageBoxScript script;
    // The shown name differs from the real path, so the text compared below proves that the
    // message for a missing file gives the host path.
    EXPECT_FALSE(ShowHelpTopic(dir.File("KV.CHM"), "C:\\KAVLEN\\KV.CHM", 3));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(
        script.Boxes()[0].text,
        "Nápověda není nainstalována. Soubor nápovědy patří sem: "_win.str() + dir.File("KV.CHM"));
    EXPECT_EQ(script.Boxes()[0].type, kWarningBox);

    // The file now exists, so the check for a missing one passes and the failure comes from
    // opening it.
    testing::WriteFileBytes(dir.File("KV.CHM"), "garbage");
    EXPECT_FALSE(ShowHelpTopic(dir.File("KV.CHM"), "KV.CHM", 3));
    // The script keeps the earlier box, so the new one is the second.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text, "Soubor nápovědy KV.CHM nelze přečíst."_win.str());
}

TEST(HelpWindow, PagesAreDecodedByTheCharacterSetTheyName) {
    const std::string czech = "Příliš žluťoučký kůň";
    // The tag before the text is 22 ASCII characters long, and mid(22) leaves just the Czech
    // words.
    EXPECT_EQ(DecodeHelpPage("<meta charset=\"utf-8\">" + czech).mid(22),
              QString::fromUtf8(czech.c_str()));
    // No character set is named, so the windows-1250 bytes must be decoded by the default; mid(3)
    // skips "<p>".
    EXPECT_EQ(DecodeHelpPage("<p>" + "Příliš žluťoučký kůň"_win.str()).mid(3),
              QString::fromUtf8(czech.c_str()));
    // The letter x is the same in this set and in the fallback, so the check holds whether or not
    // Qt has a decoder for the name.
    EXPECT_EQ(
        DecodeHelpPage(std::string("<meta content=\"text/html; charset=ISO-8859-2\">x")).right(1),
        QStringLiteral("x"));
}

}  // namespace
}  // namespace kavlen
