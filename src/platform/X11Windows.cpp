/*
 * Finds, names and closes the top-level windows of other processes over X11, using libxcb
 * functions loaded at run time. xcb() loads and resolves those functions once. The constructor
 * opens one connection to the display's screen and keeps that screen's root window. Every query
 * then sends its request and takes the reply at once, freeing it through Reply. windowOfProcess
 * walks the root's children, and one level below a frame, matching _NET_WM_PID; title and
 * requestClose work on a window found this way.
 */
#include "platform/X11Windows.h"

#include "platform/LoadedLibrary.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The most characters kept of a title; the same number is passed as the length of the title
// property to read.
constexpr int TitleChars = 256;

// xcb hands out replies allocated with malloc.
struct FreeReply
{
    // Replies come from malloc, so free, not delete, releases them.
    void operator()(void* reply) const { std::free(reply); }
};
// A Reply frees its xcb reply or error when it leaves scope; an empty Reply frees nothing.
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

// libxcb is loaded when a window is first looked up, not linked: the
// program and the libraries below the widgets never need an X server.
struct LibXcb
{
    decltype(&::xcb_connect) connect = nullptr;
    decltype(&::xcb_connection_has_error) connectionHasError = nullptr;
    decltype(&::xcb_disconnect) disconnect = nullptr;
    decltype(&::xcb_get_setup) getSetup = nullptr;
    decltype(&::xcb_setup_roots_iterator) setupRootsIterator = nullptr;
    decltype(&::xcb_screen_next) screenNext = nullptr;
    decltype(&::xcb_intern_atom) internAtom = nullptr;
    decltype(&::xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&::xcb_get_property) getProperty = nullptr;
    decltype(&::xcb_get_property_reply) getPropertyReply = nullptr;
    decltype(&::xcb_get_property_value) getPropertyValue = nullptr;
    decltype(&::xcb_get_property_value_length) getPropertyValueLength = nullptr;
    decltype(&::xcb_get_window_attributes) getWindowAttributes = nullptr;
    decltype(&::xcb_get_window_attributes_reply) getWindowAttributesReply = nullptr;
    decltype(&::xcb_query_tree) queryTree = nullptr;
    decltype(&::xcb_query_tree_reply) queryTreeReply = nullptr;
    decltype(&::xcb_query_tree_children) queryTreeChildren = nullptr;
    decltype(&::xcb_query_tree_children_length) queryTreeChildrenLength = nullptr;
    decltype(&::xcb_send_event_checked) sendEventChecked = nullptr;
    decltype(&::xcb_request_check) requestCheck = nullptr;
};

// Null when the library or one of its functions cannot be found: no window
// is found then, as without a display.
const LibXcb* xcb()
{
    // Initialised once, thread-safely under the language's rules for local statics. A failed load
    // is remembered as null and never tried again.
    static const LibXcb* const loaded = []() -> const LibXcb* {
        // The name with version 1 asks for the major-version-1 file of the library. Both objects
        // are static, so the resolved pointers stay valid for the whole process.
        static QLibrary library(QStringLiteral("xcb"), 1);
        static LibXcb x;
        if (!library.load())
            return nullptr;
        // The && chain stops at the first resolve that fails, and any miss leaves the whole table
        // unused.
        const bool all = resolve(library, "xcb_connect", &x.connect)
            && resolve(library, "xcb_connection_has_error", &x.connectionHasError)
            && resolve(library, "xcb_disconnect", &x.disconnect)
            && resolve(library, "xcb_get_setup", &x.getSetup)
            && resolve(library, "xcb_setup_roots_iterator", &x.setupRootsIterator)
            && resolve(library, "xcb_screen_next", &x.screenNext)
            && resolve(library, "xcb_intern_atom", &x.internAtom)
            && resolve(library, "xcb_intern_atom_reply", &x.internAtomReply)
            && resolve(library, "xcb_get_property", &x.getProperty)
            && resolve(library, "xcb_get_property_reply", &x.getPropertyReply)
            && resolve(library, "xcb_get_property_value", &x.getPropertyValue)
            && resolve(library, "xcb_get_property_value_length", &x.getPropertyValueLength)
            && resolve(library, "xcb_get_window_attributes", &x.getWindowAttributes)
            && resolve(library, "xcb_get_window_attributes_reply", &x.getWindowAttributesReply)
            && resolve(library, "xcb_query_tree", &x.queryTree)
            && resolve(library, "xcb_query_tree_reply", &x.queryTreeReply)
            && resolve(library, "xcb_query_tree_children", &x.queryTreeChildren)
            && resolve(library, "xcb_query_tree_children_length", &x.queryTreeChildrenLength)
            && resolve(library, "xcb_send_event_checked", &x.sendEventChecked)
            && resolve(library, "xcb_request_check", &x.requestCheck);
        return all ? &x : nullptr;
    }();
    return loaded;
}

} // namespace

X11Windows::X11Windows()
{
    // Leaving early keeps m_connection null. The public queries and the destructor check it before
    // touching xcb().
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !xcb())
        return;
    const LibXcb& x = *xcb();
    int screenNumber = 0;
    // A null display name makes xcb read DISPLAY, and screenNumber receives the screen that
    // DISPLAY names.
    xcb_connection_t* connection = x.connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // disconnected.
    if (x.connectionHasError(connection)) {
        x.disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = x.setupRootsIterator(x.getSetup(connection));
    // Steps the iterator on to the display's screen; for ":0.1" it advances once.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        x.screenNext(&it);
    // A screen number beyond the server's screens leaves the object unconnected.
    if (!it.rem) {
        x.disconnect(connection);
        return;
    }
    m_root = it.data->root;
    m_connection = connection;
}

X11Windows::~X11Windows()
{
    if (m_connection)
        xcb()->disconnect(m_connection);
}

quint32 X11Windows::atom(const char* name) const
{
    const LibXcb& x = *xcb();
    // only_if_exists is 1, so an atom that no client has made is not created; it comes back as
    // XCB_ATOM_NONE.
    Reply<xcb_intern_atom_reply_t> reply(x.internAtomReply(
        m_connection, x.internAtom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    // A failed request gives a null reply, and so XCB_ATOM_NONE as well.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

qint64 X11Windows::processOf(quint32 window) const
{
    const LibXcb& x = *xcb();
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    if (pidAtom == XCB_ATOM_NONE)
        return 0;
    Reply<xcb_get_property_reply_t> reply(x.getPropertyReply(
        m_connection, x.getProperty(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // A window without the property, or with a value of another form or shorter than 4 bytes,
    // reads as owner 0.
    if (!reply || reply->format != 32 || x.getPropertyValueLength(reply.get()) < 4)
        return 0;
    return *static_cast<const uint32_t*>(x.getPropertyValue(reply.get()));
}

bool X11Windows::shown(quint32 window) const
{
    const LibXcb& x = *xcb();
    Reply<xcb_get_window_attributes_reply_t> reply(
        x.getWindowAttributesReply(m_connection, x.getWindowAttributes(m_connection, window), nullptr));
    // Only the viewable state counts. An unmapped window, or a mapped one under an unmapped
    // parent, is not shown.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

quint32 X11Windows::windowOfProcess(qint64 pid, bool includeHidden) const
{
    // A pid of 0 or below is refused, since processOf uses 0 for a window with no known owner.
    if (!m_connection || pid <= 0)
        return 0;
    const LibXcb& x = *xcb();
    Reply<xcb_query_tree_reply_t> tree(
        x.queryTreeReply(m_connection, x.queryTree(m_connection, m_root), nullptr));
    if (!tree)
        return 0;
    // Children come in stacking order, bottom first, so the first match is the lowest window of
    // the process.
    const xcb_window_t* children = x.queryTreeChildren(tree.get());
    const int count = x.queryTreeChildrenLength(tree.get());
    for (int i = 0; i < count; ++i) {
        const xcb_window_t child = children[i];
        qint64 owner = processOf(child);
        xcb_window_t candidate = child;
        // A child that carries another process's PID is skipped. A child with a PID is never
        // searched below.
        if (owner == 0) {
            // A window manager's frame: the client is one level down.
            Reply<xcb_query_tree_reply_t> inner(
                x.queryTreeReply(m_connection, x.queryTree(m_connection, child), nullptr));
            if (!inner)
                continue;
            const xcb_window_t* grandChildren = x.queryTreeChildren(inner.get());
            // The loop stops at the first grandchild that the process owns.
            for (int j = 0; j < x.queryTreeChildrenLength(inner.get()) && owner != pid; ++j) {
                if (processOf(grandChildren[j]) == pid) {
                    owner = pid;
                    candidate = grandChildren[j];
                }
            }
        }
        // Visibility is tested on the client window found, not on its frame.
        if (owner == pid && (includeHidden || shown(candidate)))
            return candidate;
    }
    return 0;
}

QString X11Windows::title(quint32 window) const
{
    if (!m_connection || window == 0)
        return {};
    const LibXcb& x = *xcb();
    // read reports found only when the property has the type asked for and an 8-bit format. The
    // bytes are those the server sent, up to the requested length.
    const auto read = [&](xcb_atom_t property, xcb_atom_t type) {
        // 256 characters of UTF-8 take at most 1024 bytes: 256 units of 4.
        Reply<xcb_get_property_reply_t> reply(x.getPropertyReply(
            m_connection, x.getProperty(m_connection, 0, window, property, type, 0, TitleChars), nullptr));
        // A property of another type comes back with its own type and no value, and it is rejected
        // here.
        if (!reply || reply->type != type || reply->format != 8)
            return std::pair<bool, QByteArray>(false, {});
        return std::pair<bool, QByteArray>(true,
            QByteArray(static_cast<const char*>(x.getPropertyValue(reply.get())),
                x.getPropertyValueLength(reply.get())));
    };
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    // _NET_WM_NAME as UTF8_STRING wins. An empty title there still counts as found and is returned
    // empty.
    if (const auto [found, bytes] = read(atom("_NET_WM_NAME"), utf8); found)
        return QString::fromUtf8(bytes).left(TitleChars);
    // WM_NAME comes as Latin-1 (STRING) or, from newer clients, as UTF-8.
    if (const auto [found, bytes] = read(XCB_ATOM_WM_NAME, XCB_ATOM_STRING); found)
        return QString::fromLatin1(bytes).left(TitleChars);
    if (const auto [found, bytes] = read(XCB_ATOM_WM_NAME, utf8); found)
        return QString::fromUtf8(bytes).left(TitleChars);
    return {};
}

bool X11Windows::requestClose(quint32 window) const
{
    if (!m_connection || window == 0)
        return false;
    const LibXcb& x = *xcb();
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return false;
    // Zero-initialised, so the unused data words and the padding go out as zeros.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    // The second data word carries the timestamp; XCB_CURRENT_TIME lets the server use its current
    // time.
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With propagate 0 and an empty event mask, the event goes to the client that created the
    // window.
    const xcb_void_cookie_t cookie = x.sendEventChecked(
        m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // The checked request makes the round trip now. A window that no longer exists gives an error
    // reply, and so false.
    Reply<xcb_generic_error_t> error(x.requestCheck(m_connection, cookie));
    // True means only that the server accepted the event; the client may still decline to close.
    return !error;
}

} // namespace platform
