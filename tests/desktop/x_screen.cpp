/*
 * Runs a private X server, with a window manager if asked, and acts on it as a player, a desktop
 * and an observer would. The constructor starts Xvfb through spawn and connects x_ to the display
 * it names; the input, window and capture calls then use that connection. Most calls that change
 * something end in sync, which waits for the server but not for the program, so callers follow
 * them with wait_until. Counting pictures needs a second connection, recording_, whose replies are
 * handled in pictures_sent. The destructor takes this down in reverse, with the server last.
 */
#include "tests/desktop/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace desktop_test {
namespace {

constexpr int SCREEN_SIZE = 2048;           // room for the small program at four times its screen
constexpr milliseconds START_LIMIT(60000);  // a loaded machine is slow to start a server

// A window that goes away between a look and a call is no reason to end the test program.
int ignore_x_error(Display* /*x*/, XErrorEvent* /*error*/) {
    return 0;
}

// The pointers reach into the given strings, which must outlive them unchanged. The null at the
// end is how execve finds the end of a list.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Called from XRecordProcessReplies. The server also reports the start and end of the recording,
// which are not requests and must not be counted. The data belongs to this callback, so it is
// freed in either case.
void count_picture(XPointer closure, XRecordInterceptData* data) {
    if (data->category == XRecordFromClient) {
        ++*reinterpret_cast<std::uint64_t*>(closure);
    }
    XRecordFreeData(data);
}

}  // namespace

// The condition is tried before the clock is read, so it is tested at least once even with a limit
// of zero. A slow condition can carry the wait past its limit.
bool wait_until(milliseconds limit, const std::function<bool()>& ready) {
    const Clock::time_point end = Clock::now() + limit;
    while (!ready()) {
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(15));
    }
    return true;
}

// The program's full path, found along PATH as a shell finds it.
std::string program_path(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // After the last colon find returns npos, which min brings down to the length. For
        // "/usr/bin:/bin" the ends are 8 and 13, and the next start, 14, ends the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    // Nothing was found: execve does not search PATH, so unless the working folder holds such a
    // program, the child ends with 127.
    return name;
}

// The child ends when the test program does, however that ends, so that no server or game
// outlives it. Between the fork and the exec it makes only system calls.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& folder, const std::string& output_file) {
    std::vector<std::string> args = argv;
    args[0] = program_path(args[0]);
    std::vector<std::string> env = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its "=", so a given "DISPLAY=:400" replaces an inherited "DISPLAY=:0" but
        // leaves a longer name that starts the same way.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool overridden = false;
        for (const std::string& given : environment) {
            overridden = overridden || given.compare(0, name.size(), name) == 0;
        }
        if (!overridden) {
            env.push_back(text);
        }
    }
    // Built before the fork, because allocating memory in the child could wait for ever on a lock
    // that another thread held at the fork.
    std::vector<char*> arg_pointers = c_strings(args);
    std::vector<char*> env_pointers = c_strings(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // The parent leaves here, and so does a failed fork, with -1.
    if (pid != 0) {
        return pid;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal will come. The child then has another
    // parent already, which this comparison shows.
    if (getppid() != parent || (!folder.empty() && chdir(folder.c_str()) != 0)) {
        _exit(127);
    }
    if (!output_file.empty()) {
        // Appended to, as several server starts can share one log.
        const int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
    }
    execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    _exit(127);
}

// Gives the exit code, 128 plus the signal's number if a signal ended it (SIGTERM, 15, gives 143),
// or -1 if it was still running at the limit. Success reaps the child, after which its number must
// not be waited for again.
int wait_exit(pid_t pid, milliseconds limit) {
    int status = -1;
    bool ended = wait_until(limit, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void stop(pid_t pid) {
    // The test for pid <= 0 matters: kill with -1 would signal every process it may reach. The
    // waitpid also reaps a child that has already ended.
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) == pid) {
        return;
    }
    kill(pid, SIGTERM);
    if (wait_exit(pid, milliseconds(5000)) < 0) {
        // SIGKILL cannot be caught, so the wait without a limit that follows does come back.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

XScreen::XScreen(bool window_manager) {
    // The handler holds for the whole process. Xlib's own would end the program on the first
    // error.
    XSetErrorHandler(ignore_x_error);
    if (start_server() && window_manager) {
        start_window_manager();
    }
}

XScreen::~XScreen() {
    // The order matters: the context is ended over x_, sync makes sure the server has done it, and
    // the last replies are read before the context is freed and its connection closed.
    if (recording_ != nullptr) {
        // The recording connection answers nothing else until its context ends.
        XRecordDisableContext(x_, recording_context_);
        sync();
        XRecordProcessReplies(recording_);
        XRecordFreeContext(x_, recording_context_);
        sync();
        XCloseDisplay(recording_);
    }
    if (x_ != nullptr) {
        XCloseDisplay(x_);
    }
    // The window manager is a client of the server, so it is stopped first.
    stop(window_manager_);
    stop(server_);
}

// A display number of our own: Xvfb is tried on each number from FIRST_DISPLAY up, and one that
// another server holds makes it end at once. Numbers that far up are clear of the ones people
// and tools take by habit (":0", ":99"), so that nothing else ever talks to our screen.
bool XScreen::start_server() {
    constexpr int FIRST_DISPLAY = 400;
    constexpr int DISPLAYS_TRIED = 500;
    // One deadline for all the numbers tried, not one for each.
    const Clock::time_point end = Clock::now() + START_LIMIT;
    for (int display = FIRST_DISPLAY;
         display < FIRST_DISPLAY + DISPLAYS_TRIED && Clock::now() < end; ++display) {
        if (start_server_on(display, end)) {
            x_ = XOpenDisplay(display_name_.c_str());
            int event_base = 0;
            int error_base = 0;
            int major = 0;
            int minor = 0;
            // Pointer and key events are made through the XTEST extension, so a server without it
            // is of no use here.
            if (x_ == nullptr ||
                !XTestQueryExtension(x_, &event_base, &error_base, &major, &minor)) {
                failure_ = "no connection with the test extension to " + display_name_;
                return false;
            }
            return true;
        }
    }
    failure_ = "Xvfb did not start (is it installed? scripts/install-deps.sh test): " +
               read_text(logs_.path() + "/server.txt");
    return false;
}

// The server names its display through the pipe once it listens; it ends at once when
// another holds the number.
bool XScreen::start_server_on(int display, Clock::time_point end) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return false;
    }
    // The server gets the writing end by inheritance, as it is told that descriptor's number; the
    // reading end is kept from it.
    fcntl(pipe_ends[0], F_SETFD, FD_CLOEXEC);
    const std::string size =
        std::to_string(SCREEN_SIZE) + "x" + std::to_string(SCREEN_SIZE) + "x24";
    server_ = spawn({"Xvfb", ":" + std::to_string(display), "-displayfd",
                     std::to_string(pipe_ends[1]), "-screen", "0", size, "-nolisten", "tcp"},
                    {}, "", logs_.path() + "/server.txt");
    // With our copy of the writing end closed, a server that ends closes the last one, and read
    // returns 0 at once. Were it left open, the loop would run on to the deadline.
    close(pipe_ends[1]);
    std::string number;
    while (server_ > 0 && number.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd ready = {pipe_ends[0], POLLIN, 0};
        // The short poll lets the loop look at the deadline ten times a second.
        if (poll(&ready, 1, 100) > 0) {
            char text[16];
            const ssize_t n = read(pipe_ends[0], text, sizeof text);
            if (n <= 0) {
                break;
            }
            // The number may come in pieces; the newline marks it complete.
            number.append(text, static_cast<std::size_t>(n));
        }
    }
    close(pipe_ends[0]);
    if (number.find('\n') == std::string::npos) {
        stop(server_);
        // Forgotten once stopped, so that the destructor does not stop a process number that may
        // since belong to another.
        server_ = -1;
        return false;
    }
    display_name_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

// A window manager that is ready names a window of its own in this property of the root. Its start
// is no proof of that, so the property is polled until it holds one value.
bool XScreen::start_window_manager() {
    window_manager_ =
        spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_name_}, "", "/dev/null");
    const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool up = window_manager_ > 0 && wait_until(START_LIMIT, [&] {
                        Atom type = None;
                        int format = 0;
                        unsigned long count = 0;
                        unsigned long after = 0;
                        unsigned char* data = nullptr;
                        XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, XA_WINDOW,
                                           &type, &format, &count, &after, &data);
                        if (data != nullptr) {
                            XFree(data);
                        }
                        return count == 1;
                    });
    if (!up) {
        failure_ = "openbox did not start (is it installed? scripts/install-deps.sh test): " +
                   read_text(logs_.path() + "/window_manager.txt");
    }
    return up;
}

// Searches depth first. A window manager puts a program's window inside a frame, so looking at the
// root's own children would not be enough. A window that vanishes on the way has no children to
// give and counts as not found.
Window XScreen::client_under(Window parent, const std::string& title) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x_, parent, &root, &up, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(x_, children[i], &name) != 0 && name != nullptr) {
            if (title == name) {
                found = children[i];
            }
            XFree(name);
        }
        if (found == 0) {
            found = client_under(children[i], title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Gives 0 for a window that exists but is not yet on the screen, so a caller can go on asking
// until it can be used.
Window XScreen::find_window(const std::string& title) {
    const Window window = client_under(DefaultRootWindow(x_), title);
    return window != 0 && viewable(window) ? window : 0;
}

// IsViewable needs the window and its ancestors mapped: a mapped window within a hidden frame does
// not count.
bool XScreen::viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The first value of WM_STATE, such as 1 for normal and 3 for iconic, or 0 when the property is
// absent.
long XScreen::wm_state(Window window) {
    const Atom state = XInternAtom(x_, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long value = 0;
    if (XGetWindowProperty(x_, window, state, 0, 2, False, state, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && count >= 1 && format == 32) {
        // Xlib hands over 32-bit property values as longs, whatever the size of a long.
        value = reinterpret_cast<long*>(data)[0];
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

bool XScreen::size_of(Window window, int* width, int* height) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x_, window, &attributes) == 0) {
        return false;
    }
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

// False means that no picture could be taken, and leaves *image untouched. That also happens when
// the window is hidden or resized between these calls, or reaches past the screen's edge, where
// XGetImage fails.
bool XScreen::capture(Window window, WindowImage* image) {
    int width = 0;
    int height = 0;
    if (!viewable(window) || !size_of(window, &width, &height)) {
        return false;
    }
    XImage* got = XGetImage(x_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (got == nullptr) {
        return false;
    }
    image->width = width;
    image->height = height;
    image->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // With this layout whole rows can be copied; any other goes pixel by pixel through XGetPixel,
    // which is much slower.
    const bool plain = got->bits_per_pixel == 32 && got->red_mask == 0xFF0000 &&
                       got->green_mask == 0xFF00 && got->blue_mask == 0xFF;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = image->pixels.data() + static_cast<std::size_t>(y) * width;
        if (plain) {
            // Row by row, since the server's rows may be padded.
            std::memcpy(out, got->data + static_cast<std::ptrdiff_t>(y) * got->bytes_per_line,
                        static_cast<std::size_t>(width) * 4);
            for (int x = 0; x < width; ++x) {
                // The top byte carries no colour and may hold anything, which would spoil a
                // comparison with 0xRRGGBB values.
                out[x] &= 0xFFFFFF;
            }
        } else {
            for (int x = 0; x < width; ++x) {
                out[x] = static_cast<std::uint32_t>(XGetPixel(got, x, y)) & 0xFFFFFF;
            }
        }
    }
    XDestroyImage(got);
    return true;
}

void XScreen::sync() {
    // Returns once the server has handled everything sent so far; False keeps events that have
    // arrived in the queue.
    XSync(x_, False);
}

void XScreen::move_to(Window window, int x, int y) {
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    // XTEST moves the pointer in root coordinates, so the window's place on the screen, frame
    // included, is added first.
    XTranslateCoordinates(x_, window, DefaultRootWindow(x_), x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(x_, DefaultScreen(x_), root_x, root_y, CurrentTime);
    sync();
}

// The server gives a button event to what lies under the pointer, so the pointer goes there first.
// The button stays down until release.
void XScreen::press(Window window, int x, int y) {
    move_to(window, x, y);
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    sync();
}

void XScreen::release(Window window, int x, int y) {
    move_to(window, x, y);
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    sync();
}

void XScreen::click(Window window, int x, int y) {
    press(window, x, y);
    release(window, x, y);
}

// The server holds each press a moment, as a player's finger does: a key let go and pressed
// again within two milliseconds is taken by SDL for the key held down and repeating.
void XScreen::key(unsigned long keysym) {
    constexpr unsigned long FINGER_MS = 20;
    const KeyCode code = XKeysymToKeycode(x_, keysym);
    // The delay comes before the press: two calls in a row leave at least 20 ms between one
    // release and the next press.
    XTestFakeKeyEvent(x_, code, True, FINGER_MS);
    XTestFakeKeyEvent(x_, code, False, CurrentTime);
    sync();
}

void XScreen::focus(Window window) {
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    sync();
}

void XScreen::focus_root() {
    focus(DefaultRootWindow(x_));
}

// Under a window manager this is a request, which it may change. The program's redraw comes later
// still.
void XScreen::move_resize(Window window, int x, int y, int width, int height) {
    XMoveResizeWindow(x_, window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    sync();
}

// What a window manager sends when the close box is clicked: the program is asked to end and does
// so in its own way. With an empty event mask the message goes to the client that created the
// window.
void XScreen::close_request(Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, window, False, NoEventMask, &event);
    sync();
}

// This too is a message to the window manager; wm_state tells when it has been carried out.
void XScreen::iconify(Window window) {
    XIconifyWindow(x_, window, DefaultScreen(x_));
    sync();
}

void XScreen::activate(Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // asked for by a pager or taskbar
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root with these masks because the window manager listens there for such
    // requests.
    XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    sync();
}

Window XScreen::focused() {
    Window window = 0;
    int revert = 0;
    XGetInputFocus(x_, &window, &revert);
    return window;
}

Window XScreen::open_other_window(int x, int y, int width, int height) {
    const Window window =
        XCreateSimpleWindow(x_, DefaultRootWindow(x_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(x_, DefaultScreen(x_)),
                            WhitePixel(x_, DefaultScreen(x_)));
    XStoreName(x_, window, "another program");
    XSizeHints hints = {};
    // Marks the place and size as the user's choice, which window managers respect more than a
    // program's.
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(x_, window, &hints);
    XMapWindow(x_, window);
    sync();
    return window;
}

// The plain image request and the shared-memory one, which SDL uses on a local server.
bool XScreen::count_pictures(Window window) {
    int shm_major = 0;
    int event_base = 0;
    int error_base = 0;
    recording_ = XOpenDisplay(display_name_.c_str());
    XRecordRange* range = XRecordAllocRange();
    if (recording_ == nullptr || range == nullptr ||
        !XQueryExtension(x_, "MIT-SHM", &shm_major, &event_base, &error_base)) {
        return false;
    }
    // Two ranges in one: the core PutImage request, and of the shared-memory extension its
    // PutImage alone. The extension's major number is given out by the server at run time, so it
    // is asked for above.
    range->core_requests.first = X_PutImage;
    range->core_requests.last = X_PutImage;
    range->ext_requests.ext_major.first = static_cast<unsigned char>(shm_major);
    range->ext_requests.ext_major.last = static_cast<unsigned char>(shm_major);
    range->ext_requests.ext_minor.first = X_ShmPutImage;
    range->ext_requests.ext_minor.last = X_ShmPutImage;
    XRecordClientSpec client = window;  // any resource of a client names it
    recording_context_ = XRecordCreateContext(x_, 0, &client, 1, &range, 1);
    XFree(range);
    // The context is made over x_ but enabled over recording_. The server must know it before the
    // other connection names it.
    sync();
    return recording_context_ != 0 &&
           XRecordEnableContextAsync(recording_, recording_context_, count_picture,
                                     reinterpret_cast<XPointer>(&pictures_)) != 0;
}

// Runs count_picture on what has arrived, without waiting for more. The count runs on from when
// recording began, so callers compare two readings.
std::uint64_t XScreen::pictures_sent() {
    if (recording_ != nullptr) {
        XRecordProcessReplies(recording_);
    }
    return pictures_;
}

}  // namespace desktop_test
