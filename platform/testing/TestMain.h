#pragma once
// A test program that needs its own application class sets this from a static
// initializer; otherwise a plain QApplication is made.
class QApplication;
using TestApplicationFactory = QApplication *(*)(int &argc, char **argv);
extern TestApplicationFactory tarselTestApplicationFactory;
