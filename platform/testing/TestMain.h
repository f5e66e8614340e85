#pragma once
// A test program that needs its own application class sets this from a static
// initializer; otherwise a plain QApplication is made.
class QApplication;
using TestApplicationFactory = QApplication *(*)(int &argc, char **argv);
extern TestApplicationFactory tarselTestApplicationFactory;

// Where a test saves the pictures it takes: the folder TARSEL_SCREENSHOT_DIR names (the
// refresh of the committed pictures sets it), otherwise "screenshots" beside the test
// program, inside the build folder. Tests never write into the sources.
class QString;
QString TestScreenshotFolder();

// While it lives, documents may cut texts at their boxes without failing the test (the
// tests of the cutting itself).
class AllowCutTexts {
public:
    AllowCutTexts();
    ~AllowCutTexts();
    AllowCutTexts(const AllowCutTexts &) = delete;
    AllowCutTexts &operator=(const AllowCutTexts &) = delete;
};
