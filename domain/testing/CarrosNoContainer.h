#pragma once
// For window tests whose window resolves the coach repository: the program-wide
// container with the newer API's coach repository on the stand-in, built, for as long
// as the object lives; the container is released when it goes.

#include <QString>

namespace testing_support {

class CarrosNoContainer {
public:
    explicit CarrosNoContainer(const QString &ABaseUrl);
    ~CarrosNoContainer();
    CarrosNoContainer(const CarrosNoContainer &) = delete;
    CarrosNoContainer &operator=(const CarrosNoContainer &) = delete;
};

} // namespace testing_support
