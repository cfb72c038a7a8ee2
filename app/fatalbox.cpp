#include "fatalbox.h"

#include "core/form.h"
#include "core/fpu.h"
#include "stats/density.h"
#include "vcl/dialogs.h"

namespace {

void ShowFatalError(const char* message) {
    // A series that cannot converge or an argument out of range is often the consequence of a
    // division by zero or an overflow earlier in the same numeric step. That fault came first
    // and ends the command instead.
    core::RaiseFpuFault(core::PendingFpuFault());
    vcl::ShowErrorBox(QString::fromUtf8(message), QString::fromUtf8(core::MessageCaption));
}

} // namespace

void InstallFatalErrorBox() {
    SetFatalErrorReporter(ShowFatalError);
}
