#pragma once
// The splash picture (ImgSplash) shared by the client's splash and the updater's
// extract window: 600 x 352, painted in the program's colours.

#include <QPixmap>

QPixmap SplashPicture();
