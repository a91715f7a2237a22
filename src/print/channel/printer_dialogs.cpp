/*
 * Builds the dialogs that set up printing: text printers on the LPT ports, page formats of Windows
 * printers, the capabilities of the current printer, and the printer assigned to a document kind.
 * The port dialog works on process-wide state: showing a tab installs that stored set-up and its
 * Czech settings as the current ones, and storing a tab passes them back through the set-up buffer
 * into the file. The format and assignment dialogs change an object held by the calling function,
 * which writes it to its file once the dialog has ended. Names and labels are kept in the screen
 * code page and converted where they meet Qt.
 */
#include "print/channel/printer_dialogs.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QStyle>
#include <QTabBar>
#include <algorithm>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "print/channel/czech_printer.h"
#include "print/channel/document_printers.h"
#include "print/channel/hardware_file.h"
#include "print/channel/print_channel.h"
#include "print/channel/printer_formats.h"
#include "print/channel/windows_printer.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/help_key.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"

namespace kavlen {

namespace {

QLabel* MakeLabel(QWidget* parent, std::string_view screenText, int x, int y, int width = 200) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

// A numeric field in the column at x 150. Its label starts at 10 and is 135 wide, so it ends 5
// pixels before the field.
TInpStr* MakeWordField(QWidget* parent, std::string_view screenLabel, int y) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(ioWord);
    field->SetSizeInChars(2);
    field->move(150, y);
    field->SetMyLabel(MakeLabel(parent, screenLabel, 10, y, 135));
    return field;
}

QPushButton* MakeButton(QWidget* parent, const char* name, std::string_view screenCaption, int x,
                        int y) {
    auto* button = new QPushButton(ScreenToQString(screenCaption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, 120, 25);
    return button;
}

// The clamp comes before the cast because the cast alone would wrap: 70000 gives 65535 here, not
// 4464, and -5 gives 0.
std::uint16_t WordOf(TInpStr* field) {
    return static_cast<std::uint16_t>(std::clamp(TextToInt(field->ScreenText()), 0, 65535));
}

// Converts back to the screen code page, the form in which printer names are stored and compared.
std::string ShownText(const QComboBox* combo) {
    return QStringToScreen(combo->currentText());
}

// A printer combo at least as wide as its longest name (printer names of the
// system can be long), never less than designed.
void WidenToItems(QComboBox* combo) {
    int widest = 0;
    const QFontMetrics metrics(combo->font());
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // The scroll bar's width stands in for the drop-down arrow, and 16 more pixels leave room for
    // the frame. A name 300 wide with an arrow of 20 asks for 336; a combo without items keeps its
    // width.
    const int arrow = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    combo->resize(std::max(combo->width(), widest + arrow + 16), combo->height());
}

}  // namespace

// ---------------------------------------------------------------- page format of a port

TFormStra::TFormStra(QWidget* owner) : TDialogSet(owner, sizeof(PageFormatRecord)) {
    setWindowTitle(ScreenToQString("Formát tiskové stránky"_win));
    SetHelpContext(10105);
    // The fields follow the order in which ShowTab fills page_: width, length, indent.
    Sirka = MakeWordField(this, "Šířka stránky:"_win, 12);
    Delka = MakeWordField(this, "Délka stránky:"_win, 42);
    Odsazeni = MakeWordField(this, "Odsazení zleva:"_win, 72);
    FitWindowToChildren(this);
}

// ---------------------------------------------------------------- Czech mode

TCestinaLPT::TCestinaLPT(QWidget* owner) : TDialogSet(owner, sizeof(CzechModeRecord)) {
    setWindowTitle(ScreenToQString("Instalace češtiny v tiskárně"_win));
    SetHelpContext(10103);
    Kodovani = new TRadioButtons(this);
    Kodovani->setTitle(ScreenToQString("Čeština v tiskárně:"_win));
    Kodovani->setGeometry(10, 10, 200, 10);
    // EditCzech takes the record's mode over without translating it, so the order of these items
    // has to agree with the mode values. The same holds for the download variants below.
    Kodovani->SetItemList("&bez češtiny;&Kameničtí;&Latin 2;interní &download;KOI-&8"_kam);
    Download = new TRadioButtons(this);
    Download->setTitle(ScreenToQString("Download:"));
    Download->setGeometry(220, 10, 150, 10);
    Download->SetItemList("EPSON &FX;EPSON &LQ"_kam);
    FitWindowToChildren(this);
}

// ---------------------------------------------------------------- port printers

TPortyPRNEdit::TPortyPRNEdit(QWidget* owner) : QDialog(owner ? owner : MainWindowWidget) {
    setWindowTitle(ScreenToQString("Nastavení portů LPT pro tiskárny"_win));
    resize(560, 560);
    // A bare tab bar without pages: the three ports share one set of fields, which ShowTab refills
    // and StoreTab saves.
    PortyPRN = new QTabBar(this);
    PortyPRN->setObjectName(QStringLiteral("PortyPRN"));
    for (const char* port : {"LPT1:", "LPT2:", "LPT3:"})
        PortyPRN->addTab(QString::fromLatin1(port));
    PortyPRN->setGeometry(10, 8, 300, 26);

    // Ties a member pointer to its object name, label and length limit, so that one loop can
    // create all the text fields.
    struct EditFieldDef {
        QLineEdit** edit;
        const char* name;
        std::string_view label;
        int maxLength;
    };
    // The fields hold hexadecimal, two digits for a byte, so the limits are twice the capacity of
    // the strings: 120 digits for the 60 bytes of Init and 80 for the 40 bytes of the others.
    const EditFieldDef fieldDefs[] = {
        {&Init, "Init", "Počáteční inicializace tiskárny:"_win, 120},
        {&Draft, "Draft", "Draft:", 80},
        {&Pica, "Pica", "Pica (10 cpi):", 80},
        {&Elite, "Elite", "Elite (12 cpi):", 80},
        {&Cond, "Cond", "Condensed On:", 80},
        {&NoCond, "NoCond", "Condensed Off:", 80},
        {&Double, "Double", "Double-width On:", 80},
        {&NoDouble, "NoDouble", "Double-width Off:", 80},
        {&Bold, "Bold", "Bold On:", 80},
        {&NoBold, "NoBold", "Bolf Off:", 80},
        {&User1, "User1", "User Init 1:", 80},
        {&User2, "User2", "User Init 2:", 80},
        {&User3, "User3", "User Init 3:", 80},
    };
    int y = 44;
    for (const EditFieldDef& def : fieldDefs) {
        MakeLabel(this, def.label, 10, y, 200);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(def.name));
        edit->setMaxLength(def.maxLength);
        edit->setGeometry(215, y, 330, 22);
        *def.edit = edit;
        y += 26;
    }
    // The order must be that of ForEachControlString, because ShowTab and StoreTab walk this list
    // and the record's strings side by side; two entries swapped here would store commands under
    // the wrong name. The list is filled after the loop, when the member pointers are set.
    edits_ = {Init,     Draft, Pica,   Elite, Cond,  NoCond, Double,
              NoDouble, Bold,  NoBold, User1, User2, User3};
    MaxSize132 = new QCheckBox(ScreenToQString("max. šířka tisku 132 zn."_win), this);
    MaxSize132->setObjectName(QStringLiteral("MaxSize132"));
    MaxSize132->setGeometry(10, y, 250, 22);
    y += 30;
    // Created empty, like LCestina below; RefreshLabels fills both when the first tab is shown.
    LFormat = MakeLabel(this, {}, 10, y, 300);
    LFormat->setObjectName(QStringLiteral("LFormat"));
    Format = MakeButton(this, "Format", "&Formát stránky"_win, 330, y);
    y += 30;
    LCestina = MakeLabel(this, {}, 10, y, 300);
    LCestina->setObjectName(QStringLiteral("LCestina"));
    Cestina = MakeButton(this, "Cestina", "Č&eština"_win, 330, y);
    y += 34;
    MakeLabel(this, "Seznam aktivních tiskáren:"_win, 10, y, 200);
    QCheckBox** boxes[] = {&LPT1Box, &LPT2Box, &LPT3Box};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(PortyPRN->tabText(i), this);
        box->setObjectName(QStringLiteral("LPT%1Box").arg(i + 1));
        box->setGeometry(215 + 80 * i, y, 75, 22);
        // Bit i belongs to port i + 1: a value of 5 ticks LPT1 and LPT3.
        box->setChecked((ActivePorts >> i) & 1);
        *boxes[i] = box;
    }
    y += 34;
    OKButton = MakeButton(this, "OKButton", "&V pořádku"_win, 290, y);
    HelpButton = MakeButton(this, "HelpButton", "&Pomoc"_win, 420, y);
    // The height now follows from the rows: 13 fields of 26 from y 44 end at 382, and the rows
    // after them bring y to 510, so the window becomes 550 high.
    resize(560, y + 40);
    FitWindowToChildren(this);

    // Goes through done, where the settings are saved.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(HelpButton, &QPushButton::clicked, this, [] {
        if (HelpCalls.showHelp) HelpCalls.showHelp(10108);
    });
    connect(Format, &QPushButton::clicked, this, &TPortyPRNEdit::EditFormat);
    connect(Cestina, &QPushButton::clicked, this, &TPortyPRNEdit::EditCzech);
    // Connected after the tabs were added, since adding the first tab already changes the current
    // index and would store fields that do not exist yet. StoreTab comes first because tab_ and
    // the fields still belong to the tab being left; ShowTab then replaces both.
    connect(PortyPRN, &QTabBar::currentChanged, this, [this](int tab) {
        StoreTab();
        ShowTab(tab);
    });
    ShowTab(0);
}

// Loading a set-up for display also makes it the process's current set-up, Czech settings
// included, so the tab shown last stays in force after the dialog.
void TPortyPRNEdit::ShowTab(int tab) {
    tab_ = tab;
    LoadPrinterSetup(tab + 1);
    PrinterSetupRecord r;
    GetPrinterSetup(r);
    QLineEdit* const* edit = edits_.data();
    // Control strings hold unprintable bytes, so they are shown as hexadecimal: ESC @ appears as
    // 1B40. The pointer moves one field on for each string.
    ForEachControlString(r, [&edit](const auto& bytes) {
        (*edit++)->setText(ScreenToQString(StrToHex(bytes.View())));
    });
    page_ = {r.pageWidth, r.pageLength, r.leftIndent};
    MaxSize132->setChecked(r.MaxSize132);
    // Has to follow the loading, because the Czech label reads CzechSettings.
    RefreshLabels();
}

// Collects the fields into a record and saves it under the tab in tab_, not the one the tab bar
// shows; during a tab change the two differ.
void TPortyPRNEdit::StoreTab() {
    PrinterSetupRecord r;
    QLineEdit* const* edit = edits_.data();
    // Typed hexadecimal in either case: "1b" is the byte 1B.
    ForEachControlString(r, [&edit](auto& bytes) {
        bytes = HexToStr(UpperStr(QStringToScreen((*edit++)->text())));
    });
    r.pageWidth = page_.width;
    r.pageLength = page_.length;
    r.leftIndent = page_.indent;
    r.MaxSize132 = MaxSize132->isChecked();
    // Each step takes up the result of the one before: the record becomes the current set-up, the
    // current set-up and CzechSettings go into the buffer, and the buffer is written as stored
    // set-up tab_ + 1. Saving without the first two would write the old values again.
    SetPrinterSetup(r);
    StorePrinterSetup();
    SavePrinterSetup(tab_ + 1);
}

// The download variant has a meaning in download mode alone, so it is left out of the label in the
// others. The format label reads, for the built-in values, "Formát: 80 / 64, odsazení 0".
void TPortyPRNEdit::RefreshLabels() {
    std::string czech = "Čeština: "_win.str() + CzechModeName(CzechSettings.mode);
    if (CzechSettings.mode == kCzechDownload)
        czech += " " + DownloadVariantName(CzechSettings.variant);
    LCestina->setText(ScreenToQString(czech));
    LFormat->setText(ScreenToQString("Formát: "_win.str() + IntToStrPlain(page_.width) + " / " +
                                     IntToStrPlain(page_.length) + "," + " odsazení "_win.str() +
                                     IntToStrPlain(page_.indent)));
}

void TPortyPRNEdit::EditCzech() {
    auto* dialog = new TCestinaLPT(this);
    // The dialog edits a copy, so cancelling it leaves CzechSettings as it was.
    CzechModeRecord record{CzechSettings.mode, CzechSettings.variant};
    if (ExecuteDialog(dialog, record) == kModalOk) {
        CzechSettings.mode = record.mode;
        CzechSettings.variant = record.variant;
    }
    RefreshLabels();
    // Runs after a cancel as well, so control strings typed until then are saved at this point.
    StoreTab();
}

void TPortyPRNEdit::EditFormat() {
    auto* dialog = new TFormStra(this);
    PageFormatRecord page = page_;
    // Unlike EditCzech, a cancel ends here: page_ keeps its values and nothing is stored.
    if (ExecuteDialog(dialog, page) != kModalOk) return;
    page_ = page;
    RefreshLabels();
    StoreTab();
}

void TPortyPRNEdit::keyPressEvent(QKeyEvent* event) {
    // F1 is offered to the help button first; the remaining keys go on to QDialog, so that Enter
    // and Escape keep working.
    if (!PressHelpOnF1(event, HelpButton)) QDialog::keyPressEvent(event);
}

// In Qt accepting, rejecting and closing a dialog all end in done, so Escape saves the settings
// just as the OK button does. closed_ keeps a second call from saving again.
void TPortyPRNEdit::done(int result) {
    if (!closed_) {
        closed_ = true;
        // Puts the boxes back into the bits they were read from: LPT1 and LPT3 ticked give 1 | 4 =
        // 5.
        ActivePorts = static_cast<std::uint16_t>((LPT1Box->isChecked() ? 1 : 0) |
                                                 (LPT2Box->isChecked() ? 2 : 0) |
                                                 (LPT3Box->isChecked() ? 4 : 0));
        SaveHardwarePortFlags();
        // The visible tab is the one still unsaved; the others were stored when they were left.
        StoreTab();
    }
    QDialog::done(result);
}

void EditPortPrinters() {
    auto* dialog = new TPortyPRNEdit(MainWindowWidget);
    ExecuteDialog(dialog);
}

// ---------------------------------------------------------------- page format of Windows printers

TParamPRNDlg::TParamPRNDlg(QWidget* owner, TDefinice& formats)
    : TDialogSet(owner, 0), formats_(formats) {
    setWindowTitle(ScreenToQString("Formát tiskové stránky"_win));
    Tiskarny = new TInpCombo(this);
    Tiskarny->setGeometry(150, 12, 220, 22);
    Tiskarny->SetMyLabel(MakeLabel(this, "Tiskárna:"_win, 10, 12, 135));
    Sirka = MakeWordField(this, "Šířka stránky:"_win, 42);
    Odsazeni = MakeWordField(this, "Odsazení z leva:"_win, 72);

    std::vector<std::string> names;
    for (const std::string& printer : WindowsPrinterNames())
        names.push_back(PrinterNameOnly(printer));
    const std::string current = PrinterNameOnly(CurrentWindowsPrinterName());
    // The current printer changes places with the first one, so it can be preselected as item 0:
    // A, B, C with C current becomes C, B, A. If it is not in the list, the order stays.
    if (auto it = std::find(names.begin(), names.end(), current); it != names.end())
        std::iter_swap(names.begin(), it);
    for (const std::string& name : names) Tiskarny->addItem(ScreenToQString(name));
    // Without printers the index is -1 and the selected name is empty.
    Tiskarny->setCurrentIndex(names.empty() ? -1 : 0);
    WidenToItems(Tiskarny);
    FitWindowToChildren(this);
    // The first format is shown by hand, since the combo is connected on the next line, after it
    // has been filled.
    ShowFormat();
    connect(Tiskarny, &QComboBox::currentIndexChanged, this, [this] { ShowFormat(); });
    // editingFinished comes with Enter or when the field loses the focus, so half-typed numbers
    // are not stored.
    connect(Sirka, &QLineEdit::editingFinished, this, [this] { StoreFormat(); });
    connect(Odsazeni, &QLineEdit::editingFinished, this, [this] { StoreFormat(); });
}

std::string TParamPRNDlg::SelectedName() const {
    return ShownText(Tiskarny);
}

// Width 80 and indent 0 are the values shown if GetFormat leaves the variables untouched.
void TParamPRNDlg::ShowFormat() {
    std::uint16_t width = 80, indent = 0;
    formats_.GetFormat(SelectedName(), width, indent);
    Sirka->ShowText(IntToStrPlain(width));
    Odsazeni->ShowText(IntToStrPlain(indent));
}

// Both numbers go in together, so a change of one field also stores the value shown in the other.
// The file is not written here.
void TParamPRNDlg::StoreFormat() {
    formats_.SetFormat(SelectedName(), WordOf(Sirka), WordOf(Odsazeni));
}

void EditPrinterFormats() {
    // The object lives here and the dialog holds a reference to it, so it has to outlast the
    // dialog.
    auto formats = TDefinice::CreateFromFile();
    auto* dialog = new TParamPRNDlg(MainWindowWidget, *formats);
    ExecuteDialog(dialog);
    formats->SaveFile();  // confirmed or not
}

// ---------------------------------------------------------------- printer capabilities

TPrinterParam::TPrinterParam(QWidget* owner) : QDialog(owner ? owner : MainWindowWidget) {
    setWindowTitle(ScreenToQString("Parametry tisku - "_win.str() +
                                   PrinterNameOnly(CurrentWindowsPrinterName())));
    QPrinter& printer = CurrentQPrinter();
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    // The whole sheet, whereas width and height below give the area the printer can print on; the
    // window shows both.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const int pageW = printer.width();
    const int pageH = printer.height();
    auto text = [](std::initializer_list<std::string> parts) {
        std::string all;
        for (const std::string& part : parts) all += part;
        return all;
    };
    auto n = [](std::int32_t value) { return IntToStrPlain(value); };
    // Six lines to the inch: 600 dpi gives 100 dots a line, so a page 6600 dots high holds 66
    // lines. The lower limit of 1 prevents a division by zero at a resolution under 6.
    const int lineHeight = std::max(1, dpiY / 6);
    struct Row {
        QLabel** value;
        const char* name;
        std::string_view label;
        std::string shown;
    };
    // The values are worked out while the table is built; the loop below only makes labels of them
    // and stores each label in its member.
    Row rows[] = {
        {&DPI, "DPI", "DPI vodorovně/svisle:"_win, text({n(dpiX), " x", n(dpiY)})},
        {&List, "List", "Rozměry listu  (š x v):"_win,
         text({n(PixelsToMm(paper.width(), dpiX)), " x ", n(PixelsToMm(paper.height(), dpiY)),
               " mm"})},
        {&Strana, "Strana", "Plocha pro tisk (š x v ):"_win,
         text({n(PixelsToMm(pageW, dpiX)), " x ", n(PixelsToMm(pageH, dpiY)), " mm", "  (",
               n(pageW), " x ", n(pageH), ")"})},
        {&Radky, "Radky", "Počet řádků:"_win, text({n(pageH / lineHeight), ", 1/6", "\""})},
        {&PicaCount, "Pica", "Počet znaků: Pica"_win, n(CharsPerLineForStyle(kStylePica))},
        {&EliteCount, "Elite", "Počet znaků: Elite"_win, n(CharsPerLineForStyle(kStyleElite))},
        {&CondensCount, "Condens", "Počet znaků: Condens"_win,
         n(CharsPerLineForStyle(kStyleCondensed))},
    };
    int y = 12;
    for (Row& row : rows) {
        MakeLabel(this, row.label, 10, y, 190);
        *row.value = MakeLabel(this, row.shown, 205, y, 260);
        (*row.value)->setObjectName(QString::fromLatin1(row.name));
        y += 26;
    }
    auto* ok = MakeButton(this, "OKButton", "&V pořádku"_win, 180, y + 8);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, y + 48);
    FitWindowToChildren(this);
}

void ShowPrinterParams() {
    // Lives on the stack and runs by exec, since it changes nothing and has no result to pass on.
    TPrinterParam window(MainWindowWidget);
    window.exec();
}

// ---------------------------------------------------------------- document printers

TDokumPRNEdit::TDokumPRNEdit(QWidget* owner, TDoklady& assignments)
    : TDialogSet(owner, 0), assignments_(assignments) {
    setWindowTitle(ScreenToQString("Přiřazení tiskáren k dokumentům"_win));
    SetHelpContext(519);
    resize(460, 230);
    Dokument = new TInpCombo(this);
    Dokument->setGeometry(160, 12, 280, 22);
    Dokument->SetMyLabel(MakeLabel(this, "Dokument:", 10, 12, 145));
    Tiskarna = new TInpCombo(this);
    Tiskarna->setGeometry(160, 42, 280, 22);
    Tiskarna->SetMyLabel(MakeLabel(this, "Tiskárna:"_win, 10, 42, 145));
    InpVyber = new TOneCheckBox(this);
    InpVyber->setText(ScreenToQString("vybrat tiskárnu až před tiskem"_win));
    InpVyber->setGeometry(160, 72, 280, 22);
    InpDoklady = new TOneCheckBox(this);
    InpDoklady->setGeometry(160, 98, 22, 22);
    LabelDoklady = MakeLabel(this, "nestránkovat doklady"_win, 185, 98, 250);
    eMail = new TInpCombo(this);
    eMail->setGeometry(160, 130, 280, 22);
    eMail->SetMyLabel(MakeLabel(this, "Tiskárna pro eMail:"_win, 10, 130, 145));

    // Kinds are numbered from 1 and combo items from 0, so KindName adds 1 to the index. Another
    // item order would assign printers to the wrong kinds.
    for (int kind = 1; kind <= 8; ++kind)
        Dokument->addItem(ScreenToQString(DocumentKindName(kind)));
    std::vector<std::string> printers;
    for (const std::string& printer : WindowsPrinterNames())
        printers.push_back(PrinterNameOnly(printer));
    // The e-mail combo is filled before the ports are added, so it offers Windows printers alone.
    for (const std::string& printer : printers) eMail->addItem(ScreenToQString(printer));
    if (ParallelPortsOffered)
        for (int port = 0; port < 3; ++port)
            if ((ActivePorts >> port) & 1) printers.push_back("LPT" + std::to_string(port + 1));
    default_ = PrinterNameOnly(DefaultWindowsPrinterName());
    // The default printer changes places with the first entry of the list, if it is there.
    if (auto it = std::find(printers.begin(), printers.end(), default_); it != printers.end())
        std::iter_swap(printers.begin(), it);
    for (const std::string& printer : printers) Tiskarna->addItem(ScreenToQString(printer));
    for (TInpCombo* combo : {Tiskarna, eMail}) WidenToItems(combo);
    FitWindowToChildren(this);

    showing_ = true;
    Dokument->setCurrentIndex(0);
    showing_ = false;
    ShowKind();
    auto* email = assignments_.ItemNamed<TDokladyItem>(DocumentKindName(kDocumentKindEmail));
    // Set again because ShowKind cleared the flag when it finished.
    showing_ = true;
    SelectPrinter(eMail, email ? email->printer : default_);
    showing_ = false;

    // A change of document only shows the new kind. The one being left needs no saving here,
    // because changes to its controls were stored as they were made.
    connect(Dokument, &QComboBox::currentIndexChanged, this, [this] { ShowKind(); });
    connect(Tiskarna, &QComboBox::currentIndexChanged, this, [this] {
        UpdateDokladyBox();
        StoreKind();
    });
    connect(InpVyber, &QCheckBox::toggled, this, [this] { StoreKind(); });
    connect(InpDoklady, &QCheckBox::toggled, this, [this] { StoreKind(); });
    connect(eMail, &QComboBox::currentIndexChanged, this, [this] { StoreEmail(); });
}

std::string TDokumPRNEdit::KindName() const {
    return DocumentKindName(Dokument->currentIndex() + 1);
}

// A printer that is no longer in the list is replaced by the default one. If that is missing too,
// the index is -1 and the combo shows nothing.
void TDokumPRNEdit::SelectPrinter(TInpCombo* combo, const std::string& printer) {
    int index = combo->findText(ScreenToQString(printer), Qt::MatchExactly);
    if (index < 0) index = combo->findText(ScreenToQString(default_), Qt::MatchExactly);
    combo->setCurrentIndex(index);
}

void TDokumPRNEdit::ShowKind() {
    // Setting the controls below sends their change signals. Without the flag StoreKind would run
    // in between and save a mixture of the old and the new kind.
    showing_ = true;
    auto* item = assignments_.ItemNamed<TDokladyItem>(KindName());
    std::uint16_t mode = item ? item->mode : 0;
    SelectPrinter(Tiskarna, item ? item->printer : default_);
    // The mode is the sum that StoreKind writes: 1 for choosing the printer before printing, 2 for
    // not paging. So 2 ticks InpDoklady alone, 3 ticks both boxes, 1 ticks InpVyber alone and 0
    // neither.
    if (mode == 2 || mode == 3) {
        InpDoklady->setChecked(true);
        InpVyber->setChecked(mode - 2 != 0);
    } else {
        InpDoklady->setChecked(false);
        InpVyber->setChecked(mode != 0);
    }
    UpdateDokladyBox();
    showing_ = false;
}

void TDokumPRNEdit::UpdateDokladyBox() {
    // The box applies to one document kind and to ports; rfind from position 0 tests whether the
    // name begins with LPT.
    bool visible = Dokument->currentIndex() + 1 == kDocumentKindDoklady &&
                   ShownText(Tiskarna).rfind("LPT", 0) == 0;
    InpDoklady->setVisible(visible);
    LabelDoklady->setVisible(visible);
}

void TDokumPRNEdit::StoreKind() {
    if (showing_) return;
    const std::string name = KindName();
    auto* item = assignments_.ItemNamed<TDokladyItem>(name);
    // A kind gets its entry with the first change stored for it, and later changes update that
    // entry. The new item is handed to assignments_, and nothing here deletes it.
    if (!item) {
        item = new TDokladyItem(name, {}, 0);
        assignments_.Add(item);
    }
    item->printer = ShownText(Tiskarna);
    // Both boxes ticked give 1 + 2 = 3, which ShowKind takes apart again.
    item->mode = static_cast<std::uint16_t>((InpVyber->isChecked() ? 1 : 0) +
                                            2 * (InpDoklady->isChecked() ? 1 : 0));
}

// The e-mail printer is kept as one more entry in the same list, under its own kind name. Its mode
// is set to 0, as the two boxes do not apply to it.
void TDokumPRNEdit::StoreEmail() {
    if (showing_) return;
    const std::string name = DocumentKindName(kDocumentKindEmail);
    auto* item = assignments_.ItemNamed<TDokladyItem>(name);
    if (!item) {
        item = new TDokladyItem(name, {}, 0);
        assignments_.Add(item);
    }
    item->printer = ShownText(eMail);
    item->mode = 0;
}

bool TDokumPRNEdit::CanClose() {
    // Stores the kind on display even if nothing was changed, so the default printer shown for it
    // becomes its assignment. Kinds that were merely looked at get no entry.
    StoreKind();
    return true;
}

void EditDocumentPrinters() {
    // Has to outlast the dialog, which changes it through a reference; the file is written once
    // from the final state.
    TDoklady assignments;
    auto* dialog = new TDokumPRNEdit(MainWindowWidget, assignments);
    ExecuteDialog(dialog);
    assignments.WriteFile();  // whichever button closed the dialog
}

}  // namespace kavlen
