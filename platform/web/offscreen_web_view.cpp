#include "platform/web/offscreen_web_view.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstring>

#include "platform/web/gtk_thread.h"

namespace platform::web {

struct OffscreenWebView::Widgets {
  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
  WebKitWebContext* context = nullptr;
  bool closed = false;  // torn down: nothing is built again
};

struct ViewCallbacks {
  // The page is drawn only when it changed: drawing makes the view wait for
  // the web process, and drawing on a timer could keep it waiting for good.
  static gboolean OnDamage(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<OffscreenWebView*>(self)->DrawPicture();
    return FALSE;
  }
  // Pages may not take the view anywhere but to http and https pages, and
  // never open windows of their own.
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri == nullptr || !OffscreenWebView::IsAllowedUri(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
};

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

constexpr char kBlankPage[] = "about:blank";

}  // namespace

OffscreenWebView::OffscreenWebView() : widgets_(std::make_unique<Widgets>()) {}

bool OffscreenWebView::IsAllowedUri(const std::string& uri) {
  return StartsWith(uri, "http://") || StartsWith(uri, "https://") || uri == kBlankPage;
}

std::shared_ptr<OffscreenWebView> OffscreenWebView::Create() {
  if (!StartGtkThread()) return nullptr;
  return std::shared_ptr<OffscreenWebView>(new OffscreenWebView());
}

void OffscreenWebView::Build() {
  Widgets& w = *widgets_;
  // A context of our own (the default one cannot be torn down safely when
  // GTK runs on a thread other than the process's first), kept in memory
  // only: two clients on one machine never wait on each other's stores.
  w.context = webkit_web_context_new_ephemeral();
  w.view = webkit_web_view_new_with_context(w.context);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(w.view));
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  g_signal_connect(w.view, "decide-policy", G_CALLBACK(ViewCallbacks::OnDecidePolicy), this);
  w.window = gtk_offscreen_window_new();
  gtk_widget_set_size_request(w.view, kWidth, kHeight);
  gtk_container_add(GTK_CONTAINER(w.window), w.view);
  g_signal_connect(w.window, "damage-event", G_CALLBACK(ViewCallbacks::OnDamage), this);
  gtk_widget_show_all(w.window);
}

void OffscreenWebView::DrawPicture() {
  Widgets& w = *widgets_;
  if (w.view == nullptr) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  // A page without a background of its own shows white, as in a browser.
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  gtk_widget_draw(w.view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  {
    std::lock_guard lock(pictureMutex_);
    picture_.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < kWidth; ++x) picture_[static_cast<size_t>(y) * kWidth + x] = row[x] | 0xFF000000u;
    }
    ++pictures_;
  }
  cairo_surface_destroy(surface);
}

uint64_t OffscreenWebView::CopyPicture(uint32_t* out) const {
  std::lock_guard lock(pictureMutex_);
  if (pictures_ == 0 || out == nullptr) return pictures_;
  std::copy(picture_.begin(), picture_.end(), out);
  return pictures_;
}

bool OffscreenWebView::Load(const std::string& uri) {
  if (!IsAllowedUri(uri)) return false;
  auto self = shared_from_this();
  return RunOnGtkThread([self, uri] {
    Widgets& w = *self->widgets_;
    if (w.closed) return;
    if (w.view == nullptr) {
      // The view, and with it the web engine's processes, come with the
      // first page; a blank page before it shows what no view shows.
      if (uri == kBlankPage) return;
      self->Build();
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(w.view), uri.c_str());
  });
}

void OffscreenWebView::SendMouse(MouseAction action, int x, int y) {
  x = std::clamp(x, 0, kWidth - 1);
  y = std::clamp(y, 0, kHeight - 1);
  auto self = shared_from_this();
  RunOnGtkThread([self, action, x, y] {
    GtkWidget* view = self->widgets_->view;
    GdkWindow* window = view != nullptr ? gtk_widget_get_window(view) : nullptr;
    if (window == nullptr) return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    GdkEvent* event = nullptr;
    if (action == MouseAction::kMove) {
      event = gdk_event_new(GDK_MOTION_NOTIFY);
      event->motion.window = GDK_WINDOW(g_object_ref(window));
      event->motion.send_event = TRUE;
      event->motion.time = GDK_CURRENT_TIME;
      event->motion.x = event->motion.x_root = x;
      event->motion.y = event->motion.y_root = y;
    } else {
      const bool press = action == MouseAction::kPress;
      event = gdk_event_new(press ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
      event->button.window = GDK_WINDOW(g_object_ref(window));
      event->button.send_event = TRUE;
      event->button.time = GDK_CURRENT_TIME;
      event->button.x = event->button.x_root = x;
      event->button.y = event->button.y_root = y;
      event->button.button = 1;
      event->button.state = press ? 0 : GDK_BUTTON1_MASK;
    }
    if (pointer != nullptr) gdk_event_set_device(event, pointer);
    gtk_widget_event(view, event);
    gdk_event_free(event);
  });
}

void OffscreenWebView::TearDown() {
  Widgets& w = *widgets_;
  if (w.view != nullptr) {
    g_signal_handlers_disconnect_by_data(w.view, this);
    webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(w.view));
  }
  if (w.window != nullptr) {
    g_signal_handlers_disconnect_by_data(w.window, this);
    gtk_widget_destroy(w.window);
  }
  if (w.context != nullptr) g_object_unref(w.context);
  w = Widgets{};
  w.closed = true;
}

bool OffscreenWebView::Destroy(int timeoutMs) {
  auto self = shared_from_this();
  return CallOnGtkThread([self] { self->TearDown(); }, timeoutMs);
}

}  // namespace platform::web
