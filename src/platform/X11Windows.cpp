#include "platform/X11Windows.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

constexpr int TitleChars = 256;

// xcb hands out replies allocated with malloc.
struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

X11Windows::X11Windows()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return;
    }
    m_root = it.data->root;
    m_connection = connection;
}

X11Windows::~X11Windows()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

quint32 X11Windows::atom(const char* name) const
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

qint64 X11Windows::processOf(quint32 window) const
{
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    if (pidAtom == XCB_ATOM_NONE)
        return 0;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

bool X11Windows::shown(quint32 window) const
{
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

quint32 X11Windows::windowOfProcess(qint64 pid, bool includeHidden) const
{
    if (!m_connection || pid <= 0)
        return 0;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        const xcb_window_t child = children[i];
        qint64 owner = processOf(child);
        xcb_window_t candidate = child;
        if (owner == 0) {
            // A window manager's frame: the client is one level down.
            Reply<xcb_query_tree_reply_t> inner(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, child), nullptr));
            if (!inner)
                continue;
            const xcb_window_t* grandChildren = xcb_query_tree_children(inner.get());
            for (int j = 0; j < xcb_query_tree_children_length(inner.get()) && owner != pid; ++j) {
                if (processOf(grandChildren[j]) == pid) {
                    owner = pid;
                    candidate = grandChildren[j];
                }
            }
        }
        if (owner == pid && (includeHidden || shown(candidate)))
            return candidate;
    }
    return 0;
}

QString X11Windows::title(quint32 window) const
{
    if (!m_connection || window == 0)
        return {};
    const auto read = [&](xcb_atom_t property, xcb_atom_t type) {
        // 256 characters of UTF-8 take at most 1024 bytes: 256 units of 4.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, TitleChars), nullptr));
        if (!reply || reply->type != type || reply->format != 8)
            return std::pair<bool, QByteArray>(false, {});
        return std::pair<bool, QByteArray>(true,
            QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                xcb_get_property_value_length(reply.get())));
    };
    const xcb_atom_t utf8 = atom("UTF8_STRING");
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
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return false;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t cookie = xcb_send_event_checked(
        m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    Reply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
    return !error;
}

} // namespace platform
