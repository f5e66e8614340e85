#pragma once
// The application object of both programs: Brazilian Portuguese whatever the machine's
// locale, installed font families in place of the Windows ones, and a last guard that
// sends an exception escaping an event handler to the application-wide handler. Handlers
// are connected through guards that catch in their own frames (tarsel::guarded,
// tarsel::views::Connect): an exception that reaches this one has unwound through Qt's
// frames, which are not built to be unwound.

#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // pt-BR locale and font substitutions; also used by the test programs.
    static void ApplyRegionalSettings();
    // The time zone named in the environment (part of the above). A program that starts
    // threads before its application object calls it first: the environment must not
    // change while another thread reads it.
    static void FixTimeZone();
};
