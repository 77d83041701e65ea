// The program's entry: makes the main window, runs its start-up and the
// event loop. The process ends through the exit sequence (Form15).
//
// Two environment variables serve tests that start the real program:
//   CANTORRA_READY_FILE  a file written once the start-up is over and the
//                        main window is shown;
//   CANTORRA_SCREENSHOT  a PNG file of the main window, written at the same
//                        moment.
// (Message boxes: see CANTORRA_AUTO_ANSWER in appmessage.h.)
#pragma once

#include <functional>

class Form1;
class QApplication;

// Runs the program in `app`; `afterLoad` runs once the main window is shown.
// Returns the exit code when the program is refused (1) or the event loop
// ends on its own; a normal end does not return.
int CantorraMain(QApplication& app, std::function<void(Form1&)> afterLoad = {});
