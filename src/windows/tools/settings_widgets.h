#pragma once
// Small widget helpers of the settings dialogs: texts given in the screen code
// page, fields limited in length (digits only when asked), combo boxes, and
// composite INI values built item by item.

#include <QString>
#include <initializer_list>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace kavlen {

QString S(const std::string& screenText);
QLineEdit* Edit(int length, bool digits);
QComboBox* Combo(std::initializer_list<std::string> items);
// The whole number in a field (0 when it holds none).
int Number(const QLineEdit* e);
void SetBit(int& mask, int bit, bool on);

// Texts in the file code page shown and taken back.
QString Stored(const std::string& fileText);
std::string ToStored(const QString& text);
// A memo of so many lines, not wrapped; its lines; line n (from 0) cut to 76
// characters, empty beyond its end.
QPlainTextEdit* Memo(int lines);
QString MemoText(const std::vector<std::string>& lines);
std::string MemoLineOf(const QPlainTextEdit* memo, int n);

}  // namespace kavlen
