// A connection to the X server that the server has ended (here broken off by XKillClient, as `xkill` does; a logout
// ends it so): every connection the program opens goes on after it, on every thread, and a request whose answer never
// came gives the empty answer, whether or not its caller looks at the result. Run on a display under Xvfb
// (tests/CMakeLists.txt); a headless run has no connection to end. GTK's own connection ended so still turns keys
// into characters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "dialogs/dialog_backends.h"
#include "platform/headless.h"

// Xlib's names (None, Bool, Status) would clash with the programs' own above.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

// The X server breaks off the connection, as it would a library's: the next request that waits for it meets the end.
void EndFromOutside(Display* connection)
{
    const Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 40, 40, 0, 0, 0);
    XSync(connection, False);
    Display* killer = XOpenDisplay(nullptr);
    ASSERT_NE(killer, nullptr);
    XKillClient(killer, window);
    XSync(killer, False);
    XCloseDisplay(killer);
    XSync(connection, False);
}

// Ends the process with 0 once a connection ended under it has been used again on another thread, which would wait for
// ever on the connection Xlib keeps for the thread that met the end.
[[noreturn]] void UseAnEndedConnectionOnAnotherThread()
{
    Display* ended = XOpenDisplay(nullptr);
    if (!ended) _exit(2);
    alarm(10);
    EndFromOutside(ended);
    std::thread([ended] {
        XMapWindow(ended, DefaultRootWindow(ended));
        XSync(ended, False);
    }).join();
    _exit(0);
}

TEST(LostConnection, EveryConnectionGoesOnAfterTheServersEndOnEveryThread)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "no connection to end without a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UseAnEndedConnectionOnAnotherThread(), testing::ExitedWithCode(0), "");
}

// Ends the process with 0 once GTK has turned a key into a character after the server ended its connection, as it does
// with a key event that was read before the end. GDK's X backend takes a keyboard map it could not read as fatal.
[[noreturn]] void TranslateAKeyAfterTheServersEnd()
{
    alarm(10);
    if (!platform::dialogs::EnsureGtk()) _exit(2);
    GdkDisplay* gtks = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(gtks)) _exit(3);
    Display* connection = gdk_x11_display_get_xdisplay(gtks);
    const KeyCode a = XKeysymToKeycode(connection, XK_a);
    EndFromOutside(connection);
    guint keyval = 0;
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gtks), a, static_cast<GdkModifierType>(0), 0,
                                        &keyval, nullptr, nullptr, nullptr);
    _exit(keyval == GDK_KEY_a ? 0 : 4);
}

TEST(LostConnection, GtkTurnsAKeyIntoACharacterAfterTheServerEndedItsConnection)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "no connection to end without a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TranslateAKeyAfterTheServersEnd(), testing::ExitedWithCode(0), "");
}

// Memory that held something before each call, so that an answer left unwritten shows.
constexpr unsigned char kFormerly = 0xAB;

TEST(LostConnection, AnAnswerThatNeverCameIsTheEmptyOne)
{
    if (platform::IsHeadless()) GTEST_SKIP() << "no connection to end without a display";
    Display* ended = XOpenDisplay(nullptr);
    ASSERT_NE(ended, nullptr);
    // Going on after the end is the test above's; here it is only made sure of.
    XSetIOErrorExitHandler(
        ended, [](Display*, void*) {}, nullptr);
    const XIOErrorHandler before = XSetIOErrorHandler([](Display*) { return 0; });
    EndFromOutside(ended);

    // Xlib reads these answers whether or not they came.
    XModifierKeymap* modifiers = XGetModifierMapping(ended);
    ASSERT_NE(modifiers, nullptr);
    EXPECT_EQ(modifiers->max_keypermod, 0);
    XFreeModifiermap(modifiers);
    char keys[32];
    std::memset(keys, kFormerly, sizeof keys);
    XQueryKeymap(ended, keys);
    for (const char key : keys) EXPECT_EQ(key, 0);
    Window focus = 1;
    int revert = 1;
    XGetInputFocus(ended, &focus, &revert);
    EXPECT_EQ(focus, static_cast<Window>(None));
    EXPECT_EQ(XInternAtom(ended, "VELMORINE_NEVER_NAMED_BEFORE", False), static_cast<Atom>(None));
    int opcode = 1, event = 1, error = 1;
    EXPECT_FALSE(XQueryExtension(ended, "XInputExtension", &opcode, &event, &error));

    // The callers of these may not look at the result: they follow the attributes' screen and visual, and compare
    // the name.
    XWindowAttributes attributes;
    std::memset(&attributes, kFormerly, sizeof attributes);
    EXPECT_EQ(XGetWindowAttributes(ended, DefaultRootWindow(ended), &attributes), 0);
    EXPECT_EQ(attributes.screen, DefaultScreenOfDisplay(ended));
    EXPECT_EQ(attributes.visual, DefaultVisual(ended, DefaultScreen(ended)));
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    char* name = XGetAtomName(ended, 0x7FFF);  // not yet known to this connection
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "");
    XFree(name);
    XCloseDisplay(ended);
    XSetIOErrorHandler(before);
}

}  // namespace
