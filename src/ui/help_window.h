#pragma once
// THelpWindow: the program's help viewer. It shows one topic of the compiled
// help file (ui/help_file.h) in a text browser whose pages, style sheets and
// pictures come from the file itself; links inside the file open in the
// window, web and mail links in the desktop's programs. Esc closes it.
//
// One window serves the whole run. Opened while a modal dialog runs, it is
// modal itself (the dialog's own help would otherwise be out of reach); from
// the main window it stays beside it.
//
// ShowHelpTopic is what the main window's help handler calls: the help file
// by its host path, and the context number. A missing help file, or one that
// cannot be read, is reported in a warning box in place of opening nothing.

#include <QTextBrowser>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/help_file.h"

namespace kavlen {

// The text browser over the help file: "chm:" addresses are the file's objects.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    void SetHelpFile(const HelpFile* file) { file_ = file; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);
    const HelpFile* file_ = nullptr;
};

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    THelpWindow();
    ~THelpWindow() override;

    // Opens the file (again when it is another one or it changed) and shows
    // the topic of the context; false when the file is missing or unreadable.
    bool ShowContext(const std::string& hostPath, std::int32_t context);
    HelpBrowser* Browser() const { return browser_; }
    const HelpFile& File() const { return file_; }
    // The topic shown ("/tema.htm"), from the browser's address.
    std::string CurrentTopic() const;

    // The window of the run, made on first use.
    static THelpWindow* Instance();
    // The run's window without making one (null when none was needed yet).
    static THelpWindow* Existing();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HelpFile file_;
    std::int64_t fileStamp_ = 0;
    HelpBrowser* browser_;
};

// Shows the topic of a help context. `hostPath` is the help file, `shownName`
// its name as the user knows it (for the messages). Reports a missing or
// unreadable file in a warning box and answers false.
bool ShowHelpTopic(const std::string& hostPath, const std::string& shownName, std::int32_t context);

// The Czech message of a missing help file (screen code page).
std::string MissingHelpText(const std::string& shownName);

// An HTML page of the help file as text, by the character set its head
// names (windows-1250 when it names none, as the help compiler writes).
QString DecodeHelpPage(const std::string& bytes);

}  // namespace kavlen
