/*
 * Carries the cash-desk settings between a tabbed dialog, the running program and an INI file. The
 * form's constructor reads the stored settings and fills the controls, and Values gathers the
 * controls into a plain structure. OK passes that structure to SaveCashDeskParameters, which
 * updates CashDeskConfig and PaymentCards(), writes the INI keys and stores the palette in the
 * hardware header. Cancel skips the save. Strings in the structure are in the file code page and
 * are converted only where they meet a control.
 */
#include "windows/sales/cash_desk/cash_desk_parameters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/cash_desk_ini.h"
#include "core/program/working_period.h"
#include "print/channel/hardware_file.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// For captions written as Windows-1250 literals. Stored data goes through FileToScreen instead,
// because it is in another code page.
QString Text(std::string_view cp1250) {
    return ScreenToQString(Win1250ToScreen(cp1250));
}

std::string RightTrim(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A switch in the state that is stored as an empty value leaves no key behind. The result is that
// of whichever call ran, delete or write.
bool Put(std::string_view section, std::string_view key, const std::string& value) {
    const std::string file = CashDeskIniFileName();
    return value.empty() ? DeleteIniKey(file, section, key)
                         : WriteIniString(file, section, key, value);
}

}  // namespace

bool SaveCashDeskParameters(const CashDeskParameterValues& values) {
    CashDeskParameterValues v = values;
    // Digits alone survive, so "1a2" becomes "12". The cut to nine digits then keeps the number at
    // 999999999 or below, which fits an int; a longer one could make std::stoi throw.
    std::erase_if(v.lineFeeds, [](char ch) { return ch < '0' || ch > '9'; });
    v.lineFeeds = v.lineFeeds.substr(0, 9);
    CashDeskSettings& c = CashDeskConfig;
    c.nextReceipt = v.nextReceipt;
    c.cashState = v.cashState;
    c.scanner = v.scanner;
    c.quantityEntry = v.quantityEntry;
    c.negativeBalanceWarning = v.negativeBalanceWarning;
    c.reprice = v.reprice;
    c.f4Price = v.f4Price;
    // The trimmed and shortened text is also what goes into the INI below, so the program and the
    // file hold the same code.
    c.itemChoiceText = RightTrim(v.itemChoiceText).substr(0, 15);
    // std::stoi throws on an empty string, hence the test. The INI gets the digits as typed: "007"
    // is written as it stands while the setting becomes 7.
    c.lineFeeds = v.lineFeeds.empty() ? 0 : std::stoi(v.lineFeeds);
    c.euroPrint = v.euroPrint;
    c.crowns = v.crowns;
    // Only the two lowest bits are replaced and the others stay. The password bit needs the name
    // bit: an old value of 7 with the name alone gives (7 & ~3) | 1 = 5.
    c.cashierLoginBits = (c.cashierLoginBits & ~3) | (v.cashierName ? 1 : 0) |
                         (v.cashierName && v.cashierPassword ? 2 : 0);

    // The chain stops at the first failure and leaves the later keys as they were, though
    // CashDeskConfig already has all the new values. Not every switch is stored the same way
    // round: HlasitMinus, Precenit and KORUNY are written when off, and CenaProF4 is written in
    // both states.
    bool ok = Put("Global", "Paragon", v.nextReceipt ? "Dalsi" : "") &&
              Put("Global", "StavPenez", v.cashState ? "ANO" : "") &&
              Put("Global", "Snimac", v.scanner ? "Mustek" : "") &&
              Put("Paragon", "Mnozstvi", v.quantityEntry ? "Poriz" : "") &&
              Put("Paragon", "HlasitMinus", v.negativeBalanceWarning ? "" : "NE") &&
              Put("Paragon", "Precenit", v.reprice ? "" : "NE") &&
              Put("Paragon", "CenaProF4", v.f4Price ? "ANO" : "NE") &&
              Put("Global", "SklPolVyber", c.itemChoiceText) &&
              Put("Paragon", "Odrad", v.lineFeeds) &&
              Put("PARAGON", "TiskEuro", v.euroPrint ? "ANO" : "") &&
              Put("Paragon", "KORUNY", v.crowns ? "" : "NORMAL") &&
              Put("Global", "Pokladnik",
                  !v.cashierName      ? ""
                  : v.cashierPassword ? "Jmeno,Heslo"
                                      : "Jmeno");
    // The cards anew: the old keys go, then each complete row.
    for (const auto& [key, value] : ReadIniEntries(CashDeskIniFileName(), "PKarty"))
        ok = DeleteIniKey(CashDeskIniFileName(), "PKarty", key) && ok;
    // The list in memory is emptied along with the section, so that both are rebuilt from the same
    // rows.
    PaymentCards().FreeAll();
    for (const auto& [number, name] : v.cards) {
        std::string n = RightTrim(number), text = RightTrim(name);
        while (!n.empty() && n.front() == ' ') n.erase(n.begin());
        // A number made only of zeros is dropped like an empty one: "000" goes, "007" stays with
        // its zeros. This also removes the blank rows the dialog leaves at the end of its table.
        if (n.empty() || n.find_first_not_of('0') == std::string::npos || text.empty()) continue;
        // Number and name are joined by one blank, and the form's constructor splits the entry
        // again at its first blank.
        PaymentCards().InsertOrFree(new std::string(n + " " + text));
        // The write stands before "&& ok" so that it is still tried after an earlier failure,
        // while the failure stays in the result.
        ok = WriteIniString(CashDeskIniFileName(), "PKarty", n, text) && ok;
    }
    std::array<std::uint8_t, 8> extra{};
    // The block is read first because just its first byte is the palette; the other seven go back
    // as they came.
    GetHardwareExtra(extra);
    extra[0] = static_cast<std::uint8_t>(v.palette);
    SetHardwareExtra(extra);
    SaveHardwareHeader();
    return ok;
}

TParamPoklForm::TParamPoklForm() {
    setWindowTitle(QStringLiteral("Parametry pro program KASANTOR"));
    // Both reads come before any control is built, so the dialog starts from the stored settings.
    ReadCashDeskIni();
    ReadCashDeskParameters();
    const CashDeskSettings& c = CashDeskConfig;
    Pages = new QTabWidget(this);

    auto* first = new QWidget;
    auto* grid = new QGridLayout(first);
    // The target is a reference to the member pointer, so one call creates the box, stores it and
    // places it.
    auto box = [&](QCheckBox*& target, std::string_view text, bool checked, int row, int column) {
        target = new QCheckBox(Text(text), first);
        target->setChecked(checked);
        grid->addWidget(target, row, column);
    };
    box(CheckBox1, "tlačítko \"Další paragon\""_win, c.nextReceipt, 0, 0);
    box(CheckBox2, "tlačítko \"Stav peněz\""_win, c.cashState, 1, 0);
    box(CheckBox3, "převodový můstek"_win, c.scanner, 2, 0);
    // CheckBox5 stands above CheckBox4 in the grid. Values goes by the member names, so the two
    // must not be swapped to match the rows.
    box(CheckBox5, "množství nutno pořídit"_win, c.quantityEntry, 3, 0);
    box(CheckBox4, "ohlásit záporný zůstetk"_win, c.negativeBalanceWarning, 4, 0);
    box(CheckBox6, "opravit cenu"_win, c.reprice, 5, 0);
    box(CenaProF4Box, "cenu vybrat ze seznamu"_win, c.f4Price, 6, 0);
    box(CheckBox7, "tiskni cenu v EURo"_win, c.euroPrint, 7, 0);
    box(CheckBox8, "celková cena double"_win, c.crowns, 8, 0);
    grid->addWidget(new QLabel(Text("kód pro výběr peněz z pokladny:"_win), first), 0, 1);
    InpStr1 = new QLineEdit(ScreenToQString(FileToScreen(c.itemChoiceText)), first);
    InpStr1->setMaxLength(15);
    grid->addWidget(InpStr1, 1, 1);
    grid->addWidget(new QLabel(Text("Odrádkovat na konci:"_win), first), 2, 1);
    OdradEdi = new QLineEdit(QString::number(c.lineFeeds), first);
    // The pattern also accepts an empty field, which removes the key on saving.
    OdradEdi->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), OdradEdi));
    grid->addWidget(OdradEdi, 3, 1);
    CheckBoxes1 = new QGroupBox(Text("Pokladník:"_win), first);
    auto* cashierRow = new QHBoxLayout(CheckBoxes1);
    CheckBox9 = new QCheckBox(Text("jméno"_win), CheckBoxes1);
    CheckBox10 = new QCheckBox(QStringLiteral("heslo"), CheckBoxes1);
    CheckBox9->setChecked(c.cashierLoginBits & 1);
    // A password bit without the name bit is shown as off, the same rule the save follows.
    CheckBox10->setChecked((c.cashierLoginBits & 1) && (c.cashierLoginBits & 2));
    CheckBox10->setEnabled(CheckBox9->isChecked());
    cashierRow->addWidget(CheckBox9);
    cashierRow->addWidget(CheckBox10);
    // While disabled, the boxes still hold their state and Values still reads them, so saving at
    // another security level keeps the log-in setting.
    CheckBoxes1->setEnabled(SecurityLevel == 0);
    // Connected after the first setChecked, which is why the password box is enabled or disabled
    // by hand above. Switching the name off also clears the password, so a disabled box is not
    // left checked.
    connect(CheckBox9, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) CheckBox10->setChecked(false);
        CheckBox10->setEnabled(on);
    });
    grid->addWidget(CheckBoxes1, 4, 1, 2, 1);
    auto* palette = new QGroupBox(Text("Barevná paleta:"_win), first);
    auto* paletteColumn = new QVBoxLayout(palette);
    std::array<std::uint8_t, 8> extra{};
    GetHardwareExtra(extra);
    const char* paletteNames[3] = {"Color", "Black + White", "Monochrome"};
    for (int i = 0; i < 3; ++i) {
        PaletaBtn[i] = new QRadioButton(QString::fromLatin1(paletteNames[i]), palette);
        // A stored value above 2 has no button of its own and selects the first: 5 shows as Color.
        // Exactly one button is therefore checked.
        PaletaBtn[i]->setChecked(extra[0] == i || (i == 0 && extra[0] > 2));
        paletteColumn->addWidget(PaletaBtn[i]);
    }
    grid->addWidget(palette, 6, 1, 3, 1);
    Pages->addTab(first, Text("Pořízení a tisk"_win));
    Pages->addTab(new QWidget, QStringLiteral("Displej"));

    TabKarty = new QTableWidget(0, 2);
    TabKarty->setHorizontalHeaderLabels({Text("číslo"_win), Text("název karty"_win)});
    TabKarty->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < PaymentCards().Count(); ++i) {
        const std::string& card = PaymentCards().StrAt(i);
        // "12 Karta A" gives "12" and "Karta A". Without a blank the whole text is the number and
        // the name stays empty, and such a row is dropped on the next save.
        std::size_t blank = card.find(' ');
        TabKarty->insertRow(i);
        TabKarty->setItem(
            i, 0, new QTableWidgetItem(ScreenToQString(FileToScreen(card.substr(0, blank)))));
        TabKarty->setItem(
            i, 1,
            new QTableWidgetItem(ScreenToQString(FileToScreen(
                blank == std::string::npos ? std::string() : card.substr(blank + 1)))));
    }
    TabKarty->insertRow(TabKarty->rowCount());  // room for a new card
    auto* cardsPage = new QWidget;
    auto* cardsColumn = new QVBoxLayout(cardsPage);
    cardsColumn->addWidget(TabKarty);
    auto* addRow = new QPushButton(Text("Přidat řádek"_win), cardsPage);
    connect(addRow, &QPushButton::clicked, this,
            [this] { TabKarty->insertRow(TabKarty->rowCount()); });
    cardsColumn->addWidget(addRow);
    Pages->addTab(cardsPage, Text("Platební karty"_win));
    Pages->setCurrentIndex(0);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(Text("Zrušit"_win), this);
    connect(OKButton, &QPushButton::clicked, this, [this] { Accept(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Pages);
    column->addLayout(buttons);
}

// Reads the controls without changing them or any setting. Incomplete card rows are passed on as
// they are, since SaveCashDeskParameters sorts them out.
CashDeskParameterValues TParamPoklForm::Values() const {
    CashDeskParameterValues v;
    v.nextReceipt = CheckBox1->isChecked();
    v.cashState = CheckBox2->isChecked();
    v.scanner = CheckBox3->isChecked();
    v.negativeBalanceWarning = CheckBox4->isChecked();
    v.quantityEntry = CheckBox5->isChecked();
    v.reprice = CheckBox6->isChecked();
    v.f4Price = CenaProF4Box->isChecked();
    v.euroPrint = CheckBox7->isChecked();
    v.crowns = CheckBox8->isChecked();
    v.itemChoiceText = ScreenToFile(QStringToScreen(InpStr1->text()));
    v.lineFeeds = QStringToScreen(OdradEdi->text());
    v.cashierName = CheckBox9->isChecked();
    v.cashierPassword = CheckBox10->isChecked();
    for (int i = 0; i < 3; ++i)
        if (PaletaBtn[i]->isChecked()) v.palette = i;
    for (int row = 0; row < TabKarty->rowCount(); ++row) {
        auto cell = [&](int column) {
            // Rows added by insertRow have no items until something is typed, so a null item
            // counts as empty text.
            QTableWidgetItem* item = TabKarty->item(row, column);
            return item ? ScreenToFile(QStringToScreen(item->text().trimmed())) : std::string();
        };
        v.cards.emplace_back(cell(0), cell(1));
    }
    return v;
}

// A failed write is reported, but the dialog closes all the same.
void TParamPoklForm::Accept() {
    if (!SaveCashDeskParameters(Values())) ShowIOError(CashDeskIniFileName(), 5);
    accept();
}

void CashDeskParametersCommand() {
    TParamPoklForm form;
    form.exec();
}

}  // namespace kavlen
