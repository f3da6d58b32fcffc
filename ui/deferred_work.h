#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace ui {

// A tab's change noted now and worked out once: on the event loop's next
// turn while the tab is shown, else when it is shown again or its figures
// are asked for. Many changes in one turn cost one piece of work.
class DeferredWork {
public:
    // `ready`, when given, holds the work back (a design half loaded) until
    // the next catch-up.
    DeferredWork(QWidget* tab, std::function<void()> work, std::function<bool()> ready = {})
        : tab_(tab), work_(std::move(work)), ready_(std::move(ready)) {}
    DeferredWork(const DeferredWork&) = delete;
    DeferredWork& operator=(const DeferredWork&) = delete;

    void note() {
        stale_ = true;
        if (pending_) {
            return;
        }
        pending_ = true;
        QTimer::singleShot(0, tab_, [this] {
            pending_ = false;
            // A hidden tab waits until it is shown.
            if (tab_->isVisible()) {
                catchUp();
            }
        });
    }

    // The work now, if a change waits for it.
    void catchUp() {
        if (stale_ && (!ready_ || ready_())) {
            stale_ = false;
            work_();
        }
    }

    // The work was done directly: nothing waits.
    void done() { stale_ = false; }

private:
    QWidget* tab_;
    std::function<void()> work_;
    std::function<bool()> ready_;
    bool stale_ = false;
    bool pending_ = false;
};

}  // namespace ui
