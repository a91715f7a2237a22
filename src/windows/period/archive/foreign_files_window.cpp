/*
 * Builds a dialog that lists directory lines in a fixed font, one to a row, and gives each of its
 * three buttons a result code of its own. A button ends the dialog through done() with that code,
 * and AskForeignFiles runs the dialog and folds any other way out into the swap answer.
 */
#include "windows/period/archive/foreign_files_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TArcScr::TArcScr(char drive, std::vector<std::string> lines) {
    setWindowTitle(
        ScreenToQString("Disketa "_win.str() + std::string(1, drive) + ": již obsahuje"_win.str()));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    Nadpis =
        new QLabel(ScreenToQString("   název        velikost  datum a čas vytvoření"_win), this);
    Nadpis->setFont(fixed);
    layout->addWidget(Nadpis);
    Adresar = new QListWidget(this);
    Adresar->setFont(fixed);
    // Sorted by the stored bytes, before FileToScreen converts them, so accented letters follow
    // their code values and not the alphabet.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) Adresar->addItem(ScreenToQString(FileToScreen(line)));
    if (Adresar->count() > 0) Adresar->setCurrentRow(0);
    layout->addWidget(Adresar);
    auto* row = new QHBoxLayout;
    auto* zrusit = new QPushButton(ScreenToQString("&Zrušit"_win), this);
    auto* ponechat = new QPushButton(ScreenToQString("&Ponechat"_win), this);
    auto* vymenit = new QPushButton(ScreenToQString("&Vyměnit"_win), this);
    // Enter keeps the files, so a stray key press deletes nothing.
    ponechat->setDefault(true);
    connect(zrusit, &QPushButton::clicked, this, [this] { done(kForeignDelete); });
    connect(ponechat, &QPushButton::clicked, this, [this] { done(kForeignKeep); });
    connect(vymenit, &QPushButton::clicked, this, [this] { done(kForeignSwap); });
    for (QPushButton* b : {zrusit, ponechat, vymenit}) row->addWidget(b);
    layout->addLayout(row);
    resize(480, 300);
}

int AskForeignFiles(char drive, std::vector<std::string> lines) {
    TArcScr window(drive, std::move(lines));
    // Esc gives QDialog::Rejected, 0, which is none of the three codes. kForeignDelete equals
    // QDialog::Accepted, so an accept() on this window would count as delete.
    const int answer = window.exec();
    // Esc and closing the window swap the diskette.
    return answer == kForeignDelete || answer == kForeignKeep ? answer : kForeignSwap;
}

}  // namespace kavlen
