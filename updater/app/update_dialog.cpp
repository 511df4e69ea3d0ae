/*
 * Runs the updater window and polls the shared update status every 100 ms from a GTK timeout on
 * the main loop. RunUpdateDialog builds the widgets, starts the timer and blocks in gtk_main. Each
 * tick, OnTimer takes a snapshot of the status and either refreshes the widgets or ends the dialog
 * on an error or on completion. The Cancel button and the window's close box both go through
 * RequestCancel. Finish is the single exit: it records the outcome, stops the timer and quits the
 * loop.
 */
#include "updater/app/update_dialog.h"

#include <gtk/gtk.h>

#include "engine/core/texts.h"
#include "platform/text/codepage.h"

namespace Wendrel {
namespace {

// Per-dialog state, passed by pointer to every signal and timer callback. It lives on
// RunUpdateDialog's stack, so it outlives every callback only because the window is destroyed
// before that function returns.
struct Dialog {
  UpdateStatus* status = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* changeLog = nullptr;
  GtkWidget* statusLabel = nullptr;
  GtkWidget* progress = nullptr;
  GtkWidget* cancel = nullptr;
  // Source id from g_timeout_add, or 0 when no timeout is live, so Finish removes only a live
  // source.
  guint timer = 0;
  DialogOutcome outcome = DialogOutcome::kCancelled;
  // Makes Finish run once, so a late Cancel click after completion cannot overwrite the outcome or
  // quit the loop twice.
  bool finished = false;
};

std::string Utf8(const std::string& gbk) {
  return platform::text::GbkToUtf8(gbk);
}

// OnTimer clears d.timer before calling this and removes its own source by return value, so
// g_source_remove here only runs on the Cancel path.
void Finish(Dialog& d, DialogOutcome outcome) {
  if (d.finished) return;
  d.finished = true;
  d.outcome = outcome;
  if (d.timer != 0) g_source_remove(d.timer);
  d.timer = 0;
  gtk_widget_hide(d.window);
  gtk_main_quit();
}

// A change log is set only when the view carries one, because TakeTimerView hands each text over
// once; otherwise the buffer keeps its text. Progress 0..100 becomes a fraction, e.g. 45 gives
// 0.45.
void ShowView(Dialog& d, UpdateStatus::TimerView& view) {
  if (view.changeLog) {
    std::string text = Utf8(*view.changeLog);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(d.changeLog)), text.c_str(),
                             static_cast<gint>(text.size()));
  }
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(d.progress), view.progress / 100.0);
  gtk_label_set_text(GTK_LABEL(d.statusLabel), Utf8(view.statusText).c_str());
}

// An error wins over completion when both are set in one snapshot: the outcome is then kError. The
// error text is shown modally before the window closes.
gboolean OnTimer(gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  UpdateStatus::TimerView view = d.status->TakeTimerView();
  if (view.error) {
    d.timer = 0;
    ShowMessageBox(view.errorText, true);
    Finish(d, DialogOutcome::kError);
    return G_SOURCE_REMOVE;
  }
  if (view.done) {
    d.timer = 0;
    Finish(d, DialogOutcome::kStartClient);
    return G_SOURCE_REMOVE;
  }
  // cancelChanged is true only in the first snapshot after DisallowCancel, so the button is greyed
  // once.
  if (view.cancelChanged) gtk_widget_set_sensitive(d.cancel, view.cancelAllowed);
  ShowView(d, view);
  return G_SOURCE_CONTINUE;
}

// RequestCancel refuses once the worker has left the cancellable phase; the click then does
// nothing and the dialog stays open.
void OnCancel(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  if (d.status->RequestCancel()) Finish(d, DialogOutcome::kCancelled);
}

// Closing the window is Cancel, and as Cancel it is refused once the update is under way.
gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  // Returning TRUE stops GTK from destroying the window. A close that is refused leaves it open,
  // and one that is accepted hides it in Finish.
  OnCancel(nullptr, data);
  return TRUE;
}

// The side picture: a calm gradient with the program's initial.
gboolean OnDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer) {
  double w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 0.16, 0.42, 0.72);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.06, 0.18, 0.36);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, w * 0.6);
  cairo_move_to(cr, w * 0.18, h * 0.45);
  cairo_show_text(cr, "W");
  // FALSE lets any later draw handlers run as well.
  return FALSE;
}

// The picture goes on the left; on the right are the change log, the status line, the progress bar
// and Cancel. The callbacks receive &d, so d must outlive the window.
void Build(Dialog& d) {
  d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(d.window), "Wendrel");
  gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
  gtk_window_set_position(GTK_WINDOW(d.window), GTK_WIN_POS_CENTER);
  gtk_container_set_border_width(GTK_CONTAINER(d.window), 10);
  g_signal_connect(d.window, "delete-event", G_CALLBACK(OnDeleteEvent), &d);

  GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
  gtk_container_add(GTK_CONTAINER(d.window), columns);
  GtkWidget* picture = gtk_drawing_area_new();
  gtk_widget_set_size_request(picture, 96, 300);
  g_signal_connect(picture, "draw", G_CALLBACK(OnDrawPicture), nullptr);
  gtk_box_pack_start(GTK_BOX(columns), picture, FALSE, FALSE, 0);

  GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_box_pack_start(GTK_BOX(columns), rows, TRUE, TRUE, 0);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(scroller, 420, 220);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  d.changeLog = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(d.changeLog), FALSE);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(d.changeLog), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(d.changeLog), GTK_WRAP_WORD_CHAR);
  // The notes keep clear of the box's frame.
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(d.changeLog), 8);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(d.changeLog), 8);
  gtk_text_view_set_top_margin(GTK_TEXT_VIEW(d.changeLog), 6);
  gtk_text_view_set_bottom_margin(GTK_TEXT_VIEW(d.changeLog), 6);
  gtk_container_add(GTK_CONTAINER(scroller), d.changeLog);
  gtk_box_pack_start(GTK_BOX(rows), scroller, TRUE, TRUE, 0);

  d.statusLabel = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(d.statusLabel), 0);
  // Ellipsizing keeps a long status line from widening the non-resizable window.
  gtk_label_set_ellipsize(GTK_LABEL(d.statusLabel), PANGO_ELLIPSIZE_END);
  gtk_box_pack_start(GTK_BOX(rows), d.statusLabel, FALSE, FALSE, 0);
  d.progress = gtk_progress_bar_new();
  gtk_box_pack_start(GTK_BOX(rows), d.progress, FALSE, FALSE, 0);

  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  d.cancel = gtk_button_new_with_label(Utf8(VL3D::Texts::kUpdaterCancel).c_str());
  g_signal_connect(d.cancel, "clicked", G_CALLBACK(OnCancel), &d);
  gtk_container_add(GTK_CONTAINER(buttons), d.cancel);
  gtk_box_pack_start(GTK_BOX(rows), buttons, FALSE, FALSE, 0);
}

}  // namespace

DialogOutcome RunUpdateDialog(UpdateStatus& status) {
  Dialog d;
  d.status = &status;
  Build(d);
  std::string waiting = Utf8(VL3D::Texts::kUpdaterFetchingChangeLog);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(d.changeLog)), waiting.c_str(), -1);
  gtk_widget_show_all(d.window);
  // Stored so Finish can remove the source on the Cancel path.
  d.timer = g_timeout_add(100, OnTimer, &d);
  gtk_main();
  // Pending events are drained so the window actually disappears before the caller goes on.
  gtk_widget_destroy(d.window);
  while (gtk_events_pending()) gtk_main_iteration();
  return d.outcome;
}

// gtk_dialog_run spins its own loop, so this works with or without gtk_main running. Passing the
// text through "%s" keeps any '%' in it from being read as a format.
void ShowMessageBox(const std::string& gbkText, bool error) {
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                             GTK_BUTTONS_OK, "%s", Utf8(gbkText).c_str());
  gtk_window_set_title(GTK_WINDOW(box), error ? Utf8(VL3D::Texts::kError).c_str() : "Wendrel");
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace Wendrel
