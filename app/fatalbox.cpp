#include "fatalbox.h"

#include "stats/density.h"
#include "vcl/dialogs.h"
#include "vcl/fpu.h"

namespace {

void ShowFatalError(const char* message) {
    // The fault may be reported from inside a trapped numeric step; Qt must not run with the
    // traps armed.
    vcl::RestoreDefaultFpu();
    vcl::ShowErrorBox(QString::fromUtf8(message), QStringLiteral("Error"));
}

} // namespace

void InstallFatalErrorBox() {
    SetFatalErrorReporter(ShowFatalError);
}
