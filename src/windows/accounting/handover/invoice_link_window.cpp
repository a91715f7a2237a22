/*
 * Runs the link test over the current invoice list and offers repairs for the faults it finds.
 * RunInvoiceLinkTest fills a LinkTestRun, copies its faults into a modal TChybyFakDlg and, once
 * that is closed, picks a bulk repair by its result code. The pop-up repairs work while the window
 * is open, and each one that succeeds takes its fault out, so a bulk repair gets just the faults
 * still left. Faults and the rows of ListBox run in parallel and must be changed together.
 * TestLinksBeforeSend uses a separate test and a plain text list.
 */
#include "windows/accounting/handover/invoice_link_window.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/handover/invoice_link_repairs.h"
#include "accounting/handover/invoice_links.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "sales/invoices/invoice_list.h"
#include "ui/screen/screen_text.h"
#include "ui/text_list_window.h"

namespace kavlen {

namespace {

QString Screen(std::string_view screenText) {
    return ScreenToQString(screenText);
}

QLabel* CourierLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(QFont(QStringLiteral("Courier New")));
    return label;
}

}  // namespace

// For 3 invoices and 121.0 with '#' the line is "    3 faktur #" followed by the sum in 19 places;
// the fixed widths keep the two lines of the window aligned in their Courier font.
std::string FaultSumLine(int count, char mark, double sum) {
    return IntToStrWidth(count, 5) + " faktur " + std::string(1, mark) + RealToStr(sum, 19, 2);
}

// Keeps a reference to the list, which must outlive the window, and takes over its own vector of
// faults, which the repairs then shorten.
TChybyFakDlg::TChybyFakDlg(TSeznamFAK& list, std::vector<FaultEntry> faults, QWidget* parent)
    : QDialog(parent), Faults(std::move(faults)), list_(list) {
    setObjectName(QStringLiteral("ChybyFakDlg"));
    setWindowTitle(Screen("Chybné vazby Faktura-Doklad-KOF-účetní věty"_win));
    resize(649, 447);
    auto* layout = new QVBoxLayout(this);
    StaticText1 = CourierLabel(this, "StaticText1");
    StaticText1->setText(QStringLiteral("   faktura    doklad  chyba"));
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFont(QFont(QStringLiteral("Courier New")));
    // With this policy Qt emits customContextMenuRequested instead of opening a menu of its own;
    // the connection to ListBoxMouseDown below depends on it.
    ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows are added in the order of Faults, so a row number is also the index of its fault.
    for (const FaultEntry& f : Faults) ListBox->addItem(Screen(FileToScreen(FaultLineText(f))));
    if (ListBox->count() > 0) ListBox->setCurrentRow(0);
    connect(ListBox, &QWidget::customContextMenuRequested, this, &TChybyFakDlg::ListBoxMouseDown);

    Button1 = new QPushButton(Screen("&Odblokovat"_win), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(Screen("&Učt. tržby"_win), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    OdUctovat = new QPushButton(Screen("O&dúčtovat"_win), this);
    OdUctovat->setObjectName(QStringLiteral("OdUctovat"));
    // The buttons repair nothing themselves. They close the window with a result code, and
    // RunInvoiceLinkTest starts the matching repair, so the codes here and in its switch must
    // agree.
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(7); });
    connect(OdUctovat, &QPushButton::clicked, this, [this] { done(6); });
    LabelSt1 = CourierLabel(this, "LabelSt1");
    LabelSt2 = CourierLabel(this, "LabelSt2");
    Pocty = new QLabel(this);
    Pocty->setObjectName(QStringLiteral("Pocty"));
    Pocty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Douctuj = PopupMenu1->addAction(Screen("Doúčtuj tržby"_win));
    DoplnPOK = PopupMenu1->addAction(Screen("Vytvoř pokladní doklad"_win));
    VymazPOK = PopupMenu1->addAction(Screen("Vymaž pokladní doklad"_win));
    VymazUcto = PopupMenu1->addAction(Screen("Vymaž účtování"_win));
    // One handler serves all four items. It does not look at which item was chosen, since the kind
    // of the fault decides the repair; ListBoxMouseDown therefore enables just the item that fits
    // that kind.
    connect(PopupMenu1, &QMenu::triggered, this, &TChybyFakDlg::MenuItemClick);

    layout->addWidget(StaticText1);
    layout->addWidget(ListBox, 1);
    auto* sums = new QHBoxLayout;
    auto* labels = new QVBoxLayout;
    labels->addWidget(LabelSt1);
    labels->addWidget(LabelSt2);
    sums->addLayout(labels);
    sums->addWidget(Pocty, 1);
    layout->addLayout(sums);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(OdUctovat);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// Works on the current row; the position serves only to place the menu and is relative to the
// list's viewport.
void TChybyFakDlg::ListBoxMouseDown(const QPoint& position) {
    const int row = ListBox->currentRow();
    if (row < 0 || row >= static_cast<int>(Faults.size())) return;
    const int kind = Faults[static_cast<std::size_t>(row)].kind;
    // A range test over the cash fault kinds, so it relies on their values being consecutive;
    // other kinds open no menu.
    if (kind < kFaultNoCashDocument || kind > kFaultCashInXwAndYb) return;
    DoplnPOK->setEnabled(kind == kFaultNoCashDocument);
    VymazPOK->setEnabled(kind == kFaultOtherCashAmount);
    Douctuj->setEnabled(kind == kFaultCashNotPosted);
    // At most one item ends up enabled. For kFaultCashInXwAndYb no item matches, and the menu
    // opens with all four disabled.
    VymazUcto->setEnabled(kind == kFaultCashOtherRevenueXw);
    PopupMenu1->popup(ListBox->viewport()->mapToGlobal(position));
}

void TChybyFakDlg::MenuItemClick(QAction* item) {
    const int row = ListBox->currentRow();
    if (!item || !item->isEnabled() || row < 0 || row >= static_cast<int>(Faults.size())) return;
    // False means the fault was not repaired, for example because the question was declined; it
    // then stays in the list for another try.
    if (!RepairCashFault(list_, Faults[static_cast<std::size_t>(row)])) return;
    Faults.erase(Faults.begin() + row);
    // takeItem only detaches the item and leaves it to the caller, hence the delete. Removing the
    // same index from both sides keeps the later rows in step with their faults.
    delete ListBox->takeItem(row);
}

void RunInvoiceLinkTest(bool showAlways) {
    if (!InvoiceList) return;
    TSeznamFAK& list = *InvoiceList;
    LinkTestRun run;
    // OpenAccounting comes before the test, which compares the invoices with the tables opened
    // here.
    run.OpenAccounting();
    TestInvoiceLinks(list, run);

    int marked = 0;
    for (const InvoiceListEntry& e : list.Entries)
        if (e.flags & kInvPosted) ++marked;
    const std::string pocty = IntToStrPlain(marked) + " faktur z " + IntToStrPlain(list.Count()) +
                              " je označeno jako zaúčtované"_win.str();

    std::vector<FaultEntry> faults = run.faults.Entries();
    TChybyFakDlg window(list, faults, QApplication::activeWindow());
    // The counts and sums come from the run and are set once; pop-up repairs do not change them
    // while the window is open.
    window.Pocty->setText(Screen(pocty));
    window.LabelSt1->setText(Screen(FaultSumLine(run.markedMissing, '#', run.markedMissingSum)));
    window.LabelSt2->setText(Screen(FaultSumLine(run.unmarkedInKof, '@', run.unmarkedInKofSum)));
    // Unposting is offered only if the run could open KOF.
    if (!run.kofOpen) window.OdUctovat->hide();
    if (faults.empty() && !showAlways) return;
    const int result = window.exec();
    switch (result) {
        case 1:
            // window.Faults is passed, not the local copy: it no longer holds the faults repaired
            // through the pop-up.
            ReconcileMarks(list, window.Faults);
            break;
        case 6:
            UnpostFaultInvoices(list, window.Faults);
            break;
        case 7:
            PostMissingRevenue(list, window.Faults);
            break;
        // Escape and closing the window give 2 through reject(), which changes nothing further;
        // the pop-up repairs made before that remain.
        default:
            break;
    }
}

bool TestLinksBeforeSend() {
    const std::vector<std::string> faults = LinkFaultsBeforeSend();
    if (faults.empty()) return true;
    ShowTextList(faults, "70;Chybne faktury");
    return false;
}

}  // namespace kavlen
