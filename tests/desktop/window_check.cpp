// Starts the program on the X server in DISPLAY as a desktop would and checks
// its window from outside, through the X protocol: what a window manager reads
// from it and what the screen shows.
//
//   window_check GEARCALC SCREENSHOT.png [--pair-geometry] [GoogleTest options]
//
// With --pair-geometry the program starts with it: the main window must be
// the same, and the companion beside it must leave it the focus.
//
// QT_SCALE_FACTOR in the environment reaches the program; sizes in pixels are
// then expected scaled by it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/gears.xpm"

// Last: Xlib's macros (None, Status, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kCaption = "Основные геометричекие параметры (проектировочный расчет)";
const QSize kClientArea(312, 238);

Display* dpy = nullptr;
Window win = 0;
pid_t program = 0;
double scale = 1.0;
std::string screenshotPath;
bool withCompanion = false;
QImage atStart;  // the window as first shown, settled

// _MOTIF_WM_HINTS, as window managers read it.
constexpr unsigned long kHintsFunctions = 1, kHintsDecorations = 2;
constexpr unsigned long kFuncAll = 1, kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8,
                        kFuncMaximize = 16, kFuncClose = 32;
constexpr unsigned long kDecorAll = 1, kDecorBorder = 2, kDecorResizeH = 4, kDecorTitle = 8,
                        kDecorMenu = 16, kDecorMinimize = 32, kDecorMaximize = 64;

QSize scaled(QSize logical) {
    return QSize(static_cast<int>(std::lround(logical.width() * scale)),
                 static_cast<int>(std::lround(logical.height() * scale)));
}

Atom atom(const char* name) { return XInternAtom(dpy, name, False); }

// A property of format 32; Xlib hands those over as longs.
std::vector<unsigned long> cardinals(Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(dpy, w, atom(name), 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        format == 32 && data) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return out;
}

std::optional<std::string> utf8Property(Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> out;
    if (XGetWindowProperty(dpy, w, atom(name), 0, 1 << 16, False, atom("UTF8_STRING"), &type,
                           &format, &count, &after, &data) == Success &&
        type == atom("UTF8_STRING") && format == 8 && data) {
        out = std::string(reinterpret_cast<const char*>(data), count);
    }
    if (data) {
        XFree(data);
    }
    return out;
}

// WM_NAME in whatever encoding the program chose, as UTF-8.
std::optional<std::string> wmName(Window w) {
    XTextProperty prop{};
    if (!XGetWMName(dpy, w, &prop) || !prop.value) {
        return std::nullopt;
    }
    char** list = nullptr;
    int n = 0;
    std::optional<std::string> out;
    if (Xutf8TextPropertyToTextList(dpy, &prop, &list, &n) == Success && n == 1) {
        out = list[0];
    }
    if (list) {
        XFreeStringList(list);
    }
    XFree(prop.value);
    return out;
}

QSize windowSize() {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, win, &a)) {
        return {};
    }
    return QSize(a.width, a.height);
}

QImage grab() {
    const QSize size = windowSize();
    XImage* x = XGetImage(dpy, win, 0, 0, size.width(), size.height(), AllPlanes, ZPixmap);
    if (!x) {
        return {};
    }
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int xx = 0; xx < size.width(); ++xx) {
            const unsigned long p = XGetPixel(x, xx, y);
            line[xx] = qRgb((p & x->red_mask) >> 16, (p & x->green_mask) >> 8, p & x->blue_mask);
        }
    }
    XDestroyImage(x);
    return image;
}

// Polls the screen until `ok` holds for what it shows, or the time is up;
// returns the last image seen.
template <typename Ok>
QImage waitForScreen(Ok ok, std::chrono::milliseconds limit = 5000ms) {
    const auto end = Clock::now() + limit;
    QImage image;
    do {
        image = grab();
        if (!image.isNull() && ok(image)) {
            break;
        }
        std::this_thread::sleep_for(50ms);
    } while (Clock::now() < end);
    return image;
}

// Painted, not just cleared: more than a couple of colours show.
bool painted(const QImage& image) {
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb p = image.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), p) == seen.end()) {
                seen.push_back(p);
                if (seen.size() > 8) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Where two images differ inside `area`, or an empty rectangle.
QRect differences(const QImage& a, const QImage& b, QRect area) {
    QRect out;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                out |= QRect(x, y, 1, 1);
            }
        }
    }
    return out;
}

std::string describe(QRect r) {
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d at %d,%d", r.width(), r.height(), r.x(), r.y());
    return text;
}

// The program's shown top-level window whose caption is `caption` (any,
// when empty), or 0 once the time is up.
Window findWindow(std::chrono::seconds limit, const std::string& caption = kCaption) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program) {
            std::fprintf(stderr, "the program ended at start (status %d)\n", status);
            program = 0;
            return 0;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        Window found = 0;
        if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n && !found; ++i) {
                const std::vector<unsigned long> pid = cardinals(children[i], "_NET_WM_PID");
                XWindowAttributes a{};
                if (pid.size() == 1 && static_cast<pid_t>(pid[0]) == program &&
                    XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
                    (caption.empty() ||
                     utf8Property(children[i], "_NET_WM_NAME").value_or("") == caption)) {
                    found = children[i];
                }
            }
            if (children) {
                XFree(children);
            }
        }
        if (found) {
            return found;
        }
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

bool start(const char* gearcalc) {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no X server at DISPLAY=%s\n", std::getenv("DISPLAY"));
        return false;
    }
    XSetErrorHandler([](Display*, XErrorEvent* e) {
        std::fprintf(stderr, "X error %d on request %d\n", e->error_code, e->request_code);
        return 0;
    });
    XSetIOErrorHandler([](Display*) -> int {
        std::fprintf(stderr, "lost the X server\n");
        std::_Exit(1);
    });
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    program = fork();
    if (program == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (withCompanion) {
            execl(gearcalc, gearcalc, "--pair-geometry", static_cast<char*>(nullptr));
        } else {
            execl(gearcalc, gearcalc, static_cast<char*>(nullptr));
        }
        std::perror(gearcalc);
        std::_Exit(127);
    }
    win = findWindow(30s);
    if (!win) {
        std::fprintf(stderr, "no window of the program appeared\n");
        return false;
    }
    // Settled: painted, and the same on two looks in a row.
    QImage previous;
    atStart = waitForScreen(
        [&](const QImage& now) {
            const bool same = now == previous && painted(now);
            previous = now;
            return same;
        },
        10s);
    if (!screenshotPath.empty() && !atStart.save(QString::fromStdString(screenshotPath))) {
        std::fprintf(stderr, "cannot write %s\n", screenshotPath.c_str());
        return false;
    }
    return true;
}

void stop() {
    if (program > 0) {
        kill(program, SIGTERM);
        const auto end = Clock::now() + 5s;
        int status = 0;
        while (waitpid(program, &status, WNOHANG) == 0 && Clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    if (dpy) {
        XCloseDisplay(dpy);
    }
}

TEST(RealWindow, ClientAreaIs312By238At96Dpi) {
    EXPECT_EQ(windowSize(), scaled(kClientArea));
    EXPECT_EQ(atStart.size(), scaled(kClientArea));
}

TEST(RealWindow, CaptionIsTheTitleExactly) {
    const std::string netName = utf8Property(win, "_NET_WM_NAME").value_or("(none)");
    EXPECT_EQ(netName, kCaption) << "_NET_WM_NAME: " << netName;
    const std::string name = wmName(win).value_or("(none)");
    EXPECT_EQ(name, kCaption) << "WM_NAME: " << name;
}

TEST(RealWindow, OffersMinimizeAndResizeButNoMaximize) {
    const std::vector<unsigned long> hints = cardinals(win, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u);
    const unsigned long flags = hints[0], functions = hints[1], decorations = hints[2];
    ASSERT_TRUE(flags & kHintsFunctions);
    ASSERT_TRUE(flags & kHintsDecorations);
    // With the "all" bit set the others would be the ones taken away.
    EXPECT_FALSE(functions & kFuncAll);
    EXPECT_FALSE(functions & kFuncMaximize);
    for (unsigned long f : {kFuncResize, kFuncMove, kFuncMinimize, kFuncClose}) {
        EXPECT_TRUE(functions & f) << "function " << f;
    }
    EXPECT_FALSE(decorations & kDecorAll);
    EXPECT_FALSE(decorations & kDecorMaximize);
    for (unsigned long d : {kDecorBorder, kDecorResizeH, kDecorTitle, kDecorMenu, kDecorMinimize}) {
        EXPECT_TRUE(decorations & d) << "decoration " << d;
    }

    XSizeHints size{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(dpy, win, &size, &supplied));
    if (size.flags & PMaxSize) {
        const bool fixed = (size.flags & PMinSize) && size.min_width == size.max_width &&
                           size.min_height == size.max_height;
        EXPECT_FALSE(fixed) << "a fixed size would take the frame's resizing away";
    }
}

// A task bar at scale 2 or 4 picks the 64 or 128 image: the same drawing,
// each pixel doubled or quadrupled, not a smoothed enlargement.
TEST(RealWindow, IconHasTheGearsAt32AndPixelDoubledAt64And128) {
    const QImage gears = QImage(gears_xpm).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(gears.size(), QSize(32, 32));
    const std::vector<unsigned long> icon = cardinals(win, "_NET_WM_ICON");
    std::vector<std::string> sizes;
    std::vector<int> found;
    for (std::size_t i = 0; i + 2 <= icon.size();) {
        const unsigned long w = icon[i], h = icon[i + 1];
        const std::size_t pixels = i + 2;
        i = pixels + w * h;
        ASSERT_LE(i, icon.size()) << "a truncated icon";
        sizes.push_back(std::to_string(w) + "x" + std::to_string(h));
        if (w != h || (w != 32 && w != 64 && w != 128)) {
            continue;
        }
        const int size = static_cast<int>(w), factor = size / 32;
        found.push_back(size);
        int mismatches = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb got = static_cast<QRgb>(icon[pixels + y * size + x] & 0xffffffffu);
                const QRgb expected = gears.pixel(x / factor, y / factor);
                const bool clear = qAlpha(got) == 0 && qAlpha(expected) == 0;
                mismatches += !clear && got != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << "pixels of the " << size << " image that differ from the gears";
        EXPECT_EQ(qAlpha(icon[pixels]), 0) << "the corner should be transparent";
    }
    // Qt asks the icon for each of its sizes at the screen's scale, so at
    // scale 2 the 32 one is drawn from the 64 one and 128 is the largest.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    const std::vector<int> want =
        scale > 1 ? std::vector<int>{64, 128} : std::vector<int>{32, 64, 128};
    EXPECT_EQ(found, want) << ::testing::PrintToString(sizes);
}

TEST(RealWindow, ControlsStayInPlaceWhenResized) {
    if (withCompanion) {
        GTEST_SKIP() << "grown, the window would reach under the companion beside it";
    }
    const QSize original = scaled(kClientArea);
    const QRect layout(QPoint(0, 0), original);
    // Bottom right of the client area: no control reaches it.
    const QRgb background = atStart.pixel(original.width() - 1, original.height() - 1);

    for (QSize logical : {QSize(520, 400), QSize(200, 150), QSize(312, 500)}) {
        const QSize size = scaled(logical);
        XResizeWindow(dpy, win, size.width(), size.height());
        XSync(dpy, False);
        const QRect common = layout & QRect(QPoint(0, 0), size);
        bool restUnused = true;
        const QImage shown = waitForScreen([&](const QImage& now) {
            if (now.size() != size || !differences(now, atStart, common).isNull()) {
                return false;
            }
            restUnused = true;
            for (int y = 0; y < size.height() && restUnused; ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    if (!common.contains(x, y) && now.pixel(x, y) != background) {
                        restUnused = false;
                        break;
                    }
                }
            }
            return restUnused;
        });
        ASSERT_EQ(shown.size(), size) << "the window was not resized";
        const QRect moved = differences(shown, atStart, common);
        EXPECT_TRUE(moved.isNull()) << "at " << logical.width() << "x" << logical.height()
                                    << ", changed: " << describe(moved);
        EXPECT_TRUE(restUnused) << "something grew into the new space at " << logical.width() << "x"
                                << logical.height();
        if (HasFailure() && !screenshotPath.empty()) {
            shown.save(QString::fromStdString(screenshotPath + ".resized.png"));
            return;
        }
    }

    XResizeWindow(dpy, win, original.width(), original.height());
    XSync(dpy, False);
    const QImage back = waitForScreen([&](const QImage& now) { return now == atStart; });
    EXPECT_EQ(back, atStart) << "back at the first size, the window differs";
}

// The companion opens beside the main window and leaves it the input focus.
// Without a window manager nothing else moves the focus, so it shows where
// the program put it.
TEST(RealWindow, CompanionOpensBesideAndLeavesTheFocus) {
    if (!withCompanion) {
        GTEST_SKIP() << "the program runs without --pair-geometry";
    }
    {
        const Window companion = findWindow(10s, "Геометрия передачи");
        ASSERT_NE(companion, 0u) << "the companion window did not appear";
        XWindowAttributes main{}, other{};
        Window child = 0;
        int mainX = 0, mainY = 0, otherX = 0, otherY = 0;
        ASSERT_TRUE(XGetWindowAttributes(dpy, win, &main));
        ASSERT_TRUE(XGetWindowAttributes(dpy, companion, &other));
        XTranslateCoordinates(dpy, win, main.root, 0, 0, &mainX, &mainY, &child);
        XTranslateCoordinates(dpy, companion, other.root, 0, 0, &otherX, &otherY, &child);
        EXPECT_GE(otherX, mainX + scaled(kClientArea).width())
            << "the companion covers the main window";
    }
    // Let any late activation happen before looking.
    std::this_thread::sleep_for(500ms);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    EXPECT_EQ(focus, win) << "the input focus is not in the main window";
}

}  // namespace

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc == 4 && std::string(argv[3]) == "--pair-geometry") {
        withCompanion = true;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GEARCALC SCREENSHOT.png [--pair-geometry]\n", argv[0]);
        return 2;
    }
    screenshotPath = argv[2];
    if (const char* s = std::getenv("QT_SCALE_FACTOR"); s && *s) {
        scale = std::atof(s);
    }
    // For WM_NAME, which the program may send in the locale's compound text.
    if (!std::setlocale(LC_ALL, "")) {
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    if (!XSupportsLocale()) {
        std::fprintf(stderr, "Xlib does not support the locale %s\n",
                     std::setlocale(LC_ALL, nullptr));
        return 1;
    }
    if (!start(argv[1])) {
        stop();
        return 1;
    }
    const int rc = RUN_ALL_TESTS();
    stop();
    return rc;
}
