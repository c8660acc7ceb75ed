// SPDX-License-Identifier: GPL-2.0-or-later
/* first_paint PROGRAM [ARGUMENT...]
 *
 * Starts PROGRAM and prints, in milliseconds, how long it took from the
 * start until the program first drew into a top-level window it mapped
 * (the moment a user sees the window), and how much processor time its
 * threads had used by then. Then stops the program. On a busy machine the
 * first figure varies with what else runs; the second hardly does.
 *
 * The X server reports the mapping (MapNotify on the root window); a Damage
 * object on the mapped window then reports the first drawing into it. The
 * program only draws after the server has told it that the window is
 * exposed, which comes after the mapping, so no drawing is missed. */
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Processor time of all threads of `pid` so far, from the scheduler's
 * statistics (nanoseconds on a CPU, the first field of each schedstat). */
static double cpu_ms(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    double total = 0;
    for (struct dirent* task; (task = readdir(tasks));) {
        if (task->d_name[0] == '.')
            continue;
        char stat[320];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, task->d_name);
        FILE* file = fopen(stat, "r");
        unsigned long long ns = 0;
        if (file && fscanf(file, "%llu", &ns) == 1)
            total += ns / 1e6;
        if (file)
            fclose(file);
    }
    closedir(tasks);
    return total;
}

static pid_t start(char* argv[])
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        perror(argv[0]);
        _exit(127);
    }
    return pid;
}

/* The next event, or NULL once the program has exited or `deadline` passed
 * without one. */
static xcb_generic_event_t* next_event(xcb_connection_t* x, pid_t pid, double deadline)
{
    struct pollfd connection = {.fd = xcb_get_file_descriptor(x), .events = POLLIN};
    for (;;) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (event)
            return event;
        if (xcb_connection_has_error(x) || waitpid(pid, NULL, WNOHANG) == pid || now_ms() > deadline)
            return NULL;
        poll(&connection, 1, 100);
    }
}

static void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
}

int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: first_paint PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(x)) {
        fprintf(stderr, "first_paint: no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "first_paint: the X server has no Damage extension\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), NULL));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const double begin = now_ms();
    const pid_t pid = start(argv + 1);
    xcb_generic_event_t* event;
    while ((event = next_event(x, pid, begin + 20e3))) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && !((xcb_map_notify_event_t*)event)->override_redirect) {
            xcb_damage_create(x, xcb_generate_id(x), ((xcb_map_notify_event_t*)event)->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(x);
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            free(event);
            const double wall = now_ms() - begin;
            printf("%.1f %.1f\n", wall, cpu_ms(pid));
            stop(pid);
            return 0;
        }
        free(event);
    }
    stop(pid);
    fprintf(stderr, "first_paint: %s exited or drew no window within 20 s\n", argv[1]);
    return 1;
}
