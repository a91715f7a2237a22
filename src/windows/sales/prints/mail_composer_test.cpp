/*
 * Checks the links that SendMailTo builds, without starting a mail program. The fixture swaps the
 * opener in MailComposerCalls for one that collects links in opened_. The tests then compare a
 * link literally or let Python take it apart, so the encoding is judged by an independent parser.
 */
#include "windows/sales/prints/mail_composer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

// The link as Python's urllib.parse reads it: address, then the query's
// fields as a sorted JSON object of lists.
std::string ParsedByPython(const std::string& link) {
    // QProcess hands the link over as one argument with no shell between, so its "&" and "?" reach
    // Python unchanged.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json, urllib.parse as u\n"
                                 "r = u.urlsplit(sys.argv[1])\n"
                                 "print(r.scheme, u.unquote(r.path))\n"
                                 "print(json.dumps(u.parse_qs(r.query, keep_blank_values=True), "
                                 "sort_keys=True, ensure_ascii=False))"),
                  QString::fromStdString(link)});
    EXPECT_TRUE(python.waitForFinished(20000));
    return python.readAllStandardOutput().toStdString();
}

// The replacement opener captures this, so TearDown must put the saved one back before the fixture
// is destroyed.
class MailComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = MailComposerCalls.openMailLink;
        MailComposerCalls.openMailLink = [this](const std::string& link) {
            opened_.push_back(link);
        };
    }
    void TearDown() override { MailComposerCalls.openMailLink = saved_; }
    std::function<void(const std::string&)> saved_;
    std::vector<std::string> opened_;
};

TEST_F(MailComposerTest, ASubjectWithBlanksAmpersandAndQuestionMarkStaysOneSubject) {
    ASSERT_TRUE(SendMailTo(nullptr, "odberatel@example.cz", "Faktura 12 & spol?"_win, ""));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], "mailto:odberatel@example.cz?Subject=Faktura%2012%20%26%20spol%3F&Body=");
    EXPECT_EQ(
        ParsedByPython(opened_[0]),
        "mailto odberatel@example.cz\n{\"Body\": [\"\"], \"Subject\": [\"Faktura 12 & spol?\"]}\n");
}

// Left unencoded, "&cc=" would begin a new field and "#" would end the query; the parse must show
// just Body and Subject.
TEST_F(MailComposerTest, ASubjectCannotAddHeadersAndCzechLettersGoAsUtf8) {
    SendMailTo(nullptr, "a@b.cz", "Účet&cc=x@y.cz&bcc=z@y.cz#"_win,
               "Dobrý den,\r\nfaktura v příloze."_win);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(ParsedByPython(opened_[0]),
              "mailto a@b.cz\n{\"Body\": [\"Dobrý den,\\r\\nfaktura v příloze.\"], "
              "\"Subject\": [\"Účet&cc=x@y.cz&bcc=z@y.cz#\"]}\n");
}

TEST_F(MailComposerTest, ALinkOverTheLimitIsRefusedNotCut) {
    MessageBoxScript script;
    // 3333 ampersands encode to 9999 characters, and the 29 around them make 10028, over the limit
    // of 10000. Unencoded, the same body would fit.
    const std::string body(kMaxMailLinkLength / 3, '&');  // three characters each once encoded
    EXPECT_FALSE(SendMailTo(nullptr, "a@b.cz", "x", body));
    EXPECT_TRUE(opened_.empty());
    ASSERT_EQ(script.Boxes().size(), 1u);
    // The letter "a" stays one character, so this link has 129 and goes through.
    const std::string fits(100, 'a');
    EXPECT_TRUE(SendMailTo(nullptr, "a@b.cz", "x", fits));
    EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
}  // namespace kavlen
