#include "fpu.h"

#include <cfenv>
#include <csetjmp>
#include <csignal>

#include <fenv.h>
#include <setjmp.h>
#include <signal.h>

namespace vcl {

namespace {

constexpr int kTrappedExceptions = FE_DIVBYZERO | FE_OVERFLOW;

// One running step; the innermost is where a trap returns to.
struct StepFrame {
    sigjmp_buf env;
    StepFrame* outer;
    volatile int code;
};

thread_local StepFrame* t_innermost = nullptr;
struct sigaction g_previousAction;

void onFloatingPointSignal(int signal, siginfo_t* info, void* context) {
    StepFrame* frame = t_innermost;
    if (frame != nullptr) {
        frame->code = info != nullptr ? info->si_code : 0;
        // The mask was not saved (sigsetjmp(env, 0)) and SA_NODEFER left SIGFPE unblocked,
        // so jumping out of the handler leaves the signal mask as it was.
        siglongjmp(frame->env, 1);
    }
    // A fault outside any step is not ours: give it to whoever handled it before (the
    // sanitizer runtime, say), or let the default action end the process.
    if (g_previousAction.sa_flags & SA_SIGINFO) {
        if (g_previousAction.sa_sigaction != nullptr) {
            g_previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
        g_previousAction.sa_handler(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGFPE, &fallback, nullptr);
    // Ends the process for a signal that was sent as well as for a real fault.
    raise(signal);
}

bool installHandler() {
    struct sigaction action {};
    action.sa_sigaction = onFloatingPointSignal;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &g_previousAction);
    return true;
}

void ensureHandler() {
    static const bool installed = installHandler();
    (void)installed;
}

FpuFault faultOf(int code) {
    switch (code) {
    case FPE_FLTDIV:
    case FPE_INTDIV:
        return FpuFault::ZeroDivide;
    default:
        // Overflow proper, and the kinds never armed here (underflow, inexact, invalid, an
        // integer overflow) if anything else should raise them: all are a result out of range.
        return FpuFault::Overflow;
    }
}

// Clears the flags before touching the control word: on the x87 an unmasked exception still
// pending would otherwise fire at the next waiting instruction. feclearexcept uses only
// non-waiting instructions.
void clearAndSetTraps(int traps) {
    feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT & ~traps);
    if (traps != 0)
        feenableexcept(traps);
}

} // namespace

FpuFault RunTrapped(void (*fn)(void*), void* context) {
    ensureHandler();
    const int outerTraps = fegetexcept();
    StepFrame frame;
    frame.outer = t_innermost;
    frame.code = 0;
    t_innermost = &frame;
    bool faulted = false;
    if (sigsetjmp(frame.env, 0) == 0) {
        clearAndSetTraps(outerTraps | kTrappedExceptions);
        try {
            fn(context);
        } catch (...) {
            // The step is over all the same: a later trap must not jump into this frame, and
            // whoever catches runs with the traps of the code around the step.
            t_innermost = frame.outer;
            clearAndSetTraps(outerTraps);
            throw;
        }
#if defined(__i386__) || defined(__x86_64__)
        // An x87 fault is raised at the next waiting instruction; make that happen here,
        // while the step still owns it.
        __asm__ __volatile__("fwait");
#endif
    } else {
        faulted = true;
    }
    t_innermost = frame.outer;
    clearAndSetTraps(outerTraps);
    return faulted ? faultOf(frame.code) : FpuFault::None;
}

void RaiseFpuFault(FpuFault fault) {
    switch (fault) {
    case FpuFault::None:
        return;
    case FpuFault::ZeroDivide:
        throw EZeroDivide();
    case FpuFault::Overflow:
        throw EOverflow();
    }
}

void RestoreDefaultFpu() noexcept {
    clearAndSetTraps(0);
}

} // namespace vcl
