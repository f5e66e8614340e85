#pragma once
// The splash picture (ImgSplash) shared by the client's splash and the updater's
// extract window: 600 x 352, painted in the program's colours.

#include <QImage>
#include <QPixmap>

#include <future>

// Drawn on any thread (an image, text included).
QImage SplashImage();

// On the GUI thread. A picture handed over ahead (SplashPictureAhead) is waited for and
// taken, once; otherwise, or when it could not be drawn, it is drawn here.
QPixmap SplashPicture();

// The picture is being drawn on another thread while the start-up goes on.
void SplashPictureAhead(std::shared_future<QImage> AImage);
