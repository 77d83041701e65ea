// Makes the Add Music Files window available by name ("Form2") to the main
// window, with the services of the running program. Compiled into the
// application shell, which calls it once at start-up.
#pragma once

class Form1;

void RegisterForm2(Form1* main);
