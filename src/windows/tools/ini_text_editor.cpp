/*
 * Lets the user edit an INI file as one piece of text. LoadFile reads the bytes and converts them
 * for the memo, and SaveFile converts the text back and rewrites the file whole. The two functions
 * at the end build the form, run it modally and decide whether SaveFile is called.
 */
#include "windows/tools/ini_text_editor.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TModifINIEdit::TModifINIEdit(QWidget* owner, int helpContext) : OpenerDialog(owner) {
    setWindowTitle(ScreenToQString("Úprava KAVLEN.INI"_win.str()));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KonecButton = new QPushButton(QStringLiteral("&Konec"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    connect(KonecButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The hook may be unset, and then the button does nothing. The context is captured by value
    // because the parameter is gone when the click comes.
    connect(HelpButton, &QPushButton::clicked, this, [helpContext] {
        if (HelpCalls.showHelp) HelpCalls.showHelp(helpContext);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(KonecButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addLayout(buttons);
    resize(640, 480);
}

void TModifINIEdit::LoadFile(const std::string& path) {
    std::ifstream in(HostPath(path), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Memo->setPlainText(ScreenToQString(bytes));
}

bool TModifINIEdit::SaveFile(const std::string& path) const {
    std::string text = QStringToScreen(Memo->toPlainText());
    std::string bytes;
    bytes.reserve(text.size() + 64);
    // Carriage returns are dropped and one is put before each line feed, so no line end is
    // doubled. The text a, LF, b becomes a, CR LF, b, and the step after the loop closes it with
    // CR LF; an empty memo gives an empty file.
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    if (ReplaceFileContents(path, bytes) == 0) return true;
    ShowErrorBox(("Nelze zapsat soubor "_kam).str() + path);
    return false;
}

bool EditProgramIniText(const std::string& path, int helpContext) {
    // Taken before the editor opens; it later decides whether the overwrite question is asked.
    const bool exists = FileFound(path);
    auto form = std::make_unique<TModifINIEdit>(MainWindowWidget, helpContext);
    if (exists) form->LoadFile(path);
    form->exec();
    if (exists && !AskYesNo("Přepsat soubor KAVLEN.INI"_kam)) return false;
    return form->SaveFile(path);
}

// The result of SaveFile is not passed on; on failure it has already shown its message.
void EditRegionsIniText(const std::string& path) {
    auto form = std::make_unique<TModifINIEdit>(nullptr, 0);
    if (FileFound(path)) form->LoadFile(path);
    // Only "Konec" saves: a user who cancels means to drop what he typed.
    if (form->exec() == QDialog::Accepted) form->SaveFile(path);
}

}  // namespace kavlen
