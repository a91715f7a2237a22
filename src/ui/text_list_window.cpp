/*
 * Builds a dialog of a list, two labels and a button, and reuses it as a plain text viewer.
 * ShowTextList makes the form on the stack, adjusts it before exec and returns only once it is
 * closed, so the form never outlives the call. The dialog's result is not passed on to the caller.
 */
#include "ui/text_list_window.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TZobrDokl::TZobrDokl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZobrDokl"));
    setWindowTitle(QStringLiteral("ZobrDokl"));
    resize(309, 414);
    auto* layout = new QVBoxLayout(this);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFont(QFont(QStringLiteral("Courier New")));
    PocetFaktur1 = new QLabel(this);
    PocetFaktur1->setObjectName(QStringLiteral("PocetFaktur1"));
    PocetFaktur2 = new QLabel(this);
    PocetFaktur2->setObjectName(QStringLiteral("PocetFaktur2"));
    Odblok = new QPushButton(QStringLiteral("Odblokovat"), this);
    Odblok->setObjectName(QStringLiteral("Odblok"));
    connect(Odblok, &QPushButton::clicked, this, [this] { done(1); });
    // Stretch 1 gives the list the spare height; the widgets below it keep their own.
    layout->addWidget(ListBox, 1);
    layout->addWidget(PocetFaktur1);
    layout->addWidget(PocetFaktur2);
    layout->addWidget(Odblok);
}

void ShowTextList(const std::vector<std::string>& texts, const std::string& storedCaption) {
    TZobrDokl form(QApplication::activeWindow());
    std::string caption = storedCaption;
    // "05;Seznam" gives 5, so the width of 309 becomes 556 and the title "Seznam"; "00;Seznam"
    // keeps the width but still loses its prefix. The length test protects the look at the third
    // character.
    if (caption.size() >= 3 && caption[2] == ';') {
        if (TextToInt(caption.substr(0, 2)) != 0)
            form.resize(static_cast<int>(form.width() * 1.8), form.height());
        caption.erase(0, 3);
    }
    form.setWindowTitle(ScreenToQString(FileToScreen(caption)));
    for (const std::string& text : texts)
        form.ListBox->addItem(ScreenToQString(FileToScreen(text)));
    if (form.ListBox->count() > 0) form.ListBox->setCurrentRow(0);
    form.Odblok->hide();
    form.PocetFaktur1->hide();
    form.PocetFaktur2->hide();
    form.exec();
}

}  // namespace kavlen
