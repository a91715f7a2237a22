#pragma once
// Small widget helpers of the settings dialogs: texts given in the screen code
// page, fields limited in length (digits only when asked), combo boxes, and
// composite INI values built item by item.

#include <QString>
#include <initializer_list>
#include <string>

class QComboBox;
class QLineEdit;

namespace kavlen {

QString S(const std::string& screenText);
QLineEdit* Edit(int length, bool digits);
QComboBox* Combo(std::initializer_list<std::string> items);
// The whole number in a field (0 when it holds none).
int Number(const QLineEdit* e);
void SetBit(int& mask, int bit, bool on);

}  // namespace kavlen
