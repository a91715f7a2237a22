#include "testing/modal_watchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kavlen::testing {
namespace {

std::string DescribeWindow(QWidget* window) {
    std::string text = window->metaObject()->className();
    text += " \"" + window->windowTitle().toStdString() + "\"";
    int shown = 0;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisible() || shown >= 12) continue;
        QString part;
        if (auto* label = qobject_cast<QLabel*>(child))
            part = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(child))
            part = QStringLiteral("[") + button->text() + QStringLiteral("]");
        else if (auto* edit = qobject_cast<QLineEdit*>(child))
            part = QStringLiteral("<") + edit->text() + QStringLiteral(">");
        part = part.simplified();
        if (part.isEmpty() || part == QStringLiteral("[]") || part == QStringLiteral("<>"))
            continue;
        text += " | " + part.toStdString();
        ++shown;
    }
    return text;
}

int limitMs = 0;

class ModalWatchdog : public ::testing::EmptyTestEventListener {
public:
    ModalWatchdog() {
        timer_.setInterval(500);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        watched_ = nullptr;
        timer_.start();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { timer_.stop(); }

private:
    void Check() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            watched_ = nullptr;
            return;
        }
        if (modal != watched_) {
            watched_ = modal;
            since_.start();
            return;
        }
        if (since_.elapsed() < limitMs && !closing_) return;
        if (closing_) {
            std::fprintf(stderr, "also closed: %s\n", DescribeWindow(modal).c_str());
        } else {
            ADD_FAILURE() << "a modal window stayed open " << limitMs
                          << " ms and was closed: " << DescribeWindow(modal);
        }
        closing_ = true;
        watched_ = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // The windows under it follow on the next ticks; a test that opens
        // a new one afterwards is watched again from the start.
        QTimer::singleShot(2000, [this] { closing_ = false; });
    }

    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
    bool closing_ = false;
};

}  // namespace

int ModalWatchdogSeconds() {
    if (const char* text = std::getenv("KAVLEN_TEST_MODAL_SECONDS")) return std::atoi(text);
    return 90;
}

void InstallModalWatchdog(int seconds) {
    if (seconds <= 0) return;
    limitMs = seconds * 1000;
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalWatchdog);
}

ScopedModalWatchdogLimit::ScopedModalWatchdogLimit(int milliseconds) : saved_(limitMs) {
    limitMs = milliseconds;
}

ScopedModalWatchdogLimit::~ScopedModalWatchdogLimit() {
    limitMs = saved_;
}

}  // namespace kavlen::testing
