#pragma once
// TPrepocetView: the window in which a recalculation runs its work routine,
// with two progress bars: "Selekce dat:" over SlideBar1 (the pass over the
// data) and "Průběh přepočítání:" over SlideBar2 (the sort and the writing),
// each 0 to 100 at creation. The creator gives the caption and the routine
// and runs it with RunInformView, which shows the window, runs the routine
// and closes it.
//
//     auto* view = new TPrepocetView(MainWindowWidget, caption, [](TPrepocetView& v) { ... });
//     RunInformView(view);

#include <functional>
#include <string_view>

#include "ui/dialogs/dialog_runner.h"

class QLabel;

namespace kavlen {

class TSlideBar;

class TPrepocetView : public TInformView {
    Q_OBJECT
public:
    using Work = std::function<void(TPrepocetView& view)>;
    TPrepocetView(QWidget* owner, std::string_view storedCaption, Work work);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TSlideBar* SlideBar1 = nullptr;
    TSlideBar* SlideBar2 = nullptr;
};

}  // namespace kavlen
