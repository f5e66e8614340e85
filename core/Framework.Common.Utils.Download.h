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

// A download is bounded by DownloadMaxTime and DownloadMinRate of the connection settings
// (read before each one); the rate counts from the end of the download's first minute.
// Tests shorten that minute; zero or less goes back to it.
void SetDownloadRateGrace(int AMilliseconds);

// The listener later downloads report to, or null.
IFileDownloadListener *StoredDownloadListener();

// The window given to TUtils::SetMainForm; null once it is destroyed.
QWidget *MainForm();

// Address the connectivity probe tries instead of the connection settings' ProbeUri
// (tests point it at 127.0.0.1); an empty text goes back to the settings.
void SetConnectivityProbeOverride(const QString &AUri);

} // namespace TUtilsFiles
