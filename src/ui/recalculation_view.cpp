/*
 * Builds a fixed-size progress window with two labelled bars and adapts the caller's routine to
 * the one its base class runs.
 */
#include "ui/recalculation_view.h"

#include <QLabel>
#include <QProgressBar>

#include "base/text/code_page_literal.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TPrepocetView::TPrepocetView(QWidget* owner, std::string_view storedCaption, Work work)
    : TInformView(owner, storedCaption, {}) {
    setObjectName(QStringLiteral("PrepocetView"));
    // The base hands over a plain TInformView, so the wrapper captures this to give work the view
    // with its bars. An empty work does nothing instead of throwing.
    FillRoutine = [this, work = std::move(work)](TInformView&) {
        if (work) work(*this);
    };
    Label1 = new QLabel(ScreenToQString("Selekce dat:"_win), this);
    Label1->setGeometry(16, 8, 200, 16);
    SlideBar1 = new TSlideBar(this);
    SlideBar1->setGeometry(16, 26, 504, 36);
    SlideBar1->Bar->setGeometry(8, 16, 488, 16);
    SlideBar1->Init(0, 100, "");
    Label2 = new QLabel(ScreenToQString("Průběh přepočítání:"_win), this);
    Label2->setGeometry(16, 68, 200, 16);
    SlideBar2 = new TSlideBar(this);
    SlideBar2->setGeometry(16, 86, 504, 36);
    SlideBar2->Bar->setGeometry(8, 16, 488, 16);
    SlideBar2->Init(0, 100, "");
    resize(536, 132);
}

}  // namespace kavlen
