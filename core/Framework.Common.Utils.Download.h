#pragma once
// Companions of TUtils' download, connectivity and main-window operations.

#include <QString>
#include <QtGlobal>

class IFileDownloadListener;
class QWidget;

namespace TUtilsFiles {

// A download with a listener keeps that listener for later plain downloads. A listener
// that goes away calls this (from its destructor), so that nothing reports to it
// afterwards; any other listener stays stored.
void ForgetDownloadListener(IFileDownloadListener *AListener);

// Time without data after which a download fails (60 s); zero or less goes back to it.
// Tests shorten it.
void SetDownloadIdleLimit(int AMilliseconds);

// Bound of a whole download: the base plus one second for every ABytesPerSecond of its
// announced length (2 minutes and 16 KiB/s); zero or less goes back to each. Tests shorten it.
void SetDownloadDeadline(int ABaseMilliseconds, qint64 ABytesPerSecond);

// The listener later downloads report to, or null.
IFileDownloadListener *StoredDownloadListener();

// The window given to TUtils::SetMainForm; null once it is destroyed.
QWidget *MainForm();

// Address the connectivity probe tries instead of the connection settings' ProbeUri
// (tests point it at 127.0.0.1); an empty text goes back to the settings.
void SetConnectivityProbeOverride(const QString &AUri);

} // namespace TUtilsFiles
