/*
 * Keeps four sales promotions, each a date range with a list of items, and lets the user edit them
 * in one window. The promotion number and dates live in the price-list records: LoadPromotion
 * gathers them into Lists, the window edits Lists, and SaveAllPromotions writes them back on
 * closing. Removals and new prices do not wait for that but are written at once. PriceListFile has
 * one current record, so ReadItem must come right before a write. AkceTabChanging checks and takes
 * over the dates, and must succeed before another tab is shown or the window closes.
 */
#include "windows/partners/prices/promotions.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list.h"
#include "platform/system/regional_settings.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

constexpr int kCodeRole = Qt::UserRole;
constexpr int kAverageRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;  // CP1250, 30 characters
constexpr const char* kZeroDate = "00.00.0000";

QString Cp1250ToQString(std::string_view text) {
    return ScreenToQString(Win1250ToScreen(text));
}
QString Stored(std::string_view text) {
    return ScreenToQString(FileToScreen(text));
}

// Exactly 30 characters, padded first and then cut, because PromotionLineCode expects the item
// code to start at index 30.
std::string NameOfCard(const StockCardRecord& card) {
    return ConvertCP(PadRight(30, card.name.View()).substr(0, 30), 0, 2);
}

// The name must already be 30 characters wide; with the code padded to 15 the line has 45
// characters.
std::string PromotionLine(const std::string& name1250, const std::string& code) {
    return name1250 + PadRight(15, code);
}

// Moves the file's current record to this item, even when a list is merely being painted, so a
// caller must not rely on a record it read earlier. Index 3 is price D, counting A as 0; with no
// open price list the result is 0.
double PriceD(const std::string& code) {
    if (!PriceListFile) return 0;
    PriceListFile->ReadItem(code);
    return PriceListFile->Record.prices[3].ToDouble();
}

// The length is tested first, which keeps the two index accesses in range. A text such as
// "1.2.2030" has 8 characters and fails.
bool DateTextValid(const std::string& text) {
    return text.size() == 10 && text[2] == '.' && text[5] == '.' &&
           IsValidDateText(text, kDateLong);
}

// A stock item: its name, and right-aligned the card's average price and
// the price list's price D.
class StockItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString name = plain.text;
        // The style draws the row without text, for the background and selection; the three texts
        // are drawn over it below.
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter);
        painter->save();
        painter->setPen(plain.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = option.rect;
        const QString average =
            QString::fromStdString(RegionalFixedText(index.data(kAverageRole).toDouble(), 2));
        const QString priceD = QString::fromStdString(
            RegionalFixedText(PriceD(index.data(kCodeRole).toByteArray().toStdString()), 2));
        const QFontMetrics fm(option.font);
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        // Both numbers end at fixed distances from the right edge: in a row 480 wide the average
        // price ends at 380 and price D at 456.
        painter->drawText(QRect(r.left() + r.width() - fm.horizontalAdvance(average) - 100, r.top(),
                                fm.horizontalAdvance(average), r.height()),
                          Qt::AlignVCenter | Qt::AlignRight, average);
        painter->drawText(QRect(r.left() + r.width() - fm.horizontalAdvance(priceD) - 24, r.top(),
                                fm.horizontalAdvance(priceD), r.height()),
                          Qt::AlignVCenter | Qt::AlignRight, priceD);
        painter->restore();
    }
};

}  // namespace

// ---------------------------------------------------------------- data

std::string PromotionLineCode(const std::string& line) {
    // Trailing padding is stripped, so the result compares equal to a trimmed code. A line of 30
    // characters or fewer has no code part and gives an empty string.
    return line.size() > 30 ? StripChar('R', ' ', line.substr(30, 15)) : std::string();
}

// Walks the price list in index order. With no open list the promotion is empty, and a failed read
// ends the walk with the items found so far.
TAkcePol LoadPromotion(int n) {
    TAkcePol list;
    if (!PriceListFile) return list;
    TPriceList& prices = *PriceListFile;
    const int warehouse = CurrentWarehouseNumber();
    for (std::int32_t i = 0; i < prices.TotalRecords(); ++i) {
        PriceListRecord r{};
        prices.ReadInd(i, &r);
        if (!prices.OK()) break;
        // A record with the right number but a zero start or end date does not count as a member.
        if (r.promotion != n || r.promotionStart == 0 || r.promotionEnd == 0) continue;
        // The first member sets the dates for the whole promotion. Members with other dates are
        // still taken in, and the next save gives them the common ones.
        if (list.Lines.empty()) {
            list.Start = r.promotionStart;
            list.End = r.promotionEnd;
        }
        const std::string code = ItemKeyText(r.key.View());
        StockCardRecord card{};
        ReadStockCardOfPeriod(warehouse, code, WorkingPeriod.MonthText, WorkingPeriod.YearText2,
                              card);
        list.Lines.push_back(PromotionLine(NameOfCard(card), code));
    }
    return list;
}

// Every other promotion is compared, the third and fourth too: the price list
// keeps one promotion number an item, so an item in two lists would lose one.
bool NotInOtherPromotion(const PromotionLists& lists, int current, const std::string& line) {
    const std::string code = PromotionLineCode(line);
    for (int n = 0; n < static_cast<int>(lists.size()); ++n) {
        if (n == current) continue;
        for (const std::string& other : lists[static_cast<std::size_t>(n)].Lines)
            if (PromotionLineCode(other) == code) return false;
    }
    return true;
}

// Writes only the items still in a list. An item taken out is not visited here, so RemoveLine and
// ClearAll must already have reset its number.
void SaveAllPromotions(const PromotionLists& lists) {
    if (!PriceListFile) return;
    for (std::size_t n = 0; n < lists.size(); ++n) {
        for (const std::string& line : lists[n].Lines) {
            // WritePromotion acts on the record ReadItem made current. List index 0 is stored as
            // promotion 1, since 0 stands for no promotion.
            PriceListFile->ReadItem(PromotionLineCode(line));
            PriceListFile->WritePromotion(static_cast<std::uint8_t>(n + 1), false, lists[n].Start,
                                          lists[n].End);
        }
    }
}

// ---------------------------------------------------------------- the window

TAkceForm::TAkceForm(QWidget* owner) : OpenerDialog(owner) {
    setObjectName(QStringLiteral("TAkceForm"));
    setWindowTitle(Stored("Položky do akce"_kam));
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    // At most 1000 wide, centred and at least 400 high: on an available area of 1920 by 1040 the
    // window starts at 460 and is 1008 high. The controls below are placed from this size, so it
    // has to be set first.
    const int width = std::min(1000, screen.width());
    setGeometry(screen.left() + (screen.width() - width) / 2, 0, width,
                std::max(400, screen.height() - 32));

    auto* left = new QLabel(Stored("Seznam položek na skladu:"_kam), this);
    left->setGeometry(8, 8, 300, 16);
    auto* titles = new QLabel(Stored("skl. cena     prodejní cena"_kam), this);
    titles->setGeometry(300, 8, 180, 16);
    SkladList = new QListWidget(this);
    SkladList->setObjectName(QStringLiteral("SkladList"));
    SkladList->setGeometry(8, 28, width / 2 - 16, height() - 40);
    SkladList->setItemDelegate(new StockItemDelegate(SkladList));

    const int x = width / 2;
    AkceTab = new QTabBar(this);
    for (int n = 1; n <= 4; ++n) AkceTab->addTab(QStringLiteral("Akce %1").arg(n));
    AkceTab->setGeometry(x, 8, width / 2 - 8, 26);
    auto* od = new QLabel(Stored("Prodejní akce trvá od:"_kam), this);
    od->setGeometry(x, 44, 150, 16);
    DatumOd = new QLineEdit(this);
    DatumOd->setObjectName(QStringLiteral("DatumOd"));
    DatumOd->setGeometry(x + 155, 40, 90, 22);
    auto* doLabel = new QLabel(Stored("do:"_kam), this);
    doLabel->setGeometry(x + 255, 44, 30, 16);
    DatumDo = new QLineEdit(this);
    DatumDo->setObjectName(QStringLiteral("DatumDo"));
    DatumDo->setGeometry(x + 285, 40, 90, 22);
    AkceList = new QListWidget(this);
    AkceList->setObjectName(QStringLiteral("AkceList"));
    AkceList->setGeometry(x, 70, width / 2 - 8, height() - 200);
    const int by = height() - 120;
    VyberPresun = new QPushButton(Stored("Vyber a přesuň"_kam), this);
    VyberPresun->setGeometry(x, by, 130, 26);
    ZrusPolozku = new QPushButton(Stored("Zruš položku"_kam), this);
    ZrusPolozku->setGeometry(x + 140, by, 110, 26);
    ZrusVse = new QPushButton(Stored("Zruš vše"_kam), this);
    ZrusVse->setGeometry(x + 260, by, 90, 26);
    Konec = new QPushButton(Stored("Konec"_kam), this);
    Konec->setGeometry(x + 360, by, 90, 26);
    int hy = by + 32;
    for (const std::string& text :
         {std::string("Lze také použít:"_kam), std::string("- myší dvojklik"_kam),
          std::string("- tlačítko ENTER"_kam)}) {
        auto* hint = new QLabel(Stored(text), this);
        hint->setGeometry(x, hy, 250, 16);
        hint->setEnabled(false);
        hints_.push_back(hint);
        hy += 18;
    }
    listHint_ = new QLabel(
        Stored("Po kliknutí na položku se vybere odpovídající položka v levém seznamu."_kam), this);
    listHint_->setGeometry(x, hy, width / 2 - 8, 16);
    listHint_->setEnabled(false);
    VyberPresun->setEnabled(false);

    connect(VyberPresun, &QPushButton::clicked, this, [this] { PresunBtnClick(); });
    connect(SkladList, &QListWidget::itemDoubleClicked, this, [this] { PresunBtnClick(); });
    connect(ZrusPolozku, &QPushButton::clicked, this, [this] { RemoveLine(); });
    connect(ZrusVse, &QPushButton::clicked, this, [this] { ClearAll(); });
    connect(Konec, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // Selects the matching stock row on the left. Row -1 means no current row, and the upper bound
    // guards against a row without a line in Lists.
    connect(AkceList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 &&
            row < static_cast<int>(Lists[static_cast<std::size_t>(CurrentTab)].Lines.size()))
            SelectStockItem(PromotionLineCode(
                Lists[static_cast<std::size_t>(CurrentTab)].Lines[static_cast<std::size_t>(row)]));
    });
    for (QWidget* w : {static_cast<QWidget*>(SkladList), static_cast<QWidget*>(AkceList),
                       static_cast<QWidget*>(DatumOd), static_cast<QWidget*>(DatumDo)})
        w->installEventFilter(this);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenPriceList(CurrentWarehouse);
    for (int n = 1; n <= 4; ++n) Lists[static_cast<std::size_t>(n - 1)] = LoadPromotion(n);
    FillStockItems();
    QApplication::restoreOverrideCursor();
    if (SkladList->count() > 0) SkladList->setCurrentRow(0);
    // Comes after the stock list is filled, because selecting the first promotion item looks up
    // its stock row.
    AkceTabChange(0);
    // A tab leaves only when its dates are right: the bar is driven by hand.
    AkceTab->installEventFilter(this);
}

TAkceForm::~TAkceForm() {
    ClosePriceList();
}

void TAkceForm::FillStockItems() {
    WalkWorkingStockCards(CurrentWarehouse, "", [this](const StockCardRecord& card) {
        auto* item =
            new QListWidgetItem(Cp1250ToQString(StripChar('R', ' ', NameOfCard(card))), SkladList);
        item->setData(kCodeRole, QByteArray::fromStdString(ItemKeyText(card.item.View())));
        item->setData(kAverageRole, card.averagePrice.ToDouble());
        // The full 30-character name is kept beside the trimmed visible one, because PromotionLine
        // needs the padded width.
        item->setData(kNameRole, QByteArray::fromStdString(NameOfCard(card)));
        return true;
    });
}

// Compares with trailing blanks removed, as PromotionLineCode returns its codes. When no row
// matches, the selection stays as it was.
void TAkceForm::SelectStockItem(const std::string& code) {
    for (int i = 0; i < SkladList->count(); ++i) {
        if (StripChar('R', ' ', SkladList->item(i)->data(kCodeRole).toByteArray().toStdString()) ==
            code) {
            SkladList->setCurrentRow(i);
            return;
        }
    }
}

// Shows a promotion without checking the one being left. The date fields are overwritten, so
// AkceTabChanging must have taken their values over before.
void TAkceForm::AkceTabChange(int index) {
    // Set before the list is touched, because the row handler looks into Lists at CurrentTab.
    CurrentTab = index;
    if (AkceTab->currentIndex() != index) {
        const QSignalBlocker block(AkceTab);
        AkceTab->setCurrentIndex(index);
    }
    const TAkcePol& list = Lists[static_cast<std::size_t>(index)];
    AkceList->clear();
    for (const std::string& line : list.Lines)
        AkceList->addItem(Cp1250ToQString(StripChar('R', ' ', line.substr(0, 30))));
    DatumOd->setText(list.Start == 0
                         ? QString::fromLatin1(kZeroDate)
                         : QString::fromStdString(DateNumToText(list.Start, kDateLong)));
    DatumDo->setText(list.End == 0 ? QString::fromLatin1(kZeroDate)
                                   : QString::fromStdString(DateNumToText(list.End, kDateLong)));
    if (AkceList->count() > 0) AkceList->setCurrentRow(0);
}

// Takes the typed dates into the current promotion, or reports an error and leaves it unchanged.
// The end may equal the start but not precede it, and date 0 is accepted only while the promotion
// has no items.
bool TAkceForm::AkceTabChanging() {
    const std::string from = DatumOd->text().toStdString(), to = DatumDo->text().toStdString();
    TAkcePol& list = Lists[static_cast<std::size_t>(CurrentTab)];
    bool ok = DateTextValid(from) && DateTextValid(to);
    if (ok) {
        const DateNum start = DateTextToNum(from, kDateLong), end = DateTextToNum(to, kDateLong);
        ok = end >= start && !(!list.Lines.empty() && (start == 0 || end == 0));
        if (ok) {
            list.Start = start;
            list.End = end;
        }
    }
    if (!ok) {
        ShowErrorBox("Je chybně zadán některý z datumů"_kam);
        // This focus reason is not one that eventFilter answers with the calendar, so the error
        // does not open it.
        DatumOd->setFocus(Qt::OtherFocusReason);
    }
    return ok;
}

// Adds the selected stock item to the current promotion after asking for its price. An item
// already in it is passed over silently, one held by another promotion gives an error, and a
// cancelled or unreadable price changes nothing.
void TAkceForm::PresunBtnClick() {
    QListWidgetItem* item = SkladList->currentItem();
    if (!item) return;
    const std::string code = item->data(kCodeRole).toByteArray().toStdString();
    const std::string line = PromotionLine(item->data(kNameRole).toByteArray().toStdString(), code);
    TAkcePol& list = Lists[static_cast<std::size_t>(CurrentTab)];
    for (const std::string& held : list.Lines)
        if (PromotionLineCode(held) == PromotionLineCode(line)) return;
    if (!NotInOtherPromotion(Lists, CurrentTab, line)) {
        ShowErrorBox("Položka existuje v druhé akci !!!"_kam);
        return;
    }
    PriceListFile->ReadItem(code);
    std::string answer = RegionalFixedText(PriceListFile->Record.prices[3].ToDouble(), 2);
    if (InputTextBox("Prodejní cena pro akci"_kam, "Prodejní cena:"_kam, answer, 20, 20) !=
        kResultOk)
        return;
    double price = 0;
    if (!RegionalNumberFromText(answer, price)) {
        ShowErrorBox("Zadaná hodnota má špatný formát."_kam);
        return;
    }
    // Read again because the stock list may have been repainted while the input box was open, and
    // PriceD then moves the current record to another item.
    PriceListFile->ReadItem(code);
    std::array<double, 5> prices{};
    for (int i = 0; i < 5; ++i)
        prices[static_cast<std::size_t>(i)] = PriceListFile->Record.prices[i].ToDouble();
    prices[3] = price;
    PriceListFile->WritePrices(prices);
    SkladList->viewport()->update();
    list.Lines.push_back(line);
    AkceList->addItem(Cp1250ToQString(StripChar('R', ' ', line.substr(0, 30))));
    AkceList->setCurrentRow(AkceList->count() - 1);
}

void TAkceForm::RemoveLine() {
    TAkcePol& list = Lists[static_cast<std::size_t>(CurrentTab)];
    const int row = AkceList->currentRow();
    if (row < 0 || row >= static_cast<int>(list.Lines.size())) return;
    // The record is reset at once, as SaveAllPromotions does not reach an item that has left
    // Lists.
    PriceListFile->ReadItem(PromotionLineCode(list.Lines[static_cast<std::size_t>(row)]));
    PriceListFile->WritePromotion(0, true);
    list.Lines.erase(list.Lines.begin() + row);
    delete AkceList->takeItem(row);
    // The selection stays on the same row number or moves up: removing row 2 of three leaves two
    // rows, and min(2, 1) selects row 1.
    if (AkceList->count() > 0) AkceList->setCurrentRow(std::min(row, AkceList->count() - 1));
    AkceList->setFocus();
}

void TAkceForm::ClearAll() {
    if (!AskYesNo("Opravdu si přejete celou akci vymazat?"_kam)) return;
    TAkcePol& list = Lists[static_cast<std::size_t>(CurrentTab)];
    for (const std::string& line : list.Lines) {
        PriceListFile->ReadItem(PromotionLineCode(line));
        PriceListFile->WritePromotion(0, false, 0, 0);
    }
    list = TAkcePol{};
    // Refreshes the date fields too; otherwise the old dates would be taken back into the emptied
    // promotion by the next AkceTabChanging.
    AkceTabChange(CurrentTab);
}

// QDialog's accept and reject both end in done, so cancelling the window saves as well. Wrong
// dates keep it open. Checking the current tab is enough here, as a tab left earlier was checked
// then.
void TAkceForm::done(int result) {
    if (!AkceTabChanging()) return;
    SaveAllPromotions(Lists);
    QDialog::done(result);
}

bool TAkceForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AkceTab && event->type() == QEvent::MouseButtonPress) {
        // The press is consumed whatever the outcome, so the bar does not switch by itself on a
        // click. tabAt gives -1 beside the tabs, and wrong dates keep the current tab.
        const int index = AkceTab->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index >= 0 && index != CurrentTab && AkceTabChanging()) AkceTabChange(index);
        return true;
    }
    if (watched == SkladList) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool in = event->type() == QEvent::FocusIn;
            // When the focus goes to the button itself it stays enabled; otherwise pressing it
            // would disable it before the click counts.
            VyberPresun->setEnabled(in || VyberPresun->hasFocus());
            for (QLabel* hint : hints_) hint->setEnabled(in);
        } else if (event->type() == QEvent::KeyPress &&
                   (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                    static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
            PresunBtnClick();
            return true;
        }
    }
    if (watched == AkceList &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        listHint_->setEnabled(event->type() == QEvent::FocusIn);
    // The user entering a date field gets the calendar.
    if ((watched == DatumOd || watched == DatumDo) && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
            reason == Qt::BacktabFocusReason) {
            auto* field = static_cast<QLineEdit*>(watched);
            std::string text = field->text().toStdString();
            const QPoint at = field->mapToGlobal(QPoint(0, 3 * field->height()));
            if (ShowCalendar(at.x(), at.y(), text, 10))
                field->setText(QString::fromStdString(text));
            // Queued, so the focus moves only after this focus event has been dealt with. Leaving
            // the date field lets the next click on it open the calendar again.
            QMetaObject::invokeMethod(
                AkceList, [this] { AkceList->setFocus(); }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns false and leaves dateText alone unless a date is confirmed.
bool ShowCalendar(int left, int top, std::string& dateText, int maxLength) {
    OpenerDialog dialog;
    dialog.setObjectName(QStringLiteral("TKalendarForm"));
    dialog.setWindowTitle(Stored("Kalendář"_kam));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    // A zero or invalid date opens the calendar on today.
    const DateNum shown = DateTextToNum(dateText, kDateLong);
    const DateParts parts =
        DecodeDateNum(shown != 0 && DateTextValid(dateText) ? shown : TodayNum());
    calendar->setSelectedDate(QDate(parts.year, parts.month, parts.day));
    layout->addWidget(calendar);
    auto* ok = new QPushButton(Stored("V pořádku"_kam), &dialog);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // A double click or Enter on a day confirms it just as the button does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    dialog.move(left, top);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QDate d = calendar->selectedDate();
    dateText = DateNumToText(EncodeDateNum(static_cast<std::uint16_t>(d.day()),
                                           static_cast<std::uint16_t>(d.month()),
                                           static_cast<std::uint16_t>(d.year())),
                             kDateLong)
                   .substr(0, static_cast<std::size_t>(maxLength));
    return true;
}

void RunPromotionItems() {
    // The form has to be deleted after use, since its destructor closes the price list.
    auto* form = new TAkceForm(MainWindowWidget);
    form->exec();
    delete form;
}

}  // namespace kavlen
