/* windowping: how long a window's event loop keeps the user waiting, and when the screen last
 * changed, as seen from another client of the same X display.
 *
 * Every couple of milliseconds it sends the window a _NET_WM_PING; a Qt program answers it from
 * its GUI thread's event loop by sending the message back to the root window. A ping follows the
 * last one's answer, so the longest wait for an answer is the longest pause of that loop (to
 * within the interval). Answers of the window manager's own pings carry other timestamps and are not
 * counted. Besides, every drawing on the screen is reported through DAMAGE, so an interval also
 * knows the time of the screen's last change (a text caret's blink, a rectangle a few pixels
 * wide, is not counted as a change).
 *
 * Commands, one a line on stdin; every answer is one line on stdout:
 *   window ID           ping this window (a top-level client window; decimal or 0x hex)
 *   mark NAME           starts the interval NAME (the previous one, if any, is dropped)
 *   settle QUIET LIMIT  waits until the screen has not changed for QUIET ms and the window
 *                       answers, or LIMIT ms have passed; answers "settled" or "unsettled" with
 *                       the figures of the interval so far (see "report")
 *   report              the interval's figures, from its mark to now:
 *                         NAME: last change <ms> ms, longest pause <ms> ms, pings <n>, changes <n>
 *                       ("last change" counts from the mark; -1 when nothing changed)
 *   stamp               the milliseconds since the mark
 *   quit
 * With no answer for 10 s the pause is still counted (to the moment of the report).
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

static xcb_connection_t* conn;
static xcb_window_t root, target;
static xcb_atom_t protocols, ping;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_NONE;
    free(r);
    return a;
}

/* The interval being watched. */
static char name[128] = "";
static double mark_at = -1, last_change = -1, longest = 0;
static long pings = 0, changes = 0;

/* The pings out, oldest first: their timestamps and when they left. One is sent at a time; while
 * it goes unanswered another follows every 200 ms, so that a ping the window never answers (one
 * lost while a window changes) does not stop the watch. An answer clears it and every older
 * one; its wait is counted from its own sending, so a lost ping counts no pause, and a loop that
 * stood still answers the oldest first, which counts the whole pause. */
#define OUT_MAX 8192
static uint32_t out_stamp[OUT_MAX];
static double out_at[OUT_MAX];
static int out_first = 0, out_count = 0;
static uint32_t stamp = 0x40000000u;
static double answered_at = -1e9;
static const double interval_ms = 2.0, resend_ms = 200.0;

static double newest_sent(void) {
    return out_count ? out_at[(out_first + out_count - 1) % OUT_MAX] : -1;
}

static void send_ping(void) {
    if (out_count == OUT_MAX) return;
    xcb_client_message_event_t ev;
    memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = target;
    ev.type = protocols;
    ev.data.data32[0] = ping;
    ev.data.data32[1] = ++stamp;
    ev.data.data32[2] = target;
    xcb_send_event(conn, 0, target, XCB_EVENT_MASK_NO_EVENT, (const char*)&ev);
    xcb_flush(conn);
    const int slot = (out_first + out_count) % OUT_MAX;
    out_stamp[slot] = stamp;
    out_at[slot] = now_ms();
    ++out_count;
}

/* The pause so far of the oldest ping still out counts too (from the mark at the earliest). */
static double longest_now(void) {
    double l = longest;
    if (out_count && mark_at >= 0) {
        const double sent = out_at[out_first];
        const double from = sent > mark_at ? sent : mark_at;
        if (now_ms() - from > l) l = now_ms() - from;
    }
    return l;
}

static void answered(uint32_t which) {
    for (int i = 0; i < out_count; ++i) {
        const int slot = (out_first + i) % OUT_MAX;
        if (out_stamp[slot] != which) continue;
        const double t = now_ms();
        if (mark_at >= 0) {
            /* A ping sent before the mark counts from the mark. */
            const double from = out_at[slot] > mark_at ? out_at[slot] : mark_at;
            if (t - from > longest) longest = t - from;
            ++pings;
        }
        out_first = (slot + 1) % OUT_MAX;
        out_count -= i + 1;
        answered_at = t;
        return;
    }
}

static int damage_event;

static void handle(xcb_generic_event_t* e) {
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE) {
        xcb_client_message_event_t* cm = (xcb_client_message_event_t*)e;
        if (cm->type == protocols && cm->data.data32[0] == ping) answered(cm->data.data32[1]);
    } else if (damage_event && type == damage_event + XCB_DAMAGE_NOTIFY) {
        xcb_damage_notify_event_t* d = (xcb_damage_notify_event_t*)e;
        if (d->area.width > 3 && d->area.height > 3 && mark_at >= 0) {
            last_change = now_ms();
            ++changes;
        }
    }
}

static void pump(int timeout_ms) {
    struct pollfd p = {xcb_get_file_descriptor(conn), POLLIN, 0};
    poll(&p, 1, timeout_ms);
    xcb_generic_event_t* e;
    while ((e = xcb_poll_for_event(conn))) {
        handle(e);
        free(e);
    }
    if (!target) return;
    const double t = now_ms();
    if (out_count ? t - newest_sent() >= resend_ms : t - answered_at >= interval_ms) send_ping();
}

static void report(const char* word) {
    if (word) printf("%s ", word);
    printf("%s: last change %.0f ms, longest pause %.0f ms, pings %ld, changes %ld\n", name,
           last_change < 0 ? -1.0 : last_change - mark_at, longest_now(), pings, changes);
    fflush(stdout);
}

static void settle(double quiet, double limit) {
    const double start = now_ms();
    for (;;) {
        pump(1);
        const double t = now_ms();
        const double since = last_change >= 0 ? last_change : (mark_at >= 0 ? mark_at : start);
        if (t - since >= quiet && (out_count == 0 || t - out_at[out_first] < 50)) {
            report("settled");
            return;
        }
        if (t - start >= limit) {
            report("unsettled");
            return;
        }
    }
}

int main(void) {
    int screen_no = 0;
    conn = xcb_connect(NULL, &screen_no);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "windowping: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screen_no; ++i)
        xcb_screen_next(&it);
    root = it.data->root;
    protocols = atom("WM_PROTOCOLS");
    ping = atom("_NET_WM_PING");
    /* The answers come to the root window: Qt 6.4 sends them with StructureNotify and
     * SubstructureRedirect, while window managers' convention is SubstructureNotify; either is seen. */
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_damage_id);
    if (ext && ext->present) {
        xcb_damage_query_version_reply_t* v =
            xcb_damage_query_version_reply(conn, xcb_damage_query_version(conn, 1, 1), NULL);
        free(v);
        damage_event = ext->first_event;
        xcb_damage_create(conn, xcb_generate_id(conn), root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    } else {
        fprintf(stderr, "windowping: the display has no DAMAGE: no screen changes are seen\n");
    }
    xcb_flush(conn);

    char line[512];
    size_t have = 0;
    for (;;) {
        struct pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(conn), POLLIN, 0}};
        poll(fds, 2, 1);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = read(0, line + have, sizeof line - 1 - have);
            if (n <= 0) return 0;
            have += (size_t)n;
        }
        pump(0);
        if (xcb_connection_has_error(conn)) {
            fprintf(stderr, "windowping: the display went away\n");
            return 1;
        }
        char* nl;
        while ((nl = memchr(line, '\n', have))) {
            *nl = 0;
            char arg[128] = "";
            double a = 0, b = 0;
            if (sscanf(line, "window %127s", arg) == 1) {
                target = (xcb_window_t)strtoul(arg, NULL, 0);
                out_count = 0;
                answered_at = -1e9;
            } else if (sscanf(line, "mark %127s", arg) == 1) {
                snprintf(name, sizeof name, "%s", arg);
                mark_at = now_ms();
                last_change = -1;
                longest = 0;
                pings = changes = 0;
            } else if (sscanf(line, "settle %lf %lf", &a, &b) == 2) {
                settle(a, b);
            } else if (strcmp(line, "report") == 0) {
                report(NULL);
            } else if (strcmp(line, "stamp") == 0) {
                printf("%.0f\n", mark_at < 0 ? -1.0 : now_ms() - mark_at);
                fflush(stdout);
            } else if (strcmp(line, "quit") == 0) {
                return 0;
            } else if (line[0]) {
                fprintf(stderr, "windowping: unknown command: %s\n", line);
            }
            const size_t used = (size_t)(nl - line) + 1;
            memmove(line, nl + 1, have - used);
            have -= used;
        }
        if (have == sizeof line - 1) have = 0; /* a line too long: dropped */
    }
}
