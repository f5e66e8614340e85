#pragma once
// The local files of an installation and the size each may have: one bound that their
// readers and their writers keep alike, so that no program writes a file it would then
// refuse to read.

#include "IniFile.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// config.dll: section Client and the workstation's settings.
inline constexpr qint64 TamanhoMaximoConfig = qint64(1) << 20;
// versioninfo.dll: a section a module.
inline constexpr qint64 TamanhoMaximoVersionInfo = qint64(1) << 20;
// users.dll: a counter remembers a few logins.
inline constexpr qint64 TamanhoMaximoUsers = qint64(256) << 10;

// The file in AFolder (with or without its trailing separator), with its bound.
tarsel::IniFile ArquivoConfigEm(const QString &AFolder);
tarsel::IniFile ArquivoVersionInfoEm(const QString &AFolder);

// users.dll: one scrambled login a line, the oldest first, in the system's ANSI code
// page (the scrambled lines are ASCII). A missing file has no lines; a file past its
// bound raises EInOutError.
QStringList LerLinhasUsers(const QString &AArquivo);
// Remembers the login at the end of the file unless a line already holds it. The
// oldest lines give way when the file would pass its bound, also when an earlier
// program left it larger: the newest lines are those kept.
void LembrarLoginUsers(const QString &AArquivo, const QString &ALogin);
