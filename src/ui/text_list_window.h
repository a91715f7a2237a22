#pragma once
// TZobrDokl: a small window with a list of texts (duplicate documents, wrong
// invoices), and ShowTextList, which runs it modally.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace kavlen {

class TZobrDokl : public QDialog {
    Q_OBJECT
public:
    explicit TZobrDokl(QWidget* parent = nullptr);
    QListWidget* ListBox;
    QLabel* PocetFaktur1;
    QLabel* PocetFaktur2;
    QPushButton* Odblok;  // "Odblokovat", modal result 1
};

// The texts (file code page) in TZobrDokl, the first selected. A caption
// whose third character is ";" starts with a two-digit number: not 0, the
// form is 1.8 times wider; the three characters are dropped. Without the
// unblocking button and the labels the list fills the form.
void ShowTextList(const std::vector<std::string>& texts, const std::string& storedCaption);

}  // namespace kavlen
