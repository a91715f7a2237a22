/*
 * Lends the parent before QDialog shows, returns it after hiding.
 */
#include "ui/screen/opener_dialog.h"

namespace kavlen {

void OpenerDialog::setVisible(bool visible) {
    if (visible) opener_.BeforeShow(*this);
    QDialog::setVisible(visible);
    if (!visible) opener_.AfterHide(*this);
}

}  // namespace kavlen
