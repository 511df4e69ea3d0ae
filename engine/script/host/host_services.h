// What the script host asks of the rest of the client for asynchronous
// requests: the HTTP and image workers, the main window's dialogs, and the
// desktop's link opener. The game object hands in its own; a manager
// without one queues HTTP records on the script workers (the frame's
// installed poster), posts no image jobs and no dialogs, and opens links
// with xdg-open. Tests hand in recording stand-ins.
#pragma once
#include <cstdint>
#include <string>

#include "engine/http/http_queue.h"
#include "platform/process/spawn.h"

namespace VL3D {

struct ImageJobList;

class IScriptRequestServices {
 public:
  virtual ~IScriptRequestServices() = default;

  // Queues a record on the script HTTP workers (threads 9 and 10); true when
  // posted, after which a worker owns it until its state is 2 or 3.
  virtual bool QueueHttp(HTTP::HttpRequest& request) { return HTTP::HttpRequestQueue(request, 0) == 1; }
  // The same on the client's own HTTP workers (threads 7 and 8): the web
  // login check runs there, whatever the scripts keep busy.
  virtual bool QueueClientHttp(HTTP::HttpRequest& request) { return HTTP::HttpRequestQueue(request, 1) == 1; }
  // Posts a job list to the image worker; true when posted.
  virtual bool PostImageJobs(ImageJobList& list) { return false; }
  // Asks the main window for a file dialog (WMU_OPEN_FILE, WMU_OPEN_FILES or
  // WMU_SAVE_FILE) answered with this id; true when the window took it.
  virtual bool PostFileDialog(uint32_t message, uint32_t id, const char* typeWord) { return false; }
  // Asks for the colour dialog; initialColor is 0x00BBGGRR.
  virtual bool PostColorDialog(uint32_t initialColor) { return false; }
  // Frees the path buffer of a dialog answer (the window layer made it).
  virtual void ReleaseDialogAnswer(intptr_t answer) { delete[] reinterpret_cast<char16_t*>(answer); }
  // Opens an http or https address with the desktop's handler, by argv.
  virtual bool OpenLink(const std::string& url) { return platform::process::OpenUrl(url); }
};

}  // namespace VL3D
