// The processes that show windows on an X display, as the X server knows them
// (the X-Resource extension's client ids), not as the windows say: a window
// need not name its process (_NET_WM_PID), and SDL's own message box does
// not. The server knows the process of every client that connected through
// its local socket, which is how the tests' virtual displays are reached.
#pragma once
#include <sys/types.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace orv::test {

class WindowOwners {
 public:
  // Connects to the display (":N") for the helper's lifetime.
  explicit WindowOwners(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) return;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_res_id);
    if (extension == nullptr || !extension->present) return;
    // Client ids (and with them the client's process) came with version 1.2.
    Reply<xcb_res_query_version_reply_t> version(
        xcb_res_query_version_reply(connection_, xcb_res_query_version(connection_, 1, 2), nullptr),
        &std::free);
    usable_ =
        version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
  }
  ~WindowOwners() { xcb_disconnect(connection_); }
  WindowOwners(const WindowOwners&) = delete;
  WindowOwners& operator=(const WindowOwners&) = delete;

  // False without a connection or without an X server that tells processes.
  bool Usable() const { return usable_; }

  // The processes owning a window that is viewable now (mapped, and all its
  // ancestors too). A window that goes during the look is simply passed by.
  std::set<pid_t> OfViewableWindows() {
    std::set<pid_t> owners;
    if (!usable_) return owners;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem != 0;
         xcb_screen_next(&screen)) {
      AddViewableBelow(screen.data->root, owners);
    }
    return owners;
  }

 private:
  template <typename T>
  using Reply = std::unique_ptr<T, decltype(&std::free)>;

  void AddViewableBelow(xcb_window_t parent, std::set<pid_t>& owners) {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr), &std::free);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
      Reply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[i]),
                                          nullptr),
          &std::free);
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      if (const pid_t owner = OwnerOf(children[i]); owner > 0) owners.insert(owner);
      AddViewableBelow(children[i], owners);
    }
  }

  // The process of the client that made the window; 0 when the server does
  // not know it (the window is gone, or its client is not local).
  pid_t OwnerOf(xcb_window_t window) {
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    Reply<xcb_res_query_client_ids_reply_t> ids(
        xcb_res_query_client_ids_reply(connection_, xcb_res_query_client_ids(connection_, 1, &spec), nullptr),
        &std::free);
    if (!ids) return 0;
    for (auto id = xcb_res_query_client_ids_ids_iterator(ids.get()); id.rem != 0;
         xcb_res_client_id_value_next(&id)) {
      if ((id.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
          xcb_res_client_id_value_value_length(id.data) >= 1) {
        return static_cast<pid_t>(xcb_res_client_id_value_value(id.data)[0]);
      }
    }
    return 0;
  }

  xcb_connection_t* connection_ = nullptr;
  bool usable_ = false;
};

}  // namespace orv::test
