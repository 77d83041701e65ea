// Makes the Add New AudioCD window available by name ("Form4") to the main
// window, with the services of the running program. Called once at start-up.
#pragma once

class Form1;

void RegisterForm4(Form1* main);
