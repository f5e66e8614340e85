// Stands in for a module in the update tests: appends one line to the file named by
// TARSEL_TESTPROG_LOG ("<pid> <executable> <arguments...>") and ends; with --wait it
// stays until it is ended.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0)
        self[n] = 0;
    std::string line = std::to_string(::getpid()) + ' ' + self;
    bool wait = false;
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i];
        wait = wait || std::strcmp(argv[i], "--wait") == 0;
    }
    line += '\n';
    if (const char *log = std::getenv("TARSEL_TESTPROG_LOG")) {
        const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (::write(fd, line.data(), line.size()) < 0)
                return 2;
            ::close(fd);
        }
    }
    while (wait)
        ::pause();
    return 0;
}
