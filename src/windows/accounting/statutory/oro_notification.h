#pragma once
// The day's notification of alcohol sales to the customs administration's
// register (CZL002, "Hlášení ORO", site 206): which register-marked products
// (links of KS3M03.DAT) were sold that day in free circulation to which
// business customers, as an XML file "CZL002 _<yyyy-mm-dd>_<tax no>.XML" in a
// folder the user chooses, UTF-8, lines ended by CR LF.
//
// The sender is the firm itself: its VAT number (ParamValues.firmTaxNumber,
// "CZ" and 8 to 10 digits) is the sender and names the file; without a
// sound one no file is written. The namespace URIs are read from [HlaseniORO]
// NSTYPY and NSOZNAMENI of the data directory's KAVLEN.INI and default to the
// customs administration's published ones. Texts are escaped for XML.

#include <QDate>
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavlen {

std::string OroTypesNamespace();
std::string OroNotificationNamespace();
// The firm's VAT number when it is sound, else empty.
std::string OroSenderTaxNumber();
std::string AlcoholFileName(const QDate& day);

// The output folder (a path of this machine) and the day.
class TOroDialog : public QDialog {
    Q_OBJECT
public:
    explicit TOroDialog(QWidget* owner);
    void UpdateFileName();
    QLineEdit* Folder = nullptr;
    QCalendarWidget* Calendar = nullptr;
    QLabel* VystSoubor = nullptr;
    QPushButton* OK = nullptr;
};

// The day's notification written into the file (program or host path);
// the messages of refused links and customers go to the error box. False
// when nothing was written.
bool WriteAlcoholNotification(const QDate& day, const std::string& fileName);
// "Hlášení ORO".
void ReportAlcoholSales();

}  // namespace kavlen
