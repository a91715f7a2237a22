#pragma once
// "Zvětšení": the dialog in which the user chooses the program-wide window
// scale (50 to 300 per cent). It previews the chosen size on itself.

#include <QDialog>
#include <cstdint>

#include "ui/screen/widget_scale.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kavlen {

class TZvetseni : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinimum = 50;
    static constexpr int kMaximum = 300;

    TZvetseni(QWidget* owner, int percent);

    QLineEdit* ProcE = nullptr;
    QLabel* Rozlis = nullptr;
    QPlainTextEdit* Sample = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // The number in the field (0 when it holds none).
    int Percent() const;
    // Scales the dialog to the percentage from its unscaled look and centres
    // it on the main window.
    void Preview(int percent);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The range check of the field: an error box and the focus back when the
    // number is outside 50..300, else the preview; then the text is selected.
    bool CheckField();

    UnscaledLook unscaled_;
    bool checking_ = false;
};

// Runs TZvetseni on the percentage; on OK percent := the number and true.
bool AskScale(std::int16_t& percent, int helpContext);

}  // namespace kavlen
