// The main window started and left as the user does, for the tests that go
// through it: the exit sequence is watched instead of ending the process.
#pragma once

#include "exitwindow.h"

#include <memory>

class Form1;

namespace mainwindowfixture {

// Counts the ends of the process that the exit sequence asks for, without ending it, while it lives.
class ExitWatch {
public:
    ExitWatch();
    ~ExitWatch();
    int ends = 0;

private:
    Form15::EndProcess old_;
};

// Waits until the exit sequence has ended the process, at most `ms` milliseconds; true when it has.
bool WaitForEnd(const ExitWatch& watch, int ms);

// Runs the main window's whole start-up in the current program folder.
std::unique_ptr<Form1> Start();
// The same without the splash's pause before the window shows, for the tests that start the
// window for every case.
std::unique_ptr<Form1> StartAtOnce();
// Leaves the program the way the user does: closes the window and lets the exit timer's tick run
// the exit sequence (at once, not a second later); the window stays. Fails the test unless the
// sequence ended the process once.
void Leave(Form1& form, const ExitWatch& watch);
// The same, watching the end itself.
void Leave(Form1& form);

} // namespace mainwindowfixture
