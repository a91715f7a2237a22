/*
 * Lets the user build a condition as a list of terms, each a field, a relation, a constant and a
 * link to the next term, and keeps it in the shared ActiveCondition. The controls are walked in a
 * ring, and the work happens when focus leaves one: the event filter calls Entered and Left, and
 * Left writes that control's choice into the term selected in the lower list. The blank row that
 * closes that list stands for a term not yet made. Leaving it with a finished condition stores the
 * condition and closes the dialog with 1; cancelling gives 2.
 */
#include "ui/condition_builder.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "base/files/program_values.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"

namespace kavlen {

TGenerPodminku* ConditionBuilder = nullptr;

namespace {

// TermLine counts characters, so these widths line up only in the fixed font of the list.
constexpr int kNameWidth = 20;
constexpr std::size_t kLineEnd = 64;
// The relations as the lines of the composed condition show them.
constexpr const char* kRelationMarks[] = {" =", " #", " <", "<=", " >", ">="};

// The TypeWriter hint makes Qt look for another fixed-pitch face when Courier New is absent; a
// proportional one would break the columns of the term lines.
QFont FixedFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    return font;
}

QLabel* MakeHeadLabel(QWidget* parent, std::string_view storedText, QRect geometry,
                      Qt::Alignment align) {
    auto* label = new QLabel(ScreenToQString(FileToScreen(storedText)), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(geometry);
    // Without this the label would not paint its Window colour, and the highlight set by
    // SetBackground would not show.
    label->setAutoFillBackground(true);
    return label;
}

QListWidget* MakeList(QWidget* parent, const char* name, QRect geometry, bool fixed) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    if (fixed) list->setFont(FixedFont());
    list->setGeometry(geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name, std::string_view storedCaption,
                        QRect geometry) {
    auto* button = new QPushButton(ScreenToQString(FileToScreen(storedCaption)), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);  // not a tab stop; a click leaves the focus where it is
    // Keeps Enter from pressing a button of the dialog; the event filter uses that key to move on.
    button->setAutoDefault(false);
    return button;
}

// Sets both roles because labels paint with Window while the lists and the edit field paint with
// Base. A null widget is accepted, since LabelOf may find no label.
void SetBackground(QWidget* widget, QPalette::ColorRole colour) {
    if (!widget) return;
    QPalette p = widget->palette();
    const QColor c = QApplication::palette().color(colour);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    widget->setPalette(p);
}

// ';'-separated pieces of a text.
std::vector<std::string> Pieces(std::string_view text) {
    // Empty pieces are kept, so positions stay meaningful: "a;;b" gives three pieces, and an empty
    // text gives one empty piece.
    std::vector<std::string> out;
    while (true) {
        std::size_t semi = text.find(';');
        out.emplace_back(text.substr(0, semi));
        if (semi == std::string_view::npos) break;
        text.remove_prefix(semi + 1);
    }
    return out;
}

}  // namespace

// Sets up the controls first and the condition after them, because InitCondition resets the shared
// ActiveCondition from the given fields and the lists are then filled from it. The mode is kept
// for the condition file that is loaded and stored later.
TGenerPodminku::TGenerPodminku(std::string_view caption, std::int16_t mode,
                               const TCondFieldNode* fields)
    : QDialog(MainWindowWidget), mode_(mode) {
    setWindowTitle(ScreenToQString(FileToScreen(caption)));
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPixelSize(11);
    setFont(face);
    resize(548, 413);

    Label1 = MakeHeadLabel(this, GetLibText(10, 1, "Údaje"_kam), {8, 8, 185, 13}, Qt::AlignHCenter);
    Label2 =
        MakeHeadLabel(this, GetLibText(10, 2, "Relace"_kam), {216, 8, 57, 13}, Qt::AlignHCenter);
    Label3 = MakeHeadLabel(this, GetLibText(10, 3, "Konstanta"_kam), {312, 8, 129, 13},
                           Qt::AlignHCenter);
    Label4 = MakeHeadLabel(this, GetLibText(10, 4, "Spojka"_kam), {472, 8, 60, 13}, Qt::AlignRight);
    Label5 = MakeHeadLabel(this, GetLibText(10, 5, "Výsledná podmínka"_kam), {8, 267, 200, 13},
                           Qt::AlignLeft);

    ONazvy = MakeList(this, "ONazvy", {8, 24, 185, 228}, true);
    OAriOp = MakeList(this, "OAriOp", {216, 24, 57, 100}, true);
    // The row number is stored as the term's relation, so the order here must match
    // kRelationMarks.
    for (const char* item : {"   =", "   #", "   <", "  <=", "   >", "  >="})
        OAriOp->addItem(QString::fromLatin1(item));
    OKonst = new QLineEdit(this);
    OKonst->setObjectName(QStringLiteral("OKonst"));
    OKonst->setFont(FixedFont());
    OKonst->setMaxLength(kCondValueTextLength);
    OKonst->setGeometry(312, 24, 129, 24);
    OLogOp = MakeList(this, "OLogOp", {488, 24, 49, 49}, false);
    linkTexts_ = Pieces(GetLibText(10, 9, "konec;a;nebo"));
    // A translated text may hold fewer pieces; TermLine indexes up to 2, so the list is brought to
    // exactly three, with empty texts for those lacking.
    linkTexts_.resize(3);
    for (const std::string& text : linkTexts_) OLogOp->addItem(ScreenToQString(FileToScreen(text)));
    SlozPodm = MakeList(this, "SlozPodm", {8, 283, 530, 121}, true);

    RusPodminku = MakeButton(this, "RusPodminku", GetLibText(10, 6, "&Výmaz podmínky"_kam),
                             {224, 232, 94, 25});
    LastPodm =
        MakeButton(this, "LastPodm", GetLibText(10, 7, "&Poslední podm."_kam), {344, 232, 94, 25});
    Zrusit = MakeButton(this, "Zrusit", GetLibText(10, 8, "&Zrušit"_kam), {464, 232, 75, 25});
    connect(RusPodminku, &QPushButton::clicked, this, &TGenerPodminku::DeleteTerm);
    connect(LastPodm, &QPushButton::clicked, this, &TGenerPodminku::LoadLast);
    connect(Zrusit, &QPushButton::clicked, this, [this] { done(2); });

    setTabOrder(ONazvy, OAriOp);
    setTabOrder(OAriOp, OKonst);
    setTabOrder(OKonst, OLogOp);
    setTabOrder(OLogOp, SlozPodm);
    // The filter sees focus and key events before the controls do; without it no choice would
    // reach a term.
    for (QWidget* control : {static_cast<QWidget*>(ONazvy), static_cast<QWidget*>(OAriOp),
                             static_cast<QWidget*>(OKonst), static_cast<QWidget*>(OLogOp),
                             static_cast<QWidget*>(SlozPodm)}) {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }

    // Must come before the field names are added: a row of ONazvy is used directly as the index
    // into the condition's fields.
    InitCondition(ActiveCondition, fields);
    for (const TCondField& field : ActiveCondition.fields)
        ONazvy->addItem(ScreenToQString(FileToScreen(field.name)));
    RebuildList();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// Creates the term list on first use, so callers can add to it without testing whether it exists.
std::vector<TCondTerm>& TGenerPodminku::Terms() {
    if (!ActiveCondition.terms) ActiveCondition.terms.emplace();
    return *ActiveCondition.terms;
}

// A condition is finished when it has at least one term and the last one carries the end link; an
// absent or empty list is not.
bool TGenerPodminku::ConditionComplete() const {
    return ActiveCondition.terms && !ActiveCondition.terms->empty() &&
           ActiveCondition.terms->back().link == kLinkEnd;
}

// Builds one line of the lower list: 20 characters of name, 8 spaces, the 2-character relation, 8
// spaces, then the value, with the link pushed to the right edge. The index must be that of an
// existing term, as at() throws otherwise.
std::string TGenerPodminku::TermLine(std::size_t i) const {
    const TCondTerm& term = ActiveCondition.terms->at(i);
    const TCondField* field = ActiveCondition.FieldOf(term);
    std::string line = field ? field->name.substr(0, kNameWidth) : std::string();
    line.resize(kNameWidth, ' ');
    line += std::string(8, ' ');
    line += kRelationMarks[std::clamp<int>(term.relation, 0, 5)];
    line += std::string(8, ' ');
    line += term.valueText;
    const std::string& link =
        linkTexts_[static_cast<std::size_t>(std::clamp<int>(term.link, 0, 2))];
    // With the value "100" the line is 41 long; a link "a" gets 22 spaces before it and ends at
    // column 64. A line already too long gets no padding, and the link follows the value directly.
    if (line.size() + link.size() < kLineEnd)
        line += std::string(kLineEnd - line.size() - link.size(), ' ');
    return line + link;
}

// Redraws the list from the terms, adds the blank row and restores the selection by row number.
// After the last of two terms is deleted, row 1 is the blank row, so the selection lands there;
// with nothing selected before, row 0 is taken.
void TGenerPodminku::RebuildList() {
    const int selected = SlozPodm->currentRow();
    SlozPodm->clear();
    const std::size_t count = ActiveCondition.terms ? ActiveCondition.terms->size() : 0;
    for (std::size_t i = 0; i < count; ++i)
        SlozPodm->addItem(ScreenToQString(FileToScreen(TermLine(i))));
    SlozPodm->addItem(QStringLiteral(" "));
    SlozPodm->setCurrentRow(std::clamp(selected, 0, SlozPodm->count() - 1));
}

// No selection counts as the blank row, so callers may index the terms with the current row once
// this is false.
bool TGenerPodminku::EmptyLineSelected() const {
    const int row = SlozPodm->currentRow();
    return row < 0 || row >= SlozPodm->count() - 1;
}

void TGenerPodminku::StartTerm(std::int16_t fieldIndex) {
    std::vector<TCondTerm>& terms = Terms();
    // A term after a finished condition would be cut off by its "konec".
    if (!terms.empty() && terms.back().link == kLinkEnd) terms.back().link = kLinkAnd;
    terms.push_back(NewCondTerm(ActiveCondition, fieldIndex));
    RebuildList();
    // Selects the new term, so that the relation, value and link left next go into it.
    SlozPodm->setCurrentRow(static_cast<int>(terms.size()) - 1);
}

// Returns the term being edited, and on the blank row first starts one with the chosen field, or
// the first field when none is chosen. Null means there are no fields. The pointer holds until the
// term list next changes.
TCondTerm* TGenerPodminku::SelectedTerm() {
    if (EmptyLineSelected()) {
        if (ActiveCondition.fields.empty()) return nullptr;
        StartTerm(static_cast<std::int16_t>(std::max(ONazvy->currentRow(), 0)));
    }
    return &Terms()[static_cast<std::size_t>(SlozPodm->currentRow())];
}

QLabel* TGenerPodminku::LabelOf(QWidget* control) const {
    if (control == ONazvy) return Label1;
    if (control == OAriOp) return Label2;
    if (control == OKonst) return Label3;
    if (control == OLogOp) return Label4;
    if (control == SlozPodm) return Label5;
    return nullptr;
}

bool TGenerPodminku::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::FocusIn: {
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window or opening a popup is not a real entry or exit, so it
            // neither commits a value nor moves the selection.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                focused_ != control) {
                Entered(control);
            }
            break;
        }
        case QEvent::FocusOut: {
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // Only a control whose entry was handled is left.
            if (focused_ == control) {
                // Cleared before Left runs, so that a control which takes the focus back is
                // treated as newly entered.
                focused_ = nullptr;
                SetBackground(control, QPalette::Base);
                SetBackground(LabelOf(control), QPalette::Window);
                // Left returns false for a refused constant; the focus then goes back until the
                // value is corrected.
                if (!Left(control)) {
                    control->setFocus(Qt::OtherFocusReason);
                }
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                if (HelpCalls.showHelp) HelpCalls.showHelp(HelpContext());
                return true;
            }
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Moves on as Tab does, which makes the control commit its value through the
                // focus-out branch.
                focusNextPrevChild(true);
                return true;
            }
            if (key->key() == Qt::Key_PageUp) {
                focusNextPrevChild(false);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void TGenerPodminku::Entered(QWidget* control) {
    focused_ = control;
    // Unlike focused_, this is not cleared on leaving; DeleteTerm relies on it.
    lastEntered_ = control;
    auto* list = qobject_cast<QListWidget*>(control);
    if (control == SlozPodm) {
        // Entering the list selects the blank row, so passing through it either finishes the
        // condition or lets the next field chosen start a new term.
        SlozPodm->setCurrentRow(SlozPodm->count() - 1);
    } else if (list && list->currentRow() < 0 && list->count() > 0) {
        list->setCurrentRow(0);
    }
    SetBackground(control, QPalette::ToolTipBase);
    SetBackground(LabelOf(control), QPalette::ToolTipBase);
}

// Writes the left control's choice into the selected term. False means the control must keep the
// focus.
bool TGenerPodminku::Left(QWidget* control) {
    if (control == ONazvy) {
        LeaveNames();
    } else if (control == OAriOp) {
        if (TCondTerm* term = SelectedTerm(); term && OAriOp->currentRow() >= 0) {
            term->relation = static_cast<std::int16_t>(OAriOp->currentRow());
            RebuildList();
        }
    } else if (control == OKonst) {
        return LeaveValue();
    } else if (control == OLogOp) {
        LeaveLink();
    } else if (control == SlozPodm) {
        LeaveTerms();
    }
    return true;
}

// On the blank row the chosen field starts a new term, and the other controls are set to that
// term's defaults; on an existing term the field is exchanged.
void TGenerPodminku::LeaveNames() {
    const int row = ONazvy->currentRow();
    if (row < 0 || row >= static_cast<int>(ActiveCondition.fields.size())) return;
    const auto index = static_cast<std::int16_t>(row);
    if (EmptyLineSelected()) {
        StartTerm(index);
        ShowTerm(Terms()[static_cast<std::size_t>(SlozPodm->currentRow())]);
        return;
    }
    TCondTerm& term = Terms()[static_cast<std::size_t>(SlozPodm->currentRow())];
    if (term.fieldIndex != index) {
        // The value belongs to the old field's type: parse it again for the
        // new one, or start from the new kind's default.
        const TCondField* old = ActiveCondition.FieldOf(term);
        const TCondField& field = ActiveCondition.fields[static_cast<std::size_t>(row)];
        term.fieldIndex = index;
        // Text of the same kind is kept and merely parsed again for the new field's type.
        if (!old || old->kind != field.kind) term.valueText = DefaultCondValueText(field.kind);
        term.value = ParseCondValue(term.valueText, field.type);
        OKonst->setText(ScreenToQString(InputToScreen(term.valueText)));
    }
    RebuildList();
}

// Takes over the constant in two steps: the raw text goes into the term, and after the check its
// normalized form replaces it in the term and in the edit field. With no term or no field there is
// nothing to check, and the focus may go.
bool TGenerPodminku::LeaveValue() {
    TCondTerm* term = SelectedTerm();
    if (!term) return true;
    const TCondField* field = ActiveCondition.FieldOf(*term);
    if (!field) return true;
    std::string text = QStringToScreen(OKonst->text());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > static_cast<std::size_t>(kCondValueTextLength))
        text.resize(kCondValueTextLength);
    // The term takes the typed text first: a refused one stands in its line
    // until it is corrected (its parsed value stays the last good one).
    term->valueText = ScreenToInput(text).substr(0, kCondValueTextLength);
    if (!CheckCondValue(text, field->kind, field->type)) {
        RebuildList();
        return false;
    }
    const std::string shown = NormalizeCondValue(text, field->kind);
    OKonst->setText(ScreenToQString(shown));
    term->valueText = ScreenToInput(shown).substr(0, kCondValueTextLength);
    term->value = ParseCondValue(term->valueText, field->type);
    RebuildList();
    return true;
}

// Row numbers of the link list are the link values. The end link is accepted on the last term
// alone; choosing it on an earlier one changes nothing, as the terms behind it would be lost.
void TGenerPodminku::LeaveLink() {
    const int link = OLogOp->currentRow();
    if (link < 0) return;
    if (link == kLinkEnd && EmptyLineSelected()) return;  // nothing to end
    TCondTerm* term = SelectedTerm();
    if (!term) return;
    if (link != kLinkEnd) {
        term->link = static_cast<std::int16_t>(link);
    } else if (term == &Terms().back()) {
        term->link = kLinkEnd;
    }
    RebuildList();
}

// Copies a term into the four controls, so that leaving them unchanged writes the same choices
// back.
void TGenerPodminku::ShowTerm(const TCondTerm& term) {
    ONazvy->setCurrentRow(term.fieldIndex);
    OAriOp->setCurrentRow(term.relation);
    OKonst->setText(ScreenToQString(InputToScreen(term.valueText)));
    OLogOp->setCurrentRow(term.link);
}

// A selected term is loaded into the controls for editing. On the blank row a finished condition
// is stored and the dialog closes; an unfinished one leaves the dialog open and the focus moves
// on.
void TGenerPodminku::LeaveTerms() {
    if (!EmptyLineSelected()) {
        ShowTerm(Terms()[static_cast<std::size_t>(SlozPodm->currentRow())]);
        return;
    }
    if (!ConditionComplete()) return;
    StoreConditionFile(ActiveCondition, mode_);
    done(1);
}

// Works only when the term list was the last control entered, since elsewhere the selected row is
// not what the user is looking at. If the deleted term carried the end link, the one before it
// still links onward, and the condition counts as unfinished until an end is chosen again.
void TGenerPodminku::DeleteTerm() {
    if (lastEntered_ != SlozPodm || EmptyLineSelected()) return;
    std::vector<TCondTerm>& terms = Terms();
    terms.erase(terms.begin() + SlozPodm->currentRow());
    RebuildList();
    SlozPodm->setFocus(Qt::OtherFocusReason);
}

void TGenerPodminku::LoadLast() {
    // Comes first because leaving the current control may change or add a term; done after
    // loading, that would alter the loaded condition.
    SlozPodm->setFocus(Qt::OtherFocusReason);
    Terms().clear();
    LoadConditionFile(ActiveCondition, mode_);
    RebuildList();
    // With the blank row selected, leaving the list accepts the loaded condition if it is
    // finished.
    SlozPodm->setCurrentRow(SlozPodm->count() - 1);
}

// Qt calls this for Esc and for closing the window, so both end with the same result as the cancel
// button instead of Qt's own 0.
void TGenerPodminku::reject() {
    done(2);
}

// Replaces the dialog held in ConditionBuilder, so pointers to the former one are dead after this
// call. The result refers to the global pointer itself, not to a copy.
TGenerPodminku*& NewConditionBuilder(std::string_view caption, const TCondFieldNode* fields,
                                     std::int16_t mode) {
    delete ConditionBuilder;
    ConditionBuilder = new TGenerPodminku(caption, mode, fields);
    // The constructor lays the dialog out at 100 percent; a ScaleBy of 150 enlarges it by the
    // factor 1.5, and zero or negative values are ignored.
    if (ScaleBy != 100 && ScaleBy > 0) UnscaledLook().Apply(ConditionBuilder, ScaleBy / 100.0);
    return ConditionBuilder;
}

}  // namespace kavlen
