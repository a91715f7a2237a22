/*
 * Takes, waits for and probes byte-range locks that belong to the open file description, not to
 * the process. A wait blocks in the kernel while a timer signals the waiting thread, so that the
 * caller's tick can run and end the wait. The signal handler is shared by the whole process; the
 * timer and saved signal mask belong to one wait.
 */
#include "platform/ofd_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace kavlen {
namespace {

// A length of 0 reaches to the end of the file, however far it grows.
struct flock Range(short type, std::uint64_t start, std::uint64_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required by the OFD calls
    return fl;
}

// The signal that interrupts a waiting F_OFD_SETLKW now and then. Its handler
// does nothing; it is installed without SA_RESTART so that the wait returns.
int WakeSignal() {
    return SIGRTMIN + 5;
}

// An ignored signal would not interrupt the wait, so a real function is needed.
void NoOp(int) {}

void InstallWakeHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = NoOp;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(WakeSignal(), &action, nullptr);
    });
}

// A timer that sends the wake signal to this thread every `ms` milliseconds.
class WakeTimer {
public:
    explicit WakeTimer(int ms) {
        // The handler must be in place before the timer starts, because the default action of this
        // signal ends the process.
        InstallWakeHandler();
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, WakeSignal());
        pthread_sigmask(SIG_UNBLOCK, &set, &saved_);
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = WakeSignal();
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
        armed_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        if (armed_) {
            struct itimerspec interval {};
            interval.it_value.tv_sec = ms / 1000;
            interval.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
            // Repeats because a signal that lands between the tick and the next fcntl interrupts
            // nothing; the following one does.
            interval.it_interval = interval.it_value;
            timer_settime(timer_, 0, &interval, nullptr);
        }
    }
    ~WakeTimer() {
        if (armed_) timer_delete(timer_);
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;
    bool Armed() const { return armed_; }

private:
    timer_t timer_{};
    bool armed_ = false;
    sigset_t saved_{};
};

}  // namespace

bool OfdWaitLock(int fd, short type, std::uint64_t start, std::uint64_t length, int wakeMs,
                 const std::function<bool()>& tick) {
    struct flock fl = Range(type, start, length);
    // A zero interval would leave the timer disarmed and the tick never called, hence at least 1
    // ms.
    WakeTimer timer(wakeMs < 1 ? 1 : wakeMs);
    for (;;) {
        if (!timer.Armed()) {
            // No timer: wait in short steps instead.
            if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
            struct timespec pause {
                0, 1000000L
            };
            nanosleep(&pause, nullptr);
        } else {
            if (fcntl(fd, F_OFD_SETLKW, &fl) == 0) return true;
            if (errno != EINTR) return false;
        }
        if (tick && !tick()) {
            // Set after the tick, which may have changed errno.
            errno = EAGAIN;
            return false;
        }
    }
}

bool OfdSetLock(int fd, short type, std::uint64_t start, std::uint64_t length) {
    struct flock fl = Range(type, start, length);
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool OfdHeldByOther(int fd, std::uint64_t start, std::uint64_t length) {
    // A write lock conflicts with read and write locks alike, so the probe finds either; the
    // kernel sets the type to F_UNLCK when nothing conflicts. Locks held through this same
    // description do not count.
    struct flock fl = Range(F_WRLCK, start, length);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace kavlen
