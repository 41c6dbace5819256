// Times a program's start as the user sees it, from outside, through X events: exec to the
// first top-level window's MapNotify, and to the last DAMAGE event on it before the window
// stays unchanged for a quiet period (the last repaint: for Kestrelmoor, the list filled).
// Then reads the program's resident memory and ends it. Also times a bare directory scan
// (readdir + fstatat of every entry), the floor a file list's start is compared with.
//
//   startup_watch QUIET_MS TIMEOUT_S -- PROGRAM ARGS...
//       prints "map_ms repaint_ms rss_kb"
//   startup_watch --scan DIR
//       prints "scan_ms entries"
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int scan(const char* dir)
{
    const double start = nowMs();
    DIR* d = opendir(dir);
    if (!d) {
        std::perror(dir);
        return 1;
    }
    long entries = 0;
    struct stat st;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            ++entries;
    }
    closedir(d);
    std::printf("%.2f %ld\n", nowMs() - start, entries);
    return 0;
}

long rssKb(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// The pid a window's owner announced (_NET_WM_PID), or 0.
long windowPid(Display* dpy, Window w)
{
    static const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success
        && data && n == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--scan") == 0)
        return scan(argv[2]);
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s QUIET_MS TIMEOUT_S -- PROGRAM ARGS... | --scan DIR\n", argv[0]);
        return 2;
    }
    const double quietMs = std::atof(argv[1]);
    const double timeoutMs = std::atof(argv[2]) * 1000;

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    int damageEvent, damageError;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "no DAMAGE extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        execvp(argv[4], argv + 4);
        _exit(127);
    }

    Window window = 0;
    double mapAt = -1, lastDamage = -1;
    const int fd = ConnectionNumber(dpy);
    for (;;) {
        const double now = nowMs();
        if (now - start > timeoutMs)
            break;
        if (window && now - lastDamage > quietMs)
            break;
        if (!XPending(dpy)) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
            int status;
            if (!window && waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "the program ended before it showed a window\n");
                return 1;
            }
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        const double at = nowMs();
        if (ev.type == MapNotify && !window && !ev.xmap.override_redirect
            && windowPid(dpy, ev.xmap.window) == child) {
            window = ev.xmap.window;
            mapAt = lastDamage = at;
            XDamageCreate(dpy, window, XDamageReportRawRectangles);
        } else if (ev.type == damageEvent + XDamageNotify) {
            const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&ev);
            // A text cursor's blink is not a repaint of the window's contents.
            if (d->drawable == window && d->area.width > 3)
                lastDamage = at;
        }
    }
    const long rss = rssKb(child);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!window) {
        std::fprintf(stderr, "no window within the time allowed\n");
        return 1;
    }
    std::printf("%.1f %.1f %ld\n", mapAt - start, lastDamage - start, rss);
    return 0;
}
