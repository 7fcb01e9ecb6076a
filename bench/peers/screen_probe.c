// Reads the X screen itself for the peers benchmark: how long until a block of a given
// colour is on the root window's pixels. Frames are read with MIT-SHM (XShmGetImage, a copy
// of the screen into shared memory, no image over the socket) in a tight loop.
//
//   screen_probe first COLOUR READY OUT
//     Writes READY once set up, then waits for COLOUR to cover a block of the screen; writes
//     to OUT the wall-clock time (ms since the epoch) of the first frame that holds it.
//   screen_probe keys C0,C1,…,CN OUT
//     Waits for the block of colour C0 (echo_blocks.py draws it), then for each later colour:
//     presses and releases a key with XTEST and waits for the frame that shows the block in
//     that colour, most of it redrawn. Writes to OUT a JSON array of the times from each press
//     to that frame, in ms, and presses one more key, which ends echo_blocks.py.
//   screen_probe keys C0,C1,…,CN OUT START
//     The same, and writes START once the block is found, just before the wait before the
//     first press (the benchmark starts other terminals' floods on it).
//
// Colours are the 6×6×6 cube of the 256-colour palette, the same RGB values in every terminal.
// Build: cc -O2 -o screen_probe screen_probe.c -lX11 -lXext -lXtst
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#define STRIDE 4             // every fourth pixel of every fourth row is looked at
#define MIN_BLOCK 400        // samples of the colour that make a block (about 6,400 pixels)
#define WAIT_LIMIT_MS 60000  // every wait has a limit

static const int cube[6] = {0, 95, 135, 175, 215, 255};

static unsigned long rgb_of(int index) {
    int c = index - 16;
    return ((unsigned long)cube[c / 36] << 16) | ((unsigned long)cube[(c / 6) % 6] << 8) | (unsigned long)cube[c % 6];
}

static double now_ms(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

typedef struct {
    Display* display;
    Window root;
    XImage* image;
    XShmSegmentInfo shm;
    int width, height;
} Probe;

static int open_screen(Probe* s) {
    s->display = XOpenDisplay(NULL);
    if (!s->display) return fprintf(stderr, "screen_probe: no X display\n"), 0;
    if (!XShmQueryExtension(s->display)) return fprintf(stderr, "screen_probe: the X server has no MIT-SHM\n"), 0;
    int screen = DefaultScreen(s->display);
    s->root = RootWindow(s->display, screen);
    s->width = DisplayWidth(s->display, screen);
    s->height = DisplayHeight(s->display, screen);
    s->image = XShmCreateImage(s->display, DefaultVisual(s->display, screen), DefaultDepth(s->display, screen),
                               ZPixmap, NULL, &s->shm, s->width, s->height);
    if (!s->image || s->image->bits_per_pixel != 32) return fprintf(stderr, "screen_probe: needs a 24-bit screen\n"), 0;
    s->shm.shmid = shmget(IPC_PRIVATE, s->image->bytes_per_line * s->height, IPC_CREAT | 0600);
    if (s->shm.shmid < 0) return perror("screen_probe: shmget"), 0;
    s->shm.shmaddr = s->image->data = shmat(s->shm.shmid, NULL, 0);
    s->shm.readOnly = False;
    XShmAttach(s->display, &s->shm);
    XSync(s->display, False);
    shmctl(s->shm.shmid, IPC_RMID, NULL);  // gone once both sides detach
    return 1;
}

typedef struct {
    int count, x0, y0, x1, y1;
} Found;

// Reads one frame and counts the samples of the colour inside the box (and their bounds).
static Found grab(Probe* s, unsigned long rgb, int x0, int y0, int x1, int y1) {
    Found f = {0, x1, y1, x0, y0};
    XShmGetImage(s->display, s->root, s->image, 0, 0, AllPlanes);
    for (int y = y0; y < y1; y += STRIDE) {
        const unsigned int* row = (const unsigned int*)(s->image->data + (size_t)y * s->image->bytes_per_line);
        for (int x = x0; x < x1; x += STRIDE) {
            if ((row[x] & 0xffffff) != rgb) continue;
            f.count++;
            if (x < f.x0) f.x0 = x;
            if (y < f.y0) f.y0 = y;
            if (x > f.x1) f.x1 = x;
            if (y > f.y1) f.y1 = y;
        }
    }
    return f;
}

// The first frame that holds at least min samples of the colour; its time in *at (ms).
static Found wait_for(Probe* s, unsigned long rgb, int min, const int box[4], double* at, clockid_t clock) {
    const double limit = now_ms(CLOCK_MONOTONIC) + WAIT_LIMIT_MS;
    while (now_ms(CLOCK_MONOTONIC) < limit) {
        Found f = grab(s, rgb, box[0], box[1], box[2], box[3]);
        if (f.count >= min) {
            *at = now_ms(clock);
            return f;
        }
    }
    Found none = {0};
    return none;
}

static int write_text(const char* path, const char* text) {
    FILE* out = fopen(path, "w");
    if (!out) return perror(path), 0;
    fputs(text, out);
    fclose(out);
    return 1;
}

static int first(Probe* s, const char* colour, const char* ready, const char* out) {
    const unsigned long rgb = rgb_of(atoi(colour));
    const int whole[4] = {0, 0, s->width, s->height};
    if (!write_text(ready, "ready\n")) return 1;
    double at = 0;
    Found f = wait_for(s, rgb, MIN_BLOCK, whole, &at, CLOCK_REALTIME);
    if (f.count == 0) return fprintf(stderr, "screen_probe: the colour never came on screen\n"), 1;
    char text[64];
    snprintf(text, sizeof text, "%.3f\n", at);
    return write_text(out, text) ? 0 : 1;
}

// With TEVRA_KEY_TRACE set, each press and the frame that answers it are appended to that
// file as the app's key trace has them ("<wall clock ms> probe <step>"), so they sort into
// one timeline with the app's own steps.
static void trace_step(const char* step) {
    const char* path = getenv("TEVRA_KEY_TRACE");
    if (!path || !*path) return;
    FILE* file = fopen(path, "a");
    if (!file) return;
    fprintf(file, "%.3f probe %s\n", now_ms(CLOCK_REALTIME), step);
    fclose(file);
}

static int keys(Probe* s, const char* palette, const char* out, const char* start) {
    int colours[256];
    int count = -1;
    for (const char* p = palette; *p && count < 255; p = strchr(p, ',') ? strchr(p, ',') + 1 : p + strlen(p))
        colours[++count] = atoi(p);
    if (count < 1) return fprintf(stderr, "screen_probe: the palette needs two colours or more\n"), 1;
    const int whole[4] = {0, 0, s->width, s->height};
    double at = 0;
    Found block = wait_for(s, rgb_of(colours[0]), MIN_BLOCK, whole, &at, CLOCK_MONOTONIC);
    if (block.count == 0) return fprintf(stderr, "screen_probe: the key program's block never came on screen\n"), 1;
    const int box[4] = {block.x0, block.y0, block.x1 + 1, block.y1 + 1};
    if (start && !write_text(start, "start\n")) return 1;
    const KeyCode key = XKeysymToKeycode(s->display, XK_k);
    char* text = malloc((size_t)count * 16 + 4);
    size_t used = 0;
    text[used++] = '[';
    for (int n = 1; n <= count; n++) {
        // The block of the last key is whole on screen before the next press.
        usleep(60000 + (n % 5) * 10000);
        trace_step("press");
        const double pressed = now_ms(CLOCK_MONOTONIC);
        XTestFakeKeyEvent(s->display, key, True, CurrentTime);
        XTestFakeKeyEvent(s->display, key, False, CurrentTime);
        XFlush(s->display);
        // Most of the block in the new colour: the answer, not a frame half drawn.
        Found f = wait_for(s, rgb_of(colours[n]), block.count * 9 / 10, box, &at, CLOCK_MONOTONIC);
        if (f.count == 0) return fprintf(stderr, "screen_probe: key %d was never answered on screen\n", n), 1;
        trace_step("answer on screen");
        used += (size_t)sprintf(text + used, "%s%.2f", n > 1 ? "," : "", at - pressed);
    }
    // The key that ends echo_blocks.py.
    XTestFakeKeyEvent(s->display, key, True, CurrentTime);
    XTestFakeKeyEvent(s->display, key, False, CurrentTime);
    XSync(s->display, False);
    strcpy(text + used, "]\n");
    return write_text(out, text) ? 0 : 1;
}

int main(int argc, char** argv) {
    Probe s;
    if (argc == 5 && strcmp(argv[1], "first") == 0) return open_screen(&s) ? first(&s, argv[2], argv[3], argv[4]) : 1;
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "keys") == 0)
        return open_screen(&s) ? keys(&s, argv[2], argv[3], argc == 5 ? argv[4] : NULL) : 1;
    fprintf(stderr, "usage: screen_probe first COLOUR READY OUT | screen_probe keys C0,C1,... OUT [START]\n");
    return 2;
}
