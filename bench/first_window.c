/* Starts a program and prints the milliseconds until its first top-level window is mapped on
 * the X display named by DISPLAY, then stops the program (SIGTERM to its process id) and waits
 * for it. Fails when the program ends, or 30 s pass, before a window appears.
 *
 * Usage: bench-first-window PROGRAM [ARGUMENTS...] */

#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* The time of the first map of a top-level window, or -1. */
static double wait_for_window(Display* display, pid_t child, double start)
{
    while (now_ms() - start < 30000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return now_ms() - start;
        }
        if (waitpid(child, NULL, WNOHANG) == child)
            return -1;
        struct pollfd x = {ConnectionNumber(display), POLLIN, 0};
        poll(&x, 1, 50);
    }
    return -1;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const double shown = wait_for_window(display, child, start);
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    if (shown < 0) {
        fprintf(stderr, "%s: %s showed no window\n", argv[0], argv[1]);
        return 1;
    }
    printf("%.1f\n", shown);
    return 0;
}
