// Shows the numeric unit's fatal messages in the modal box the program uses for them.
#pragma once

// Installs the reporter: a box captioned "Error" with the error icon and one OK button.
void InstallFatalErrorBox();
