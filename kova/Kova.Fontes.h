#pragma once
// The program's font configuration: the folders of the families its windows and
// documents ask for, with the system's own rules for them.

#include <QByteArray>

// The configuration's text, or empty where the system's own configuration stays (one the
// user names, or a system without those folders).
QByteArray ConfiguracaoFontesXml();

// Makes it the current configuration; before Qt reads any font.
void ConfigurarFontes();
