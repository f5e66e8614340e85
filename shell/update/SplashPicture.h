#pragma once
// The splash picture (ImgSplash) shared by the client's splash and the updater's
// extract window: 600 x 352, painted in the program's colours.

#include <QFuture>
#include <QImage>
#include <QPixmap>

// Drawn on any thread (an image, text included).
QImage SplashImage();

// Drawn here, on the GUI thread.
QPixmap SplashPicture();

// On the GUI thread: the picture is being drawn on another thread while the start-up
// goes on; the splash takes it (TakeSplashPictureAhead), once.
void SplashPictureAhead(QFuture<QImage> AImage);
// The picture handed over ahead, or an invalid future when there is none.
QFuture<QImage> TakeSplashPictureAhead();
// The picture of a future that has ended: its image, or one drawn here when it has none
// (or is invalid).
QPixmap SplashPictureOf(const QFuture<QImage> &AImage);
