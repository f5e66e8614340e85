/*
 * Three abstract listener interfaces, each with a virtual destructor: one shows and hides a status
 * text, one takes download progress records, and one takes single log lines pushed by long
 * operations.
 */
#pragma once
// Interfaces through which long operations (update checks, downloads) report to windows.

#include "Core.Common.Types.h"

#include <QString>

class IStatusListener {
public:
    virtual ~IStatusListener() = default;
    virtual void ShowStatus(const QString &AStatus) = 0;
    virtual void HideStatus() = 0;
};

class IFileDownloadListener {
public:
    virtual ~IFileDownloadListener() = default;
    virtual void SetDownloadInfo(const TFileDownloadInfo &AFileDownloadInfo) = 0;
};

class ILogListener {
public:
    virtual ~ILogListener() = default;
    virtual void SetLogLine(const QString &ATextoLog) = 0;
};
