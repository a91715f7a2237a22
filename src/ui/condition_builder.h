#pragma once
// TGenerPodminku, the window in which the user composes the filter condition
// of a report or search line by line: a field from the caller's list, a
// relation, a value and the link to the next line. It edits ActiveCondition.
// A finished condition (at least one term, the last linked "konec") is also
// written to the mode's condition file, from which "&Poslední podm." brings
// it back next time.
//
// Results: 1 when the user finished a complete condition, 2 on "&Zrušit" or
// Esc (the terms built so far stay in ActiveCondition for the caller to free).

#include <QDialog>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/condition.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kavlen {

class TGenerPodminku : public QDialog {
    Q_OBJECT
public:
    // Caption: a stored text. The nodes stay the caller's.
    TGenerPodminku(std::string_view caption, std::int16_t mode, const TCondFieldNode* fields);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QListWidget* ONazvy;
    QListWidget* OAriOp;
    QLineEdit* OKonst;
    QListWidget* OLogOp;
    QListWidget* SlozPodm;
    QPushButton* RusPodminku;
    QPushButton* LastPodm;
    QPushButton* Zrusit;

    std::int16_t Mode() const { return mode_; }
    int HelpContext() const { return 10006; }
    // The line of SlozPodm for term i (file code page, before FileToScreen).
    std::string TermLine(std::size_t i) const;
    // At least one term and the last linked "konec".
    bool ConditionComplete() const;

public slots:
    void reject() override;  // Esc and the window's close button: result 2

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TCondTerm>& Terms();
    void RebuildList();
    bool EmptyLineSelected() const;
    // The term of the selected line. On the empty last line a new term is
    // started on the field chosen in ONazvy; null when there is no field.
    TCondTerm* SelectedTerm();
    void StartTerm(std::int16_t fieldIndex);
    void Entered(QWidget* control);
    // False when the focus must stay (a refused value).
    bool Left(QWidget* control);
    void LeaveNames();
    bool LeaveValue();
    void LeaveLink();
    void LeaveTerms();
    void ShowTerm(const TCondTerm& term);
    void DeleteTerm();
    void LoadLast();
    QLabel* LabelOf(QWidget* control) const;

    std::int16_t mode_;
    QWidget* lastEntered_ = nullptr;
    QWidget* focused_ = nullptr;  // the control whose entry has been handled
    std::vector<std::string> linkTexts_;
};

// The program-wide builder. NewConditionBuilder makes it (caption: a stored
// text) and answers the variable, which the caller runs with ExecuteDialog;
// that frees the window and clears the variable.
extern TGenerPodminku* ConditionBuilder;
TGenerPodminku*& NewConditionBuilder(std::string_view caption, const TCondFieldNode* fields,
                                     std::int16_t mode);

}  // namespace kavlen
