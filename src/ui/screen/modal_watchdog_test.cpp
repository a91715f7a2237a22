#include "testing/modal_watchdog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kavlen {
namespace {

// A dialog nobody answers ends the test as a failure that names it, and the
// dialog under it is closed too, so the test goes on to its end.
TEST(ModalWatchdogTest, AWindowNobodyAnswersIsReportedAndClosed) {
    testing::ScopedModalWatchdogLimit limit(300);
    int outerResult = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            QDialog outer;
            outer.setWindowTitle(QString::fromUtf8("Vnější"));
            QTimer::singleShot(0, [&] {
                QDialog inner(&outer);
                inner.setWindowTitle(QStringLiteral("Kurz"));
                auto* layout = new QVBoxLayout(&inner);
                layout->addWidget(new QLabel(QString::fromUtf8("Není zadán kurs!!!")));
                inner.exec();
            });
            outerResult = outer.exec();
        },
        "QDialog \"Kurz\" | Není zadán kurs!!!");
    EXPECT_EQ(outerResult, QDialog::Rejected);
}

}  // namespace
}  // namespace kavlen
