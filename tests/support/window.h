// Starting the main window the way a user meets it: shown and activated, headless.
#pragma once

#include "vcl/application.h"

#include <memory>

class QWidget;

namespace support {

// The application object with the regional settings read, then the full stop as decimal
// separator: the tests, fuzz targets and benchmarks write their figures with it.
std::unique_ptr<vcl::TApplication> StartApplication(int& argc, char** argv);

// Shows, raises and activates the window and waits (up to five seconds) until it is the
// active window; false if it never became active.
bool ShowActivated(QWidget& window);

// Creates the main form through the application object, as the program does, and shows it
// activated; nullptr if it never became active.
template <class T> T* StartMainForm(T*& reference) {
    vcl::Application->CreateForm(reference);
    return ShowActivated(*reference) ? reference : nullptr;
}

} // namespace support
